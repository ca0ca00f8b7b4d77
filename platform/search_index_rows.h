#pragma once
// What the index built at once and the index built beside a copy share: how
// a row of Contents goes into the index, and the index's own tables.
#include "platform/database.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace SearchIndex::Rows {

// Rows are read in slices so that a large diary never sits in memory whole.
constexpr int kSliceRows = 500;

// The index's two tables, without the log, the state or the triggers.
QString indexTablesSql();

// A row as the index takes it: its pairs and the hash of its texts.
struct IndexedRow {
    QVariant row;
    QByteArray titlePairs, contentsPairs;
    qint64 hash = 0;
};

IndexedRow indexed(const QVariant& row, const QByteArray& title, const QByteArray& contents);
void insertRow(Database& db, const IndexedRow& r);

// Records, within the caller's transaction, that the index holds every row
// of Contents as the file is now: a new number in the file's user_version
// and in the index's state, with the schema's change count.
void stamp(Database& db);

// The index's tables and triggers as the schema gives them, in place of any
// of them that are missing or were left behind.
void makeSchema(Database& db);

}  // namespace SearchIndex::Rows
