#pragma once
// The password scrambling every stored password uses (user list, FTP, blog
// accounts, the memo tool). Stored files depend on it, so it shifts each
// character's CP932 code by one and reverses the text, exactly as before.
#include <QString>

namespace PubEncrypt {

QString EncryptString(const QString& text);
QString DecryptString(const QString& text);

// True when the text survives the scrambling and storing whole and can be
// typed back: no line break (which the log-in box refuses), every
// character is a CP932 character whose shifted code is a character again,
// the scrambled text holds no line break or NUL that a settings file could
// not keep, and unscrambling it gives the text back exactly. Callers refuse
// other passwords, since they would be read back changed.
bool CanEncrypt(const QString& text);

}  // namespace PubEncrypt
