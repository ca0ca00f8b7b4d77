#pragma once
// Copying the tables of an old diary into the new file a slice of rows at a
// time, with the progress shown as it goes; for the upgrade
// (database_upgrade.cpp), not for callers.
#include "core/database_upgrade.h"
#include "platform/database.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QVariant>
#include <climits>
#include <functional>

namespace DatabaseUpgrade {

// Rows are read in slices so that a large diary never sits in memory whole.
constexpr int kSliceRows = 500;

[[noreturn]] void failWith(const QString& what);
// The same for a step that failed with cause: the user is told what in the
// program's words, with the cause's kind (a full disk, a damaged file, a
// table dropped, a trigger's refusal, a diary held or read-only) kept for
// the message; SQLite's English of it goes to the log alone.
[[noreturn]] void failWith(const QString& what, const RuntimeError& cause);

// Yes/No values are 0/1 whatever the old file held, read as the program's
// queries read them, from the old file's own answer to "[flag] = 0": only a
// flag equal to 0 is No; Null, a word and the old engine's True (-1) are Yes.
inline int yesUnlessZero(const QVariant& equalsZero) {
    return !equalsZero.isNull() && equalsZero.toLongLong() == 1 ? 0 : 1;
}

// Whether the file stores its text as UTF-8: only then does a text cast to
// bytes give back what a plug-in wrote; one in UTF-16 (another tool's) gives
// the UTF-16 of its text, which is no text of the new file.
bool storesUtf8(Database& db);

// Texts another program stored in bytes that are no UTF-8 (a plug-in
// writing the ANSI code page), which read as replacement characters and,
// written as read, would stand so for good: each with its column and bytes.
using TextBytes = QList<std::pair<qsizetype, QByteArray>>;

// One row of an old table as read, in sourceColumns order.
struct OldRow {
    QVariantList values;
    TextBytes unreadable;  // by source column
    const QVariant& operator[](qsizetype column) const { return values[column]; }
    // The bytes of the column when it is such a text; null otherwise.
    QByteArray bytesOf(qsizetype column) const {
        for (const auto& [c, bytes] : unreadable)
            if (c == column) return bytes;
        return {};
    }
};

struct TableCopy {
    QString table;
    QString startLine;
    QString endLine;
    QStringList sourceColumns;
    // Read after the columns, as the old file's own SQL evaluates them: how
    // the program read a value there is not always what its QVariant says.
    QStringList sourceExpressions;
    QStringList targetColumns;
    // Values for targetColumns from one old row; returns false when the row
    // was merged into an existing one instead. A value the map makes of an
    // unreadable text is added to texts, by target column, with the bytes it
    // is to hold; a column carried over as read takes its bytes back without.
    std::function<bool(const OldRow& row, QVariantList& values, TextBytes& texts)> map;
    // Told of each row added to the new table, with its row id there.
    std::function<void(qint64 row, const QVariantList& values)> added;
    // Run after the last row, within the copy's transaction.
    std::function<void()> finish;
};

// Brackets, not double quotes: SQLite reads a double-quoted name that matches
// no column as a text literal, which would hide a column the old file lacks.
QString quoted(const QString& name);
QString columnList(const QStringList& columns);

// Lets the window repaint and take its events.
void yield();

// Serving the event loop costs more than copying a row, and a window cannot
// show more than some tens of steps a second: the copy yields once this
// much time has passed since it last did, so the window stays as responsive
// as with a yield before every row.
constexpr qint64 kYieldIntervalMs = 10;

// The progress bar is set to the rows copied so far whenever the window can
// show it: at each yield and at the end.
class PacedProgress {
public:
    explicit PacedProgress(UpgradeProgress& progress) : progress_(progress) { sinceYield_.start(); }
    // Before each row, with the rows copied so far.
    void beforeRow(qint64 done) {
        if (sinceYield_.hasExpired(kYieldIntervalMs)) show(done);
    }
    void finish(qint64 done) { show(done); }

private:
    void show(qint64 done) {
        progress_.setValue(int(qMin<qint64>(done, INT_MAX)));
        yield();
        sinceYield_.start();
    }
    UpgradeProgress& progress_;
    QElapsedTimer sinceYield_;
};

// Copies one table, logging its start and end lines; a failure throws with
// the start line turned into the failure's.
void copyTable(Database& oldDb, Database& newDb, const TableCopy& copy, UpgradeProgress& progress);

}  // namespace DatabaseUpgrade
