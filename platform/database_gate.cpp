#include "platform/database_gate.h"

#include "platform/file_threads.h"
#include "platform/files.h"

#include <QByteArray>
#include <QByteArrayView>
#include <sqlite3.h>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DatabaseGate {

namespace {

// The system's file layer as SQLite has it, but for the removal of a
// rollback journal, which is the moment a commit takes effect: a commit made
// through Database::commitWhen() waits there on its thread until what must
// precede it is done. Everything else passes straight through.
thread_local const std::function<bool()>* commitGate = nullptr;
sqlite3_vfs* systemFiles = nullptr;

int removeFile(sqlite3_vfs*, const char* path, int syncFolder) {
    if (!path || !QByteArrayView(path).endsWith("-journal")) return systemFiles->xDelete(systemFiles, path, syncFolder);
    if (const std::function<bool()>* gate = commitGate) {
        commitGate = nullptr;
        // The journal stays, so that the change is rolled back.
        if (!(*gate)()) return SQLITE_IOERR_DELETE;
    }
    // Freeing the journal's blocks waits for the disk to be told of them,
    // which the commit need not wait for: while a descriptor holds the file
    // open, the removal takes only its name, and the blocks go when that
    // descriptor is closed, off this thread.
    const int held = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    const int rc = systemFiles->xDelete(systemFiles, path, syncFolder);
    if (held >= 0 && FileThreads::freedOnLocalDisk(held))
        FileThreads::closeLater(held);
    else if (held >= 0)
        ::close(held);
    return rc;
}

// A new rollback journal's name must be on the disk before the database is
// changed, or a power cut could leave the change without the journal that
// undoes it. SQLite's own layer makes sure of it at the journal's first sync,
// one more wait in the row of waits a commit makes. The journal is made here
// instead, and its folder synced at once: that is while the transaction is
// still being written, off the commit's path. SQLite then opens a journal
// that is there already, and has no folder to sync.
// It is made the database's at once, as SQLite makes one (its permissions
// whatever the umask, root's given to the database's owner): a save killed,
// or a power cut, before SQLite opened it leaves it empty, and one kept to
// this account would keep the other accounts of a diary shared through its
// group from saving. A database its owner may not write gets SQLite's own
// journal, which a reopening here could not write either.
bool madeWithFolderSynced(const char* path) {
    const QByteArray journal(path);
    struct stat database {};
    if (::stat(journal.chopped(int(sizeof("-journal") - 1)).constData(), &database) != 0) return false;
    const mode_t mode = database.st_mode & 0777;
    if ((mode & 0600) != 0600) return false;
    const int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return false;
    struct stat made {};
    bool ok = ::fstat(fd, &made) == 0 && ((made.st_mode & 0777) == mode || ::fchmod(fd, mode) == 0);
    if (ok && ::geteuid() == 0 && (made.st_uid != database.st_uid || made.st_gid != database.st_gid))
        ok = ::fchown(fd, database.st_uid, database.st_gid) == 0;
    ::close(fd);
    ok = ok && Files::syncFolder(journal.left(journal.lastIndexOf('/') + 1));
    if (!ok) ::unlink(path);
    return ok;
}

// Every file SQLite opens (the database, its journal, its log and the log's
// index, a copy's file, the folders it syncs) is opened here without waiting
// and taken only when it is a plain file or a folder. A FIFO another program
// put in one's place held the program for good in the open, or at the first
// read, until something wrote to it; a link to a device (/dev/zero) read as
// an empty diary and swallowed every change written to it. Refused, such a
// file fails the read or the change as one that cannot be opened does.
// The devices SQLite opens for itself (for its random numbers, and to fill
// the lowest descriptors) are let through, read-only.
using SystemOpen = int (*)(const char*, int, int);
SystemOpen systemOpen = nullptr;

bool itsOwnDevice(const char* path, int flags) {
    return (flags & O_ACCMODE) == O_RDONLY && !(flags & O_CREAT) &&
           (std::strcmp(path, "/dev/urandom") == 0 || std::strcmp(path, "/dev/null") == 0);
}

// A write-ahead log or its index that is another file's too (a hard link that
// a snapshot of the folder made) is refused as well: SQLite writes its log
// over that file, and cuts and maps the index, taking the other file's bytes
// and its permissions. Either may hold what the diary still needs, so the
// name cannot simply go, as a journal's does.
bool sharedLogName(const char* path, const struct stat& st) {
    const QByteArrayView name(path);
    return st.st_nlink > 1 && (name.endsWith("-wal") || name.endsWith("-shm"));
}

int openPlainFilesOnly(const char* path, int flags, int mode) {
    const int fd = systemOpen(path, flags | O_NONBLOCK, mode);
    if (fd < 0) return fd;
    struct stat st {};
    if (::fstat(fd, &st) == 0 &&
        ((S_ISREG(st.st_mode) && !sharedLogName(path, st)) || S_ISDIR(st.st_mode) ||
         (S_ISCHR(st.st_mode) && itsOwnDevice(path, flags)))) {
        // Reads and writes wait as SQLite means them to.
        if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags);
        return fd;
    }
    ::close(fd);
    errno = ENXIO;
    return -1;
}

// A journal's name left linked to another file (a hard link that a snapshot
// of the folder made) is not the diary's: the journal written there went
// into that file, over its bytes and its permissions. The journal of a
// change being begun holds nothing still needed (one that did was played
// back as the diary was read), so the name alone goes; one that cannot go
// fails the save.
bool journalNameIsItsOwn(const char* path) {
    struct stat st {};
    if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink == 1) return true;
    return ::unlink(path) == 0 || errno == ENOENT;
}

int openFile(sqlite3_vfs*, const char* path, sqlite3_file* file, int flags, int* outFlags) {
    const bool newJournal = path && (flags & SQLITE_OPEN_MAIN_JOURNAL) && (flags & SQLITE_OPEN_CREATE) &&
                            !(flags & (SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE)) &&
                            QByteArrayView(path).endsWith("-journal");
    if (newJournal && !journalNameIsItsOwn(path)) return SQLITE_CANTOPEN;
    if (newJournal && madeWithFolderSynced(path)) {
        const int rc = systemFiles->xOpen(systemFiles, path, file, flags & ~SQLITE_OPEN_CREATE, outFlags);
        // Gone again in between: SQLite makes it, with its own folder sync.
        if (rc == SQLITE_OK || ::access(path, F_OK) == 0) return rc;
    }
    return systemFiles->xOpen(systemFiles, path, file, flags, outFlags);
}

}  // namespace

const char* files() {
    static sqlite3_vfs gated = [] {
        systemFiles = sqlite3_vfs_find(nullptr);
        // The system calls are SQLite's own, shared by every connection of
        // the process, those opened without this layer too.
        if (systemFiles->iVersion >= 3 && systemFiles->xGetSystemCall && systemFiles->xSetSystemCall) {
            systemOpen = reinterpret_cast<SystemOpen>(systemFiles->xGetSystemCall(systemFiles, "open"));
            if (systemOpen)
                systemFiles->xSetSystemCall(systemFiles, "open", reinterpret_cast<sqlite3_syscall_ptr>(openPlainFilesOnly));
        }
        sqlite3_vfs v = *systemFiles;
        v.pNext = nullptr;
        v.zName = "rarav-gated";
        v.xDelete = removeFile;
        v.xOpen = openFile;
        return v;
    }();
    static const bool registered = sqlite3_vfs_register(&gated, 0) == SQLITE_OK;
    return registered ? gated.zName : nullptr;
}

void gateNextCommit(const std::function<bool()>* ready) { commitGate = ready; }

}  // namespace DatabaseGate
