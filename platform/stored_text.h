#pragma once
// The UTF-8 a text is bound as in the diary. Half of a surrogate pair (pasted
// broken text) has no UTF-8; Qt would make it "?", a character the user may
// well have typed, so it is the replacement character, as SQLite reads it.
// Whatever is derived from a bound text (the index's words for a keyword)
// spells it so too: the bytes are those every UTF-8 file of the program holds.
#include "platform/codepage.h"

#include <QByteArray>
#include <QStringView>

inline QByteArray storedUtf8(QStringView text) { return Codepage::utf8Bytes(text); }
