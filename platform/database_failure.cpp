#include "platform/database_failure.h"

#include <QByteArray>
#include <cerrno>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace DatabaseFailure {

int errorNumberOf(int code) {
    const int primary = code & 0xFF;
    if (primary == SQLITE_READONLY) return ErrorNumber::DatabaseReadOnly;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? ErrorNumber::DatabaseLocked
                                                               : ErrorNumber::DatabaseError;
}

namespace {

bool noRoomError(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT; }

// Whether a write failed for want of room, when SQLite's clean-up after it
// (the rollback of the transaction) has overwritten the errno it reports: the
// diary file's own last error, a disk with no block left, or the diary, its
// journal or its log grown to the size limit the user's shell set.
bool outOfRoom(sqlite3* db) {
    int lastError = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &lastError) == SQLITE_OK && noRoomError(lastError))
        return true;
    const char* path = sqlite3_db_filename(db, "main");
    if (!path || !*path) return false;
    struct statvfs disk {};
    if (::statvfs(path, &disk) == 0 && disk.f_bavail == 0) return true;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    // Within a page of the limit: the next page could not be written.
    const rlim_t page = 65536;
    for (const char* suffix : {"", "-journal", "-wal"}) {
        struct stat st {};
        if (::stat((QByteArray(path) + suffix).constData(), &st) == 0 && rlim_t(st.st_size) + page >= limit.rlim_cur)
            return true;
    }
    return false;
}

}  // namespace

// The cause of db's last failure, as far as the user can act on it. A write
// past RLIMIT_FSIZE fails with EFBIG, which SQLite reports as an I/O error
// rather than a full disk.
void noteCause(sqlite3* db, RuntimeError& e) {
    const int code = sqlite3_extended_errcode(db);
    const int primary = code & 0xFF;
    const int systemError = sqlite3_system_errno(db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (primary == SQLITE_FULL || (primary == SQLITE_IOERR && (noRoomError(systemError) || outOfRoom(db)))) {
        e.cause = DatabaseCause::DiskFull;
    } else if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        e.cause = DatabaseCause::Damaged;
    } else if (code == SQLITE_CONSTRAINT_TRIGGER) {
        e.cause = DatabaseCause::Refused;
        e.causeDetail = message;
    } else if (const QLatin1String noTable("no such table: "); primary == SQLITE_ERROR && message.startsWith(noTable)) {
        e.cause = DatabaseCause::MissingTable;
        e.causeDetail = message.mid(noTable.size());
        if (e.causeDetail.startsWith(QLatin1String("main."))) e.causeDetail.remove(0, 5);
    }
}

[[noreturn]] void fail(sqlite3* db, const QString& what) {
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    RuntimeError e(db ? errorNumberOf(sqlite3_errcode(db)) : ErrorNumber::DatabaseError,
                   what + QStringLiteral(": ") + message);
    e.systemWords = true;
    if (db) noteCause(db, e);
    throw e;
}

}  // namespace DatabaseFailure
