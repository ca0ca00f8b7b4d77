#pragma once
// One instance of the program per program folder. The lock is taken first
// thing in main(): a second start ends before it loads the browser engine or
// opens the window system.
#include <QLockFile>
#include <QString>
#include <memory>

namespace SingleInstance {

// The folder of the running executable, known before the application object
// exists.
QString executableFolder(const char* argv0);

// The lock of the program folder ("Rarav.lock"), held until the returned
// object goes; null while another running instance holds it. A lock left by
// an instance that died is taken over. The lock records the holder's
// executable name (the updater's is that of its running copy), and a later
// start checks it against the process of that number to tell a live lock
// from a stale one.
// problem, when given, is "" when an instance running on this computer holds
// the lock, which ends a second start silently; otherwise it says why the lock
// could not be taken and what the user can do: the updater holds it while it
// updates the program, the lock file cannot be made
// (a folder not open to writing, a full disk), names an instance of another
// computer sharing the folder (which this one cannot tell alive or dead), or
// names no instance at all (a file cut short when the computer stopped), or is
// no plain file (a FIFO, a link, a folder), which is never read.
std::unique_ptr<QLockFile> acquire(const QString& myPath, QString* problem = nullptr);

}  // namespace SingleInstance
