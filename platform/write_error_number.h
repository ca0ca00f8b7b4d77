#pragma once
// The system's reason for the last failed write as a number, for a caller
// that tells it in its own words (Files::lastWriteError() gives the
// system's English).
namespace Files {

// The system's error number behind lastWriteError() (ENOSPC, EACCES, ...);
// 0 after a success, and when that text is the program's own words already
// (a file another program kept changing, no plain file at the name).
int lastWriteErrorNumber();

}  // namespace Files
