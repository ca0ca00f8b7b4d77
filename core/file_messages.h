#pragma once
// Why a file of the program (a list it keeps beside the pages, the genre
// list) could not be read or written, as the user is told it: the system's
// reason in the program's words, so that a full disk and a folder this
// account may not write are told apart, and never the system's English
// ("No space left on device"), which goes to the log alone.
#include <QString>

namespace FileMessages {

// The system's error number in the program's words.
QString reasonText(int errorNumber);
// The same for a failure that errorNumber tells, its English logged with
// what failed (the file's path).
QString reasonText(int errorNumber, const QString& what);
// The same for a failure a Qt class reported, errorNumber being the errno
// its call left (0 where it left none, told as a failed read or write of
// the disk); its text (Qt's or the system's English) is logged with what.
QString reasonText(int errorNumber, const QString& what, const QString& systemsText);
// Why the last failed write of this thread failed (Files::lastWriteError),
// in the program's words; what the write was is logged with the system's
// English. Words the writing layer chose itself are kept as they are.
QString lastWriteReason(const QString& what);
// message with that reason on a line of its own after it, in brackets as
// the messages of failed writes give it; message alone where the write
// left none.
QString withLastWriteReason(const QString& message, const QString& what);

}  // namespace FileMessages
