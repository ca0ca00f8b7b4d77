#pragma once
#include <QString>

namespace Shell {
// The layout version the database records in DBInfo.VersionInfo; 0 when the
// file is missing. Where no version can be read (no DBInfo table, as in the
// oldest layout, or its row deleted or holding no number) the version is the
// layout its tables and columns show. Throws RuntimeError when the file is
// there but is no entry database that can be read (text, random bytes, an
// empty file, a database without the Contents table), or when its layout
// cannot be told: taking such a file for the oldest layout would have it
// backed up over a good backup and rebuilt without most of its columns.
int GetDBVersion(const QString& databasePath);
// Why the file is not a whole, readable entry database; empty when it is.
// Reads every page of the file, so it belongs before a copy of the file is
// trusted, not on every start. A file another program holds past the wait
// is no damage: that throws RuntimeError (ErrorNumber::DatabaseLocked), as
// one SQLite cannot read without writing where it may not does
// (ErrorNumber::DatabaseReadOnly: a log's index in a read-only folder).
QString databaseDamage(const QString& databasePath);
// The version this program's databases have.
constexpr int kCurrentDBVersion = 230;
constexpr int kMinimumDBVersion = 220;
// Why a database of `version` must be neither rebuilt nor updated; empty when
// this program knows its layout. A newer program (or a hand edit) may have
// added columns the rebuild would not carry, so the file is kept as it is.
QString newerLayoutRefusal(int version);
// Why the database at the path must not be rebuilt as `version`, the version
// it records: its tables and columns are those of another layout. Rebuilt as
// the recorded one, a file whose number was lowered by hand or by another
// program would lose every column the older layout lacks (a lower number
// read as such drops the continuation texts, excerpts, private flags and
// memos). Empty when they agree. Throws RuntimeError when the file cannot be
// read.
QString layoutRefusal(const QString& databasePath, int version);
}  // namespace Shell
