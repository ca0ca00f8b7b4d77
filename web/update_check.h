#pragma once
// The main program's side of updating: ask the maker's server for update.txt,
// offer a newer patch or release, download it, and hand over to the updater,
// which applies it while the main program is closed.
#include "core/program_files.h"
#include "core/update_descriptor.h"
#include "web/http_source.h"

#include <QString>

namespace UpdateCheck {

inline const QString kUpdater = ProgramFiles::kUpdater;
inline const QString kUpdaterCopy = ProgramFiles::kUpdaterCopy;

// An update archive holds the program and its shipped files, a few
// megabytes; a body far longer (a server sending without end) is broken off
// before it fills the disk.
inline constexpr qint64 kArchiveLimit = qint64(256) * 1024 * 1024;

// update.txt is a few lines, fetched without a window to cancel from: a
// server sending it a byte at a time, above any low-speed limit, would hold
// the check for days.
inline constexpr int kDescriptorTimeLimitMs = 120000;

// What an update check works with. fromShell() fills it from the main
// window's state; tests fill it themselves.
struct Environment {
    QString myPath;             // program folder, ends in "/"
    QString runningVersion;     // "major.minor.revision"
    QString descriptorAddress;  // address of update.txt on the server
    HttpSource* http = nullptr;
    DownloadProgress* progress = nullptr;  // may be null
    qint64 archiveLimit = kArchiveLimit;   // bytes
    int descriptorTimeLimitMs = kDescriptorTimeLimitMs;
};
Environment fromShell(HttpSource& http, DownloadProgress* progress);

struct Offer {
    enum Kind { Nothing, Patch, Release } kind = Nothing;
    QString address;
    QString fileName;
    QString version;
};
// A patch when it is newer than the running version and the running version
// is strictly newer than the one it requires; else the release when newer;
// else nothing.
Offer choose(const UpdateDescriptor::Contents& d);

// The updater to copy: the one in the program folder, else the one beside
// this executable (an installed program); "" when there is none.
QString updaterExecutable(const QString& myPath);

// MnuUpdateCheck: the whole check, from fetching update.txt to the hand-over.
// A second check while one runs is refused with a message.
void MnuUpdateCheck_Click(const Environment& env);
// Whether a check runs: the main window does not close under it, which
// would let go of the program folder while the check still writes there.
bool running();
// MnuQuillbyUpdater: records the running version and hands over at once;
// refused while a check runs, and told without a hand-over when the version
// cannot be recorded.
void MnuQuillbyUpdater_Click(const Environment& env);

// Replaces the updater's running copy with the updater and starts the copy.
// True when it started; the caller then ends the main program.
bool startUpdater(const QString& myPath);

}  // namespace UpdateCheck
