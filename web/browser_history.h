#pragma once
// The browser's search-word and address histories: files of one entry a line,
// oldest first, in CP932 with CR LF.
#include <QString>
#include <QStringList>

namespace BrowserHistory {

// How many entries a history brings back at start.
constexpr int kLoadLimit = 30;

// The first entries of the file (at most limit), in file order, which is
// oldest first; empty when the file is missing. Entries past the limit stay
// in the file until the list is saved again without them.
QStringList load(const QString& path, int limit = kLoadLimit);

// Stores every entry. The file's first lines (those load gives) keep their
// bytes, with what another window or instance saved meanwhile, and the
// entries they lack are added after them; the file is not written when there
// is nothing to add (lines past those loaded stay until then). Where an added
// entry needs a CP932 file to become UTF-8, or the file is UTF-16, it is
// written anew, refused for a file with bytes CP932 cannot read. An empty
// list leaves the file as it is. False, with a message for the user in
// refused, when the file was not stored.
bool save(const QString& path, const QStringList& entries, QString* refused = nullptr);

// Appends text unless it is empty, holds a line break (the file holds one
// entry a line) or an equal entry (exact, case-sensitive) is already there;
// true when appended.
bool appendUnique(QStringList& entries, const QString& text);

}  // namespace BrowserHistory
