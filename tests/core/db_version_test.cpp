// Reading which layout an entry database has, from its DBInfo row or, when
// another client spoiled that, from its tables and columns.
#include "platform/database.h"
#include "core/db_version.h"
#include "tests/core/database_fixtures.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using namespace DbFixtures;

TEST(GetDBVersion, MissingFileOrTableReadsAsZero) {
    TempFolder tmp;
    EXPECT_EQ(Shell::GetDBVersion(tmp.file("none.mdb")), 0);
    makeOldDatabase(tmp.file("v0.mdb"), 0);
    EXPECT_EQ(Shell::GetDBVersion(tmp.file("v0.mdb")), 0);
    makeOldDatabase(tmp.file("v150.mdb"), 150);
    EXPECT_EQ(Shell::GetDBVersion(tmp.file("v150.mdb")), 150);
}

// Another client (the sqlite3 shell, a plug-in) may delete the DBInfo row or
// the table, or store a version that is no number: the version is then told
// from the tables and columns the file has, never older than they show.
TEST(GetDBVersion, UnreadableVersionIsToldFromTheLayout) {
    const QList<std::pair<const char*, const char*>> damages = {
        {"row deleted", "DELETE FROM DBInfo"},
        {"table dropped", "DROP TABLE DBInfo"},
        {"text", "UPDATE DBInfo SET VersionInfo = 'abc'"},
        {"full-width digits", "UPDATE DBInfo SET VersionInfo = '２３０'"},
        {"null", "UPDATE DBInfo SET VersionInfo = NULL"},
        {"empty text", "UPDATE DBInfo SET VersionInfo = ''"},
        {"fraction", "UPDATE DBInfo SET VersionInfo = 150.5"},
        {"negative", "UPDATE DBInfo SET VersionInfo = -1"},
    };
    TempFolder tmp;
    for (const int v : {0, 101, 110, 150, 200, 210, 220, 230}) {
        for (const auto& [name, sql] : damages) {
            SCOPED_TRACE(std::to_string(v) + " " + name);
            const QString path = makeOldDatabase(tmp.file("rarav.mdb"), v);
            Database db(path);
            if (v == 0) db.execScript("CREATE TABLE DBInfo (VersionInfo INTEGER); INSERT INTO DBInfo VALUES (0)");
            db.execScript(sql);
            EXPECT_EQ(Shell::GetDBVersion(path), v);
        }
    }
}

TEST(GetDBVersion, VersionStoredAsTextStillReads) {
    TempFolder tmp;
    const QString path = makeOldDatabase(tmp.file("rarav.mdb"), 210);
    Database(path).exec("UPDATE DBInfo SET VersionInfo = ' 150 '");
    EXPECT_EQ(Shell::GetDBVersion(path), 150);
}

// Where the layout cannot be told, nothing may take the file for one: an
// [Option] table beside LogDB is the layout that still reads it or the next
// one that left it behind; a column of a later layout without the ones
// before it matches none.
TEST(GetDBVersion, LayoutThatCannotBeToldIsAnError) {
    const QList<std::tuple<const char*, int, const char*>> cases = {
        {"Option beside LogDB", 100, "DELETE FROM DBInfo"},
        {"neither Option nor LogDB", 0, "DROP TABLE [Option]"},
        {"a later column alone", 110, "ALTER TABLE Contents ADD COLUMN ImportMark TEXT; DELETE FROM DBInfo"},
        {"part of a layout", 150, "ALTER TABLE FileDB DROP COLUMN Number; UPDATE DBInfo SET VersionInfo = NULL"},
    };
    TempFolder tmp;
    for (const auto& [name, v, sql] : cases) {
        SCOPED_TRACE(name);
        const QString path = makeOldDatabase(tmp.file("rarav.mdb"), v);
        Database(path).execScript(sql);
        try {
            Shell::GetDBVersion(path);
            ADD_FAILURE() << "read a version";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.startsWith("データベースの版を読めず、テーブルと列からも判断できません。"))
                << e.description.toStdString();
        }
    }
}

TEST(GetDBVersion, FileThatIsNoEntryDatabaseIsAnError) {
    TempFolder tmp;
    const auto cases = damagedDatabases(tmp);
    for (const auto& [name, bytes] : cases) {
        if (QByteArray(name) == "torn page") continue;
        SCOPED_TRACE(name);
        EXPECT_THROW(Shell::GetDBVersion(tmp.write("rarav.mdb", bytes)), RuntimeError);
    }
}
