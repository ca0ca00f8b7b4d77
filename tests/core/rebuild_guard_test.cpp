// A rebuild carries every value of the diary or replaces nothing: a version
// number lowered by another program is refused before any file is made, and
// a copy that holds less than the old file never takes its place.
#include "platform/database.h"
#include "platform/files.h"
#include "core/database_upgrade.h"
#include "core/db_version.h"
#include "core/rebuild_check.h"
#include "tests/core/database_fixtures.h"
#include "tests/support/temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

using namespace DbFixtures;

// Another program set the number of a current diary back: rebuilt as that
// layout, the continuation texts, excerpts, private flags, import groups and
// memos would be dropped and the rebuild reported as done.
TEST(RebuildGuard, ALoweredVersionNumberIsRefusedAndNothingIsTouched) {
    for (const int lowered : {0, 100, 101, 110, 150, 200, 210, 220}) {
        SCOPED_TRACE(lowered);
        Folders f;
        makeOldDatabase(f.database(), 230);
        Database(f.database()).exec("UPDATE DBInfo SET VersionInfo = ?", {lowered});
        f.tmp.write("diarymdb.bak", "the backup of last week");
        const auto before = f.files();
        ASSERT_EQ(Shell::GetDBVersion(f.database()), lowered);
        const QString refusal = Shell::layoutRefusal(f.database(), lowered);
        EXPECT_TRUE(refusal.contains(QStringLiteral("版%1と記録されています").arg(lowered))) << refusal.toStdString();
        Recorder progress;
        try {
            DatabaseUpgrade::UpgradeDatabase(lowered, progress, f.paths);
            ADD_FAILURE() << "no refusal";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.description, refusal);
        }
        EXPECT_EQ(f.files(), before);
        EXPECT_FALSE(DatabaseUpgrade::isUpgrading());
    }
}

// Each number agrees with the layout it names, and a layout between two
// numbers (120 reads as 110) is the older one's.
TEST(RebuildGuard, EveryLayoutAgreesWithItsOwnNumber) {
    for (const int v : {0, 100, 101, 110, 120, 150, 200, 210, 220, 230}) {
        SCOPED_TRACE(v);
        TempFolder t;
        makeOldDatabase(t.file("rarav.mdb"), v);
        EXPECT_EQ(Shell::layoutRefusal(t.file("rarav.mdb"), v), QString());
    }
}

