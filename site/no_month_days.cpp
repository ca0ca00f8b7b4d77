#include "site/no_month_days.h"

#include "platform/background.h"
#include "platform/database.h"
#include "site/month_entries.h"

#include <QFile>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace NoMonthDays {

namespace {

// The file as it stood when its days were read: another file put in its
// place may hold the same counter, and one written over its bytes (a backup
// restored by cp) the same inode too; only its change time tells.
struct Stamp {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    quint32 counter = 0;
    bool operator==(const Stamp&) const = default;
};

struct Seen {
    Stamp stamp;
    QVariantList days;
};

std::mutex seenLock;
std::optional<Seen> seen;

}  // namespace

QVariantList of(const QString& databasePath) {
    const QByteArray path = QFile::encodeName(databasePath);
    struct stat opened, read;
    const bool known = ::stat(path.constData(), &opened) == 0;
    Database db(databasePath, Database::Mode::ReadOnly);
    // Within one snapshot, which holds off every commit in rollback mode:
    // the counter read names the days read.
    const ReadSnapshot snapshot(db);
    db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
    // The file named before the connection was made and after it read the
    // counter: one file, unless another was put in its place meanwhile.
    std::optional<Stamp> stamp;
    if (const std::optional<quint32> counter = db.changeCounter();
        counter && known && ::stat(path.constData(), &read) == 0 && read.st_dev == opened.st_dev &&
        read.st_ino == opened.st_ino)
        stamp = Stamp{databasePath, read.st_dev, read.st_ino, read.st_ctim.tv_sec, read.st_ctim.tv_nsec, *counter};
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

}  // namespace NoMonthDays
