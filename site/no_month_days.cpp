#include "site/no_month_days.h"

#include "platform/background.h"
#include "platform/database.h"
#include "platform/runtime_error.h"
#include "platform/search_index.h"
#include "site/month_entries.h"

#include <QFile>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace NoMonthDays {

namespace {

struct Seen {
    Stamp stamp;
    QVariantList days;
};

std::mutex seenLock;
std::optional<Seen> seen;

// The file at path as it stands now; none when it cannot be told.
std::optional<Stamp> fileNow(const QString& path, quint32 counter) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return Stamp{path, quint64(st.st_dev), quint64(st.st_ino), st.st_ctim.tv_sec, st.st_ctim.tv_nsec, counter};
}

// The diary as db's read snapshot, begun by the caller, reads it: its
// counter, and the file it was read from, which must still be the file the
// connection was made on (another put in its place meanwhile is not).
std::optional<Stamp> stampWithin(Database& db, const QString& path) {
    db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
    const std::optional<quint32> counter = db.changeCounter();
    std::optional<Stamp> stamp = counter ? fileNow(path, *counter) : std::nullopt;
    if (stamp && (stamp->device != db.device() || stamp->inode != db.inode())) stamp.reset();
    return stamp;
}

// A constraint of another program's may resolve a conflict by deleting the
// row in the way (ON CONFLICT REPLACE), or by writing another column's
// default, and a key of Contents on itself may rewrite other rows' days: a
// table made with either is not vouched for.
bool contentsWritesNothingElse(Database& db) {
    const Recordset rs =
        db.query(QStringLiteral("SELECT type, sql FROM sqlite_master WHERE name = 'Contents' COLLATE NOCASE"));
    if (rs.size() != 1 || rs.rows[0][0].toString() != QLatin1String("table")) return false;
    const QString sql = rs.rows[0][1].toString();
    return sql.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive) &&
           !sql.contains(QLatin1String("REPLACE"), Qt::CaseInsensitive) &&
           !sql.contains(QLatin1String("REFERENCES"), Qt::CaseInsensitive);
}

}  // namespace

QVariantList of(const QString& databasePath) {
    Database db(databasePath, Database::Mode::ReadOnly);
    // Within one snapshot, which holds off every commit in rollback mode:
    // the counter read names the days read.
    const ReadSnapshot snapshot(db);
    const std::optional<Stamp> stamp = stampWithin(db, databasePath);
    if (stamp) {
        const std::lock_guard<std::mutex> held(seenLock);
        if (seen && seen->stamp == *stamp) return seen->days;
    }
    QVariantList days = daysOfNoMonth(db, false);
    if (stamp) {
        const std::lock_guard<std::mutex> held(seenLock);
        seen = Seen{*stamp, days};
    }
    return days;
}

void lookAhead(const QString& databasePath) {
    Background::diskWaits().start([databasePath] {
        try {
            of(databasePath);
        } catch (...) {
        }
    });
}

bool remembered(const QString& databasePath) {
    std::optional<Stamp> stamp;
    try {
        Database db(databasePath, Database::Mode::ReadOnly);
        const ReadSnapshot snapshot(db);
        stamp = stampWithin(db, databasePath);
    } catch (const RuntimeError&) {
        return false;
    }
    const std::lock_guard<std::mutex> held(seenLock);
    return stamp && seen && seen->stamp == *stamp;
}

OwnCommit::OwnCommit(Database& db, const QString& databasePath) : db_(db) {
    {
        const std::lock_guard<std::mutex> held(seenLock);
        if (!seen || seen->stamp.path != databasePath) return;
        from_ = seen->stamp;
    }
    // The write lock holds off every other writer's commit: the counter and
    // the file read now are those the write starts from.
    const std::optional<quint32> counter = db.changeCounter();
    const std::optional<Stamp> now = counter ? fileNow(databasePath, *counter) : std::nullopt;
    if (!now || *now != *from_ || db.device() != from_->device || db.inode() != from_->inode) {
        from_.reset();
        return;
    }
    try {
        if (!SearchIndex::onlyOwnTriggers(db) || !contentsWritesNothingElse(db)) from_.reset();
    } catch (const RuntimeError&) {
        from_.reset();
    }
}

void OwnCommit::rowWritten(qint64 row) {
    if (!from_) return;
    // Its bytes as well: a NUL ends the text that length() and GLOB read.
    static const QString plain = QStringLiteral(
        "SELECT typeof(Day) = 'text' AND length(CAST(Day AS BLOB)) = 10 AND "
        "Day GLOB '[0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]' AND substr(Day, 1, 4) <> '0000' AND "
        "substr(Day, 6, 2) BETWEEN '01' AND '12' FROM Contents WHERE rowid = ?");
    try {
        if (db_.scalar(plain, {row}).toInt() != 1) from_.reset();
    } catch (const RuntimeError&) {
        from_.reset();
    }
}

void OwnCommit::committed() {
    if (!from_) return;
    // Read between two looks at the file: a commit of another client in
    // between changes the counter or the file's change time.
    const std::optional<Stamp> before = fileNow(from_->path, 0);
    const std::optional<quint32> counter = db_.changeCounter();
    const std::optional<Stamp> after = fileNow(from_->path, 0);
    if (!before || !after || !counter || *before != *after || before->device != from_->device ||
        before->inode != from_->inode || *counter != quint32(from_->counter + 1))
        return;
    Stamp next = *before;
    next.counter = *counter;
    const std::lock_guard<std::mutex> held(seenLock);
    if (seen && seen->stamp == *from_) seen->stamp = next;
}

}  // namespace NoMonthDays