// What the check finds missing in a copy: rows, values of a column (the old
// engine's -1 and the rebuild's 1 both hold a Yes), a column, a table.
TEST(RebuildGuard, TheCheckFindsEveryValueACopyLacks) {
    const struct {
        const char* change;  // made to the copy
        const char* lost;    // "" when nothing is lost
    } cases[] = {
        {"", ""},
        {"UPDATE Contents SET Private = 1 WHERE Private <> 0", ""},
        {"UPDATE Contents SET Day = '2004/01/05' WHERE Day = '2004/1/5'", ""},
        {"DELETE FROM Memo WHERE Title = '無分類'", "Memoの行が2行から1行に減っています"},
        {"UPDATE Contents SET Extend = '', Excerpt = NULL", "列Contents.Extendの値のある行が1行から0行"},
        {"UPDATE Contents SET Private = 0", "列Contents.Privateの値のある行が1行から0行"},
        {"UPDATE Memo SET Category = 'False'", "列Memo.Categoryの値のある行が1行から0行"},
        {"ALTER TABLE LogDB DROP COLUMN LogFileName", "列LogDB.LogFileName（値のある行1行）がありません"},
        {"DROP TABLE LogDB", "テーブルLogDB（1行）がありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        TempFolder t;
        makeOldDatabase(t.file("old.mdb"), 230);
        makeOldDatabase(t.file("new.mdb"), 230);
        if (*c.change) Database(t.file("new.mdb")).execScript(QString::fromUtf8(c.change));
        const QString lost = RebuildCheck::lostData(t.file("old.mdb"), t.file("new.mdb"));
        if (*c.lost)
            EXPECT_TRUE(lost.contains(QString::fromUtf8(c.lost))) << lost.toStdString();
        else
            EXPECT_EQ(lost, QString());
    }
}

// Names another program gave its table and column, "%1" and "%3" in them,
// stand in the report as they are, with the counts where they belong.
TEST(RebuildGuard, NamesHoldingPercentNumbersAreReportedAsTheyAre) {
    const QString table = QStringLiteral("表%1¥\"<&"), column = QStringLiteral("列%3🍣");
    const auto quoted = [](QString name) { return '"' + name.replace('"', QStringLiteral("\"\"")) + '"'; };
    const struct {
        QString change;  // made to the copy
        QString lost;
    } cases[] = {
        {"DELETE FROM " + quoted(table) + " WHERE rowid = 1", table + QStringLiteral("の行が2行から1行に減っています")},
        {"UPDATE " + quoted(table) + " SET " + quoted(column) + " = NULL WHERE rowid = 1",
         QStringLiteral("列") + table + '.' + column + QStringLiteral("の値のある行が2行から1行に減っています")},
        {"ALTER TABLE " + quoted(table) + " DROP COLUMN " + quoted(column),
         QStringLiteral("列") + table + '.' + column + QStringLiteral("（値のある行2行）がありません")},
        {"DROP TABLE " + quoted(table), QStringLiteral("テーブル") + table + QStringLiteral("（2行）がありません")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change.toStdString());
        TempFolder t;
        for (const char* name : {"old.mdb", "new.mdb"}) {
            makeOldDatabase(t.file(name), 230);
            Database(t.file(name)).execScript("CREATE TABLE " + quoted(table) + " (Id INTEGER, " + quoted(column) +
                                              " TEXT); INSERT INTO " + quoted(table) + " VALUES (1, 'a'), (2, 'b');");
        }
        Database(t.file("new.mdb")).execScript(c.change);
        const QString lost = RebuildCheck::lostData(t.file("old.mdb"), t.file("new.mdb"));
        EXPECT_TRUE(lost.split(QStringLiteral("\r\n")).contains(c.lost)) << lost.toStdString();
    }
}

// A table or column another program added, which the rebuild does not
// carry: holding data it stops the rebuild before rarav.mdb is replaced;
// empty it goes with the rebuild.
TEST(RebuildGuard, DataTheRebuildCannotCarryKeepsTheDiaryAsItWas) {
    for (const bool filled : {true, false}) {
        SCOPED_TRACE(filled);
        Folders f;
        makeOldDatabase(f.database(), 230);
        Database(f.database())
            .execScript(filled ? "ALTER TABLE Contents ADD COLUMN Mood TEXT; UPDATE Contents SET Mood = '上機嫌';"
                                 "CREATE TABLE Tags (Name TEXT); INSERT INTO Tags VALUES ('旅');"
                               : "ALTER TABLE Contents ADD COLUMN Mood TEXT; CREATE TABLE Tags (Name TEXT);");
        const QByteArray before = bytesOf(f.database());
        Recorder progress;
        try {
            DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
            EXPECT_FALSE(filled);
            EXPECT_FALSE(Database(f.database()).tableExists("Tags"));
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(filled);
            EXPECT_TRUE(e.description.contains("rarav.mdbを置き換えません")) << e.description.toStdString();
            EXPECT_TRUE(e.description.contains("列Contents.Mood（値のある行3行）がありません"));
            EXPECT_TRUE(e.description.contains("テーブルTags（1行）がありません"));
            EXPECT_EQ(bytesOf(f.database()), before);
        }
        EXPECT_EQ(QDir(f.paths.userPath).entryList(QDir::Files), QStringList{"rarav.mdb"});
    }
}

// The rebuild run in a process of its own, which the test below kills: only
// when that test names the folder to rebuild.
TEST(RebuildGuard, RebuildInAChildProcess) {
    const QString folder = qEnvironmentVariable("RARAV_TEST_REBUILD_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run by KilledAtAnyMomentTheDiaryIsWholeAndTheNextStartClearsUp";
    Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(230, progress, {folder + "/", folder + "/prog/", folder + "/data/"});
}

// The rebuild killed (SIGKILL) at moments spread over its run: rarav.mdb
// holds every row, either as it was or as rebuilt, and what the next start
// removes leaves the user folder holding only it.
TEST(RebuildGuard, KilledAtAnyMomentTheDiaryIsWholeAndTheNextStartClearsUp) {
    auto run = [](const Folders* f, int killAfterMs) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RARAV_TEST_REBUILD_FOLDER", f ? QDir(f->paths.userPath).absolutePath() : QString());
        child.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RebuildGuard.RebuildInAChildProcess"});
        EXPECT_TRUE(child.waitForStarted());
        if (killAfterMs >= 0 && !child.waitForFinished(killAfterMs)) child.kill();
        child.waitForFinished();
        return clock.elapsed();
    };
    TempFolder kept;
    const QString before = kept.file("before.mdb");
    makeOldDatabase(before, 230);
    Database(before).execScript(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
        "INSERT INTO Contents (Day, Number, Title, Contents, Extend, Private) "
        "SELECT printf('2010/%02d/%02d', i % 12 + 1, i % 28 + 1), i / 336 + 1, '題' || i, "
        "hex(randomblob(200)), '続き', i % 2 FROM n;");
    auto makeDiary = [&before](Folders& f) { ASSERT_TRUE(QFile::copy(before, f.database())); };
    // The moments fall within the rebuild itself, after the process started.
    const qint64 start = run(nullptr, -1);
    qint64 whole = 0;
    {
        Folders f;
        makeDiary(f);
        whole = run(&f, -1);
        ASSERT_EQ(QDir(f.paths.userPath).entryList(QDir::Files), QStringList{"rarav.mdb"});
    }
    constexpr int kMoments = 5;
    for (int i = 0; i < kMoments; ++i) {
        const int at = int(start + (whole - start) * (2 * i + 1) / (2 * kMoments));
        SCOPED_TRACE(at);
        Folders f;
        makeDiary(f);
        run(&f, at);
        DatabaseUpgrade::removeLeftovers(f.paths.userPath);
        EXPECT_EQ(QDir(f.paths.userPath).entryList(QDir::Files | QDir::Hidden).join(" "), "rarav.mdb");
        EXPECT_EQ(Database(f.database()).scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(RebuildCheck::lostData(before, f.database()), QString());
    }
}

// A table of the user's whose name merely begins as the search index's do
// holds the user's data like any other: with rows it stops the rebuild.
TEST(RebuildGuard, AUsersTableNamedLikeTheSearchIndexIsNoIndex) {
    for (const char* name : {"ContentsSearchNotes", "ContentsPairsMemo", "contentspairs_backup", "ContentsSearch_"}) {
        SCOPED_TRACE(name);
        Folders f;
        makeOldDatabase(f.database(), 230);
        Database(f.database())
            .execScript(QStringLiteral("CREATE TABLE \"%1\" (Note TEXT); INSERT INTO \"%1\" VALUES ('旅🍣');")
                            .arg(QLatin1String(name)));
        const QByteArray before = bytesOf(f.database());
        Recorder progress;
        try {
            DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
            ADD_FAILURE() << "the table was dropped without a word";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.contains(QStringLiteral("テーブル%1（1行）がありません").arg(QLatin1String(name))))
                << e.description.toStdString();
        }
        EXPECT_EQ(bytesOf(f.database()), before);
    }
}
