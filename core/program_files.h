#pragma once
// The files of the program folder that belong to the program: what the build
// lays there (executables, modules, shipped files) and what the programs make
// or look for there at run time. Every check that keeps a downloaded archive,
// an updater entry, a user or a user's folder off them reads these lists.
#include <QString>
#include <QStringList>

namespace ProgramFiles {

inline const QString kUserList = QStringLiteral("quillbyuser.ini");
inline const QString kBrindle = QStringLiteral("Brindle.so");
inline const QString kFescue = QStringLiteral("Fescue.so");
inline const QString kTambour = QStringLiteral("Tambour.so");
inline const QString kQuillbyInfo = QStringLiteral("QuillbyInfo.so");
inline const QString kZettik = QStringLiteral("Zettik");
// The updater, and the copy of it that runs (so that an archive may replace
// the updater itself).
inline const QString kUpdater = QStringLiteral("QuillbyUpdater");
inline const QString kUpdaterCopy = QStringLiteral("QuillbyUpTmp");
inline const QStringList kWeatherIcons = {QStringLiteral("Shinny.gif"), QStringLiteral("Cloudy.gif"),
                                          QStringLiteral("Rainy.gif"), QStringLiteral("Thunder.gif"),
                                          QStringLiteral("Snowy.gif")};

// Every file and folder the build lays into the program folder, as its rules
// say at configuration time, so that none added later is left out.
const QStringList& built();
// The names the programs write or look for in their folder themselves:
// settings, the single-user data, backups, the updater's copy, plug-ins.
const QStringList& madeAtRunTime();
// The names of madeAtRunTime() that hold what the users keep or what a run
// leaves, not the program: settings, the user list, the single-user data,
// the diary and its backups, the lock, the updater's running copy, the
// descriptor. An update archive never writes over or into them.
const QStringList& userData();
// Whether a running executable of this name is the updater: the program
// folder's lock names its holder so, and the updater runs from its copy.
bool isUpdater(const QString& executableName);
// Whether the lock's holder (its process and the executable it names) is an
// updater: also a renamed copy, which names its process as the updater does.
bool isUpdaterProcess(qint64 pid, const QString& executableName);
// Whether the host a lock names (none on this system's own locks) is this
// machine.
bool isThisMachine(const QString& host);
// Whether a lock names this very process as its holder: left by an earlier
// run, killed, that had the same number (a sandbox hands out the same one at
// each start), which the lock counts alive for good.
bool namesThisProcess(qint64 pid, const QString& host);
// Either list, without regard to letter case or to the dots and blanks at
// the end that some file systems drop.
bool isOwn(const QString& name);

}  // namespace ProgramFiles
