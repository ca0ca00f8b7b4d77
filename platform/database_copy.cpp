// A database copied through SQLite, page by page, into a file of its own.
#include "platform/database.h"

#include "platform/file_replacing.h"

#include <QtEndian>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies every page that source reads into the empty file named path, open
// as fd, whose sync is the caller's. The copy's first page is the
// database's own, which says whether the file keeps a write-ahead log
// (bytes 18 and 19, 2 for one, 1 for a rollback journal).
bool copyPages(sqlite3* source, const QByteArray& path, int fd, bool logged) {
    // The file has the mode of the one it replaces, which may be read-only
    // (a backup given a read-only diary's): SQLite, opening it by its name,
    // may write it only while its owner may.
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    const mode_t mode = st.st_mode & 07777;
    if (!(mode & S_IWUSR) && ::fchmod(fd, mode | S_IWUSR) != 0) return false;
    sqlite3* copy = nullptr;
    // Put in place only once whole and synced, the copy needs no journal
    // and no sync of SQLite's.
    bool ok = sqlite3_open_v2(path.constData(), &copy, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(copy, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) ==
                  SQLITE_OK;
    if (ok) {
        sqlite3_backup* pages = sqlite3_backup_init(copy, "main", source, "main");
        ok = pages && sqlite3_backup_step(pages, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(pages) == SQLITE_OK && ok;
    }
    const int error = copy ? sqlite3_system_errno(copy) : 0;
    ok = sqlite3_close(copy) == SQLITE_OK && ok;
    // Marked as keeping a log, the copy would have SQLite look for one
    // beside its name, play into it one left there by another file of that
    // name, and be refused where no log can be made (a folder it may not
    // write to).
    if (ok && logged && ::pwrite(fd, "\1\1", 2, 18) != 2) return false;
    if (!ok) errno = error ? error : EIO;
    return ok && ((mode & S_IWUSR) || ::fchmod(fd, mode) == 0);
}

}  // namespace

bool Database::keepsWriteAheadLog() {
    return scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) ==
           0;
}

std::optional<quint32> Database::changeCounter() {
    // Through the connection's own handle: a descriptor of this process
    // opened and closed on the file would let go of the locks it holds.
    sqlite3_file* file = nullptr;
    unsigned char header[28] = {};
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK ||
        std::memcmp(header, "SQLite format 3", 16) != 0 || header[18] != 1 || header[19] != 1)
        return std::nullopt;
    return qFromBigEndian<quint32>(header + 24);
}

bool Database::writeCopy(const QString& to) {
    using namespace Files::Replacing;
    const bool logged = keepsWriteAheadLog();
    Current target(to, false);
    QByteArray temp;
    const Fill pages = [this, &temp, logged](int fd) { return copyPages(db_, temp, fd, logged); };
    return stage(target, Files::Sync::ToDisk, pages, temp) && putInPlace(target, temp);
}
