#include "platform/database_gate.h"

#include "platform/file_threads.h"
#include "platform/files.h"

#include <QByteArray>
#include <QByteArrayView>
#include <sqlite3.h>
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

// A FIFO another program put where a journal goes is no journal: opened,
// or read for the first byte that tells whether it is one left behind, it
// waits for good for a writer, and the program with it. Refused, it stops
// the read or the change as a journal that cannot be opened does.
bool aFifo(const char* path) {
    struct stat st {};
    return ::lstat(path, &st) == 0 && S_ISFIFO(st.st_mode);
}

int openFile(sqlite3_vfs*, const char* path, sqlite3_file* file, int flags, int* outFlags) {
    if (path && (flags & SQLITE_OPEN_MAIN_JOURNAL) && aFifo(path)) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    const bool newJournal = path && (flags & SQLITE_OPEN_MAIN_JOURNAL) && (flags & SQLITE_OPEN_CREATE) &&
                            !(flags & (SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE)) &&
                            QByteArrayView(path).endsWith("-journal");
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
