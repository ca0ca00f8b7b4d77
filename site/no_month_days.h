#pragma once
// The public days that read as no month (daysOfNoMonth), which Save HTML
// names at every save: finding them walks the whole day index, so they are
// remembered for the diary as its change counter stands and found again
// after a commit of any client, but for this program's own saves of entries
// that cannot change them (OwnCommit), and looked for at start-up, before
// the first save asks.
#include <QString>
#include <QVariantList>
#include <optional>

class Database;

namespace NoMonthDays {

// daysOfNoMonth(databasePath, false), remembered while the diary's file and
// its change counter stay as they were; a diary that keeps a write-ahead log
// is asked every time. Throws RuntimeError as daysOfNoMonth.
QVariantList of(const QString& databasePath);
// Finds them on a thread kept for such work, for a Save HTML to come; a
// failure there is met again by that save.
void lookAhead(const QString& databasePath);
// Whether of() would answer from what it remembers, reading the change
// counter alone.
bool remembered(const QString& databasePath);

// The diary's file and its change counter as the days were read: another
// file put in its place may hold the same counter, and one written over its
// bytes (a backup restored by cp) the same inode too; only its change time
// tells.
struct Stamp {
    QString path;
    quint64 device = 0, inode = 0;
    qint64 changedSeconds = 0, changedNanoseconds = 0;
    quint32 counter = 0;
    bool operator==(const Stamp&) const = default;
};

// Keeps the days remembered across a commit of this program's own that
// cannot change them, so that the Save HTML after an edit reads the counter
// alone instead of walking the day index: one that writes rows of plain days
// only ("yyyy/mm/dd" of a month 01-12 of a year from 0001, stored as text),
// in a diary where writing a row of Contents makes nothing else change rows
// (no trigger but the search index's own, no REPLACE of another program's
// constraint). Anything else, or anything that cannot be told, keeps nothing,
// and the next save walks.
class OwnCommit {
public:
    // Inside the write transaction, under its write lock, before it writes.
    OwnCommit(Database& db, const QString& databasePath);
    // Each row the write changes, before it does and once it is written.
    void rowWritten(qint64 row);
    // Right after the commit. Never throws.
    void committed();

private:
    Database& db_;
    std::optional<Stamp> from_;
};

}  // namespace NoMonthDays
