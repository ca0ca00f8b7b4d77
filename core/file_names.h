#pragma once
// The one check for a name that a user typed or a downloaded file gave before
// it becomes a file inside a folder: it must stay a single name in that folder
// and, in the program folder, must not replace one of the program's own files.
#include <QString>

namespace FileNames {

// True when name is one name directly inside a folder: not empty, no "/" or
// "\\", not "." or "..", no control character. The test for names read in
// bulk (a page's parts, a set's text blocks), in folders that are never the
// program folder; refusal() gives the message.
bool isSingleName(const QString& name);
// "" when name may be a file directly inside folder; otherwise the message
// that tells the user why not.
QString refusal(const QString& name, const QString& folder);
inline bool isAcceptable(const QString& name, const QString& folder) { return refusal(name, folder).isEmpty(); }
// The same for a name that always goes into the program folder, whichever
// folder the running program's state names (the updater has its own).
QString programFolderRefusal(const QString& name);

// "" when the name may become a file that a page links to and the server
// holds (a top page, a part, a picture, a log page); otherwise the message
// that names what is wrong with it. Such a name goes into the page as it
// stands, between double quotes, and up in CP932, so it must be CP932
// exactly, hold none of the characters markup or a server reads as its own
// (" < > & ' : \ /) nor a control character, have no blank at either end,
// and not be empty, "." or "..". Names read from settings files and from
// rows an earlier build stored are asked the same. Two names that differ in
// letter case alone are one file on many servers: the callers that keep
// names (sameNameIgnoringCase) never keep both.
QString remoteNameRefusal(const QString& name);
// True when a and b name the same file on a server that ignores letter case.
bool sameNameIgnoringCase(const QString& a, const QString& b);
// "" when the folder path reaches the server as it is: every character held
// exactly in CP932 and no control character; otherwise the message.
QString remoteFolderRefusal(const QString& folder);

// "" when folder can be the site folder: an absolute path without a control
// character. A relative (or empty) one would be found under whatever folder
// the program was started from, so that each start wrote another site; one
// holding a line break cannot be kept in rarav.ini; otherwise the message.
QString siteFolderRefusal(const QString& folder);

// The files and folders of the program folder that the program itself owns,
// compared without regard to letter case.
bool isProgramFile(const QString& name);

}  // namespace FileNames
