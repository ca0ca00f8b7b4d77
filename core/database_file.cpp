#include "core/database_file.h"

#include "platform/database.h"
#include "platform/files.h"
#include "platform/runtime_error.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DatabaseFile {

namespace {
const QString kTryAgain = QStringLiteral("\r\n他のプログラムを終了してから、もう一度実行してください。");
}  // namespace

// A watch begun and dropped: its start is the whole settling.
void settle(const QString& path) { const ChangeWatch settled(path); }

ChangeWatch::ChangeWatch(const QString& path) : db_(path, Database::Mode::ReadWrite) {
    // Its callers copy the file by its bytes once it is settled.
    db_.closeWhenDone();
    bool folded = true;
    try {
        // The read rolls back a hot journal; the version is taken before the
        // log is folded, so that a commit between the two is either in the
        // file or seen as a change. The checkpoint folds the log here:
        // closing would not, as the connection is kept open for reuse.
        db_.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        version_ = db_.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
        const Recordset rs = db_.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        folded = rs.isEmpty() || rs.rows[0].value(0).toInt() == 0;
        watching_ = true;
    } catch (const RuntimeError&) {
    }
    if (!folded)
        throw RuntimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("他のプログラムがrarav.mdbを使っているため、その変更をファイルにまとめられません。") +
                               kTryAgain);
}

void ChangeWatch::holdUnchanged() {
    try {
        // Left open: the connection is closed, not kept, when the watch ends.
        db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const RuntimeError& e) {
        qWarning().noquote() << e.description;
        throw RuntimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("他のプログラムがrarav.mdbを使っているため、置き換えられません。") + kTryAgain);
    }
    // A file that could not be read when the copy was taken was held by
    // another program then: the copy may lack its changes.
    if (!watching_ || db_.scalar(QStringLiteral("PRAGMA data_version")).toLongLong() != version_)
        throw RuntimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("更新中に他のプログラムがrarav.mdbを変更しました。") + kTryAgain);
}

bool ChangeWatch::copyTo(const QString& path) {
    bool logged = false;
    try {
        logged = watching_ && db_.keepsWriteAheadLog();
    } catch (const RuntimeError&) {
    }
    return logged ? db_.writeCopy(path) : Files::copyFile(db_.path(), path, Files::Sync::None);
}

bool keepsLog(const QString& path) {
    // Asked of SQLite, not read through a handle of this process's own:
    // closing that would let go of the locks every connection this process
    // keeps on the file holds, and another program closing the diary would
    // take itself for its last reader and remove the log they still read.
    try {
        Database db(path, Database::Mode::ReadOnly);
        // A file another program keeps to itself is not waited for here.
        db.waitForLocks(0);
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return db.keepsWriteAheadLog();
    } catch (const RuntimeError&) {
        return false;
    }
}

// A disk without permissions of its own (a FAT memory stick) shows every
// file alike and refuses any change: the mode is changed only where it differs.
bool takePermissions(const QString& from, const QString& to) {
    struct stat source, target;
    if (::stat(QFile::encodeName(from).constData(), &source) != 0 ||
        ::stat(QFile::encodeName(to).constData(), &target) != 0)
        return false;
    const mode_t wanted = source.st_mode & 07777;
    return (target.st_mode & 07777) == wanted || ::chmod(QFile::encodeName(to).constData(), wanted) == 0;
}

bool makeEmptyKeptLike(const QString& path, const QString& like) {
    struct stat diary;
    if (::stat(QFile::encodeName(like).constData(), &diary) != 0) return false;
    // Made private, then opened as far as the diary is where it is more
    // open; a disk without permissions of its own refuses the change, and
    // the file stays as private as it was made.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, diary.st_mode & 07777);
    return ::close(fd) == 0;
}

bool removeLeftLogs(const QString& database) {
    const QFileInfo info(database);
    const QString file = info.isSymLink() ? info.canonicalFilePath() : database;
    if (file.isEmpty()) return true;
    bool removed = true;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString log = file + QLatin1String(suffix);
        removed = (QFile::remove(log) || !QFileInfo::exists(log)) && removed;
    }
    return removed;
}

bool isDatabaseOrLog(const QString& path, const QString& database) {
    struct stat chosen, diary;
    if (::stat(QFile::encodeName(path).constData(), &chosen) == 0 &&
        ::stat(QFile::encodeName(database).constData(), &diary) == 0 && chosen.st_dev == diary.st_dev &&
        chosen.st_ino == diary.st_ino)
        return true;
    return leadsToDatabaseOrLog(path, database);
}

bool leadsToDatabaseOrLog(const QString& path, const QString& database) {
    // The logs need not be there yet: they are named beside the file itself.
    const QString file = QFileInfo(database).canonicalFilePath();
    // A link names where it leads, which a write through it creates.
    const QFileInfo target(Files::throughLinks(path));
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    if (file.isEmpty() || folder.isEmpty()) return false;
    const QString named = QDir(folder).filePath(target.fileName());
    // Nor may the file's own journal or log be the database, which would be
    // removed as one another program left.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        if (named == file + QLatin1String(suffix) || (*suffix && file == named + QLatin1String(suffix))) return true;
    return false;
}

}  // namespace DatabaseFile
