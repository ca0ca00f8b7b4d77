#include "platform/database_gate.h"

#include "platform/file_threads.h"

#include <QByteArrayView>
#include <sqlite3.h>
#include <fcntl.h>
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

}  // namespace

const char* files() {
    static sqlite3_vfs gated = [] {
        systemFiles = sqlite3_vfs_find(nullptr);
        sqlite3_vfs v = *systemFiles;
        v.pNext = nullptr;
        v.zName = "rarav-gated";
        v.xDelete = removeFile;
        return v;
    }();
    static const bool registered = sqlite3_vfs_register(&gated, 0) == SQLITE_OK;
    return registered ? gated.zName : nullptr;
}

void gateNextCommit(const std::function<bool()>* ready) { commitGate = ready; }

}  // namespace DatabaseGate
