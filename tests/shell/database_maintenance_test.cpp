#include "platform/database.h"
#include "platform/files.h"
#include "shell/database_optimize.h"
#include "shell/database_optimize_ui.h"
#include "core/db_version.h"
#include "shell/frm_db_updater.h"
#include "core/rarav_ini.h"
#include "tests/core/database_fixtures.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace DbFixtures;

namespace {

struct FakeWindow : DatabaseMaintenance::RebuildWindow {
    Recorder progress;
    int shown = 0;
    int unloaded = 0;
    DatabaseUpgrade::UpgradeProgress& show() override {
        ++shown;
        return progress;
    }
    void unload() override { ++unloaded; }
};

// A user folder with a database of the given layout (or the bytes given),
// and the main window's enable hook recorded.
class Maintenance : public ::testing::Test {
protected:
    void SetUp() override {
        Files::makeFolder(tmp.file("prog"));
        Files::makeFolder(tmp.file("data"));
        makeDatabase(tmp.file("prog/default.mdb"));
        s.MyPath = tmp.file("prog/");
        s.UserPath = tmp.path();
        s.DataPath = tmp.file("data/");
        s.RaravIniFile = tmp.file("rarav.ini");
        saved = Shell::hooks();
        Shell::hooks().setEnabled = [this](bool on) { enabled << on; };
    }
    void TearDown() override { Shell::hooks() = saved; }

    // Names and bytes of every file in the user folder.
    QMap<QString, QByteArray> files() const {
        QMap<QString, QByteArray> out;
        for (const QString& name : QDir(tmp.path()).entryList(QDir::Files)) out[name] = bytesOf(tmp.file(name));
        return out;
    }

    TempFolder tmp;
    Shell::SharedState s;
    Shell::MainWindowHooks saved;
    QList<bool> enabled;
};

}  // namespace

TEST_F(Maintenance, StartUpRebuildsAnOlderDatabaseAfterABackup) {
    makeOldDatabase(s.databasePath(), 0);
    const QByteArray before = bytesOf(s.databasePath());
    ScopedPrompts p;
    p->expectMessage("データベースをアップデートします。", Prompts::vbOK, Prompts::vbOKOnly)
        .expectMessage("rarav.mdbのアップデートは完了しました。", Prompts::vbOK, Prompts::vbOKOnly);
    FakeWindow window;
    EXPECT_EQ(DatabaseMaintenance::checkAtStartUp(s, window), DatabaseMaintenance::StartUpCheck::Current);

    EXPECT_EQ(bytesOf(tmp.file("diarymdb.bak")), before);
    EXPECT_EQ(Shell::GetDBVersion(s.databasePath()), Shell::kCurrentDBVersion);
    EXPECT_EQ(RaravIni::read(s.RaravIniFile, RaravIni::DBVersion), "220");
    EXPECT_TRUE(Files::isFolder(s.DataPath + "Customize"));
    EXPECT_EQ(window.progress.lines, expectedLog(0));
    EXPECT_EQ(window.shown, 1);
    EXPECT_EQ(window.unloaded, 1);
    EXPECT_EQ(enabled, QList<bool>({false, true}));
}

TEST_F(Maintenance, StartUpLeavesACurrentDatabaseAlone) {
    makeDatabase(s.databasePath());
    const auto before = files();
    ScopedPrompts p;
    FakeWindow window;
    EXPECT_EQ(DatabaseMaintenance::checkAtStartUp(s, window), DatabaseMaintenance::StartUpCheck::Current);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(window.shown, 0);
}

// The search index of earlier builds made the diary writable only by this
// program; start-up replaces it, so that the sqlite3 shell (or a plug-in)
// can write entries before any search has run.
TEST_F(Maintenance, StartUpReplacesTheIndexOnlyThisProgramCouldWrite) {
    makeDatabase(s.databasePath());
    Database(s.databasePath())
        .execScript("DROP TABLE ContentsPairs; DROP TABLE ContentsPairsRows; DROP TABLE ContentsPairsLog;"
                    "DROP TRIGGER ContentsPairsInsert; DROP TRIGGER ContentsPairsDelete; DROP TRIGGER ContentsPairsUpdate;"
                    "CREATE VIRTUAL TABLE ContentsSearch USING fts5(Title, Contents, content='Contents', "
                    "tokenize='rarav_pairs', detail='full');"
                    "CREATE TRIGGER ContentsSearchInsert AFTER INSERT ON Contents BEGIN"
                    "  INSERT INTO ContentsSearch (rowid, Title, Contents) VALUES (new.rowid, new.Title, new.Contents);"
                    "END;"
                    "INSERT INTO Contents (Day, Title, Contents) VALUES ('2005/01/02', '散歩', '公園まで');");
    auto shellInsert = [this] {
        QProcess shell;
        shell.start("sqlite3", {"-bail", s.databasePath(),
                                "INSERT INTO Contents (Day, Title, Contents) VALUES ('2005/01/03', '外', '本文');"});
        shell.waitForFinished(30000);
        return shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
    };
    EXPECT_FALSE(shellInsert());
    ScopedPrompts p;
    FakeWindow window;
    EXPECT_EQ(DatabaseMaintenance::checkAtStartUp(s, window), DatabaseMaintenance::StartUpCheck::Current);
    EXPECT_TRUE(shellInsert());
    Database db(s.databasePath());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contents").toInt(), 2);
    EXPECT_FALSE(db.tableExists("ContentsSearch"));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM ContentsPairsRows").toInt(), 1);  // the shell's row waits in the log
}

TEST_F(Maintenance, StartUpFailureSaysSoAndRecordsNothing) {
    // A database that records a layout it does not have.
    makeOldDatabase(s.databasePath(), 0);
    Database(s.databasePath()).execScript("CREATE TABLE DBInfo (VersionInfo INTEGER); INSERT INTO DBInfo VALUES (150);");
    const QByteArray before = bytesOf(s.databasePath());
    ScopedPrompts p;
    p->expectMessage("データベースをアップデートします。")
        .expectMessage("rarav.mdbのアップデートに失敗しました。", Prompts::vbOK, Prompts::vbCritical);
    FakeWindow window;
    EXPECT_EQ(DatabaseMaintenance::checkAtStartUp(s, window), DatabaseMaintenance::StartUpCheck::NotRebuilt);
    EXPECT_TRUE(p->shown.last().contains("日記の内容のコピーに失敗しました。"));
    EXPECT_FALSE(p->shown.last().contains("SQL")) << p->shown.last().toStdString();
    EXPECT_EQ(bytesOf(s.databasePath()), before);
    EXPECT_EQ(RaravIni::read(s.RaravIniFile, RaravIni::DBVersion), "");
    EXPECT_FALSE(Files::exists(tmp.file("old.mdb")));
    EXPECT_FALSE(Files::exists(tmp.file("new.mdb")));
    EXPECT_EQ(window.unloaded, 1);
    EXPECT_EQ(enabled, QList<bool>({false, true}));
}

// A rarav.mdb that cannot be read as a database is neither backed up over
// diarymdb.bak nor rebuilt, at start-up or when optimising.
TEST_F(Maintenance, DamagedDatabaseIsReportedAndNothingIsBackedUp) {
    tmp.write("rarav.mdb", QByteArray(4096, 'x'));
    makeOldDatabase(tmp.file("diarymdb.bak"), 230);
    const auto before = files();
    const QString damaged = "rarav.mdbを開けません。ファイルが壊れているか、日記のデータベースではありません。";
    {
        ScopedPrompts p;
        p->expectMessage(damaged, Prompts::vbOK, Prompts::vbCritical);
        FakeWindow window;
        int told = 0;
        EXPECT_EQ(DatabaseMaintenance::checkAtStartUp(s, window, [&] { ++told; }),
                  DatabaseMaintenance::StartUpCheck::Unreadable);
        EXPECT_TRUE(p->shown.last().endsWith("Quillbyを終了します。"));
        EXPECT_FALSE(p->shown.last().contains("not a database")) << p->shown.last().toStdString();
        EXPECT_EQ(told, 1);
        EXPECT_EQ(window.shown, 0);
    }
    {
        ScopedPrompts p;
        p->expectMessage("rarav.mdbを最適化しますか？", Prompts::vbYes).expectMessage(damaged);
        FakeWindow window;
        EXPECT_FALSE(DatabaseMaintenance::optimize(s, window));
        EXPECT_EQ(window.shown, 0);
    }
    EXPECT_EQ(files(), before);
    EXPECT_EQ(RaravIni::read(s.RaravIniFile, RaravIni::DBVersion), "");
}

// A diary another program holds (the sqlite3 shell inside BEGIN EXCLUSIVE)
// is whole: start-up and the optimise command say that it is in use, not
// that the file is damaged with the backup left as it was, which would send
// the user to the older copy.
TEST_F(Maintenance, HeldDatabaseIsToldAsHeldNotAsDamaged) {
    makeOldDatabase(s.databasePath(), 230);
    makeOldDatabase(tmp.file("diarymdb.bak"), 230);
    const auto before = files();
    Database other(s.databasePath());
    other.exec("BEGIN EXCLUSIVE");
    const QString held = "他のプログラムが日記のデータベース（rarav.mdb）を使用中のため、";
    {
        ScopedPrompts p;
        p->expectMessage(held + "起動できません。", Prompts::vbOK, Prompts::vbExclamation);
        FakeWindow window;
        EXPECT_EQ(DatabaseMaintenance::checkAtStartUp(s, window), DatabaseMaintenance::StartUpCheck::Unreadable);
        EXPECT_TRUE(p->shown.last().endsWith("Quillbyを終了します。"));
    }
    {
        ScopedPrompts p;
        p->expectMessage("rarav.mdbを最適化しますか？", Prompts::vbYes)
            .expectMessage(held + "最適化できません。", Prompts::vbOK, Prompts::vbExclamation);
        FakeWindow window;
        EXPECT_FALSE(DatabaseMaintenance::optimize(s, window));
        EXPECT_EQ(window.shown, 0);
    }
    other.exec("COMMIT");
    EXPECT_EQ(files(), before);
}

// A DBInfo row that another client deleted, or a version that is no number,
// left every start asking to update, replacing the backup and failing; a
// layout the tables show is rebuilt as that layout, a current one is left
// alone and can still be optimised.
TEST_F(Maintenance, UnreadableVersionIsToldFromTheLayout) {
    makeOldDatabase(s.databasePath(), 210);
    Database(s.databasePath()).exec("DELETE FROM DBInfo");
    {
        ScopedPrompts p;
        p->expectMessage("データベースをアップデートします。").expectMessage("rarav.mdbのアップデートは完了しました。");
        FakeWindow window;
        EXPECT_EQ(DatabaseMaintenance::checkAtStartUp(s, window), DatabaseMaintenance::StartUpCheck::Current);
        EXPECT_EQ(window.progress.lines, expectedLog(210));
    }
    EXPECT_EQ(Shell::GetDBVersion(s.databasePath()), Shell::kCurrentDBVersion);
    {
        Database db(s.databasePath(), Database::Mode::ReadOnly);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Contents WHERE Private = 1 AND Extend = '続き' AND "
                            "ImportMark = 'group' AND Weather = '晴'")
                      .toInt(),
                  1);
    }

    makeOldDatabase(s.databasePath(), 230);
    Database(s.databasePath()).exec("UPDATE DBInfo SET VersionInfo = 'abc'");
    const QByteArray backup = bytesOf(tmp.file("diarymdb.bak"));
    {
        ScopedPrompts p;
        FakeWindow window;
        EXPECT_EQ(DatabaseMaintenance::checkAtStartUp(s, window), DatabaseMaintenance::StartUpCheck::Current);
        EXPECT_EQ(window.shown, 0);
        EXPECT_EQ(bytesOf(tmp.file("diarymdb.bak")), backup);
    }
    Database(s.databasePath()).exec("DELETE FROM DBInfo");
    {
        ScopedPrompts p;
        p->expectMessage("rarav.mdbを最適化しますか？", Prompts::vbYes).expectMessage("rarav.mdbの最適化は完了しました。");
        FakeWindow window;
        EXPECT_TRUE(DatabaseMaintenance::optimize(s, window));
        EXPECT_EQ(window.progress.lines, expectedLog(230));
    }
    Database db(s.databasePath(), Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM DBInfo").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Memo WHERE Category = '買い物'").toInt(), 1);
}

// An old file whose layout cannot be told is not taken for the oldest one:
// the user is told, and neither rarav.mdb nor diarymdb.bak changes.
TEST_F(Maintenance, LayoutThatCannotBeToldIsReportedAndNothingIsBackedUp) {
    makeOldDatabase(s.databasePath(), 100);
    Database(s.databasePath()).exec("DELETE FROM DBInfo");
    makeOldDatabase(tmp.file("diarymdb.bak"), 100);
    const auto before = files();
    ScopedPrompts p;
    p->expectMessage("データベースの版を読めず、テーブルと列からも判断できません。", Prompts::vbOK, Prompts::vbCritical);
    FakeWindow window;
    EXPECT_EQ(DatabaseMaintenance::checkAtStartUp(s, window), DatabaseMaintenance::StartUpCheck::Unreadable);
    EXPECT_EQ(window.shown, 0);
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(Files::exists(s.DataPath + "Customize/default_up.htm"));
}

TEST_F(Maintenance, RefusedOptimizeChangesNoFile) {
    makeOldDatabase(s.databasePath(), 230);
    const auto before = files();
    ScopedPrompts p;
    p->expectMessage("rarav.mdbを最適化しますか？", Prompts::vbNo, Prompts::vbYesNo)
        .expectMessage("rarav.mdbの最適化を中止しました。");
    FakeWindow window;
    EXPECT_FALSE(DatabaseMaintenance::optimize(s, window));
    EXPECT_EQ(files(), before);
    EXPECT_EQ(window.shown, 0);
}

TEST_F(Maintenance, OptimizeBacksUpUnderTheNameItGivesAndRebuilds) {
    makeOldDatabase(s.databasePath(), 230);
    Database(s.databasePath()).exec("DELETE FROM Contents WHERE Title = '夜'");
    const QByteArray before = bytesOf(s.databasePath());
    ScopedPrompts p;
    p->expectMessage("「diarymdb.bak」として保存します。", Prompts::vbYes, Prompts::vbYesNo)
        .expectMessage("rarav.mdbの最適化は完了しました。");
    FakeWindow window;
    EXPECT_TRUE(DatabaseMaintenance::optimize(s, window));
    EXPECT_EQ(bytesOf(tmp.file("diarymdb.bak")), before);
    EXPECT_EQ(window.progress.lines, expectedLog(230));
    Database db(s.databasePath(), Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contents").toInt(), 2);
    EXPECT_EQ(RaravIni::read(s.RaravIniFile, RaravIni::DBVersion), "");
}

// A diary a newer program wrote keeps what that program added: the optimise
// command says why it stops before the backup, and start-up leaves it alone.
TEST_F(Maintenance, ADatabaseNewerThanKnownIsNeitherBackedUpNorRebuilt) {
    makeOldDatabase(s.databasePath(), 230);
    {
        Database db(s.databasePath());
        db.execScript("ALTER TABLE Contents ADD COLUMN Mood TEXT; UPDATE Contents SET Mood = '上機嫌';"
                      "ALTER TABLE Memo ADD COLUMN Color TEXT; UPDATE DBInfo SET VersionInfo = 240;");
    }
    makeOldDatabase(tmp.file("diarymdb.bak"), 230);
    const auto before = files();
    {
        ScopedPrompts p;
        p->expectMessage("rarav.mdbを最適化しますか？", Prompts::vbYes)
            .expectMessage("新しい版240のデータベースです", Prompts::vbOK, Prompts::vbExclamation);
        FakeWindow window;
        EXPECT_FALSE(DatabaseMaintenance::optimize(s, window));
        EXPECT_EQ(window.shown, 0);
    }
    EXPECT_EQ(files(), before);
    {
        ScopedPrompts p;
        FakeWindow window;
        EXPECT_EQ(DatabaseMaintenance::checkAtStartUp(s, window), DatabaseMaintenance::StartUpCheck::Current);
        EXPECT_EQ(window.shown, 0);
    }
    Database db(s.databasePath(), Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contents WHERE Mood = '上機嫌'").toInt(), 3);
}

// Another program set the number of a current diary back (150 asks start-up
// for a rebuild, 220 only the optimise command would do one): neither start-up
// nor the optimise command backs it up or rebuilds it, and both say why. The
// diary, with its continuation texts, private flags and memos, stays as it
// was, and so does the backup of an earlier day.
TEST_F(Maintenance, ALoweredVersionNumberIsNeitherBackedUpNorRebuilt) {
    for (const int lowered : {150, 220}) {
        SCOPED_TRACE(lowered);
        makeOldDatabase(s.databasePath(), 230);
        Database(s.databasePath()).exec("UPDATE DBInfo SET VersionInfo = ?", {lowered});
        makeOldDatabase(tmp.file("diarymdb.bak"), 230);
        const auto before = files();
        const QString told = QStringLiteral("版%1と記録されていますが").arg(lowered);
        {
            ScopedPrompts p;
            if (lowered < Shell::kMinimumDBVersion)
                p->expectMessage(told, Prompts::vbOK, Prompts::vbExclamation);
            FakeWindow window;
            EXPECT_EQ(DatabaseMaintenance::checkAtStartUp(s, window),
                      lowered < Shell::kMinimumDBVersion ? DatabaseMaintenance::StartUpCheck::NotRebuilt
                                                         : DatabaseMaintenance::StartUpCheck::Current);
            EXPECT_EQ(window.shown, 0);
            if (lowered < Shell::kMinimumDBVersion) {
                EXPECT_TRUE(p->shown.value(0).contains("rarav.mdbもdiarymdb.bakも変更していません")) << p->shown.value(0).toStdString();
            }
        }
        // A current number's start gives the diary the search index only.
        if (lowered < Shell::kMinimumDBVersion) {
            EXPECT_EQ(files(), before);
        }
        const auto beforeOptimize = files();
        {
            ScopedPrompts p;
            p->expectMessage("rarav.mdbを最適化しますか？", Prompts::vbYes)
                .expectMessage(told, Prompts::vbOK, Prompts::vbExclamation);
            FakeWindow window;
            EXPECT_FALSE(DatabaseMaintenance::optimize(s, window));
            EXPECT_EQ(window.shown, 0);
        }
        EXPECT_EQ(files(), beforeOptimize);
        EXPECT_EQ(files()["diarymdb.bak"], before["diarymdb.bak"]);
        EXPECT_EQ(RaravIni::read(s.RaravIniFile, RaravIni::DBVersion), "");
        Database db(s.databasePath(), Database::Mode::ReadOnly);
        EXPECT_EQ(db.scalar("SELECT Extend || Excerpt || Private FROM Contents WHERE Title = '朝'").toString(),
                  "続き概要-1");
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Memo").toInt(), 2);
    }
}

// A rebuild killed on the last run (the program ended by force, the machine
// turned off) left its working copies, three times the diary, and the
// journals beside them; the next start removes them and nothing else.
TEST_F(Maintenance, WhatAKilledRebuildLeftIsRemovedAtTheNextStart) {
    makeDatabase(s.databasePath());
    const QByteArray half(64 * 1024, 'x');
    const QStringList left = {"old.mdb", "new.mdb", "new.mdb-journal", "new.mdb-mj6A1B2C3D", "old.mdb-wal",
                              "new.mdb.~rarav~0000k2j"};
    const QStringList others = {"rarav.mdb-mj6A1B2C3D", "my.mdb", "new.mdb.txt", "old.mdbx", "diarymdb.bak"};
    for (const QString& name : left + others) tmp.write(name, half);
    ScopedPrompts p;
    FakeWindow window;
    EXPECT_EQ(DatabaseMaintenance::checkAtStartUp(s, window), DatabaseMaintenance::StartUpCheck::Current);
    for (const QString& name : left) EXPECT_FALSE(Files::exists(tmp.file(name))) << name.toStdString();
    for (const QString& name : others) EXPECT_TRUE(Files::exists(tmp.file(name))) << name.toStdString();
}

TEST_F(Maintenance, OptimizeWithoutADatabaseSaysWhatFailed) {
    ScopedPrompts p;
    p->expectMessage("rarav.mdbを最適化しますか？", Prompts::vbYes)
        .expectMessage("rarav.mdbの最適化に失敗しました。", Prompts::vbOK, Prompts::vbCritical);
    FakeWindow window;
    EXPECT_FALSE(DatabaseMaintenance::optimize(s, window));
    EXPECT_FALSE(Files::exists(s.databasePath()));
    EXPECT_EQ(window.shown, 0);
}

TEST_F(Maintenance, UpdaterWindowShowsEveryLineAndTheProgress) {
    makeOldDatabase(s.databasePath(), 100);
    frmDBUpdater* w = frmDBUpdater::instance();
    EXPECT_EQ(w->windowTitle(), "Quillby DB Updater");
    EXPECT_EQ(w->txtStatus->toPlainText(), "アップデートを開始します。");
    DatabaseUpgrade::UpgradeDatabase(100, *w, {s.UserPath, s.MyPath, s.DataPath});
    EXPECT_EQ(w->txtStatus->toPlainText().split('\n'), QStringList("アップデートを開始します。") + expectedLog(100));
    EXPECT_EQ(w->ProgressBar1->maximum(), 4);  // the text blocks come last
    EXPECT_EQ(w->ProgressBar1->value(), 4);
    frmDBUpdater::unload();
    EXPECT_FALSE(frmDBUpdater::exists());
}

TEST_F(Maintenance, MenuCommandRunsWithTheUpdaterWindowAndUnloadsIt) {
    makeOldDatabase(s.databasePath(), 230);
    const Shell::SharedState previous = Shell::state();
    Shell::state() = s;
    ScopedPrompts p;
    p->expectMessage("rarav.mdbを最適化しますか？", Prompts::vbYes).expectMessage("rarav.mdbの最適化は完了しました。");
    DatabaseMaintenance::MnuOptimize_Click();
    Shell::state() = previous;
    EXPECT_FALSE(frmDBUpdater::exists());
    EXPECT_TRUE(Files::exists(tmp.file("diarymdb.bak")));
    EXPECT_EQ(enabled, QList<bool>({false, true}));
}

namespace {

// Runs SQL in the sqlite3 shell on the diary; its error output, empty when it succeeded.
QString sqliteShell(const QString& database, const QString& sql) {
    QProcess shell;
    shell.start("sqlite3", {"-bail", database, sql});
    shell.waitForFinished(30000);
    const QString error = QString::fromUtf8(shell.readAllStandardError());
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) return error.isEmpty() ? "failed" : error;
    return QString();
}

// The titles the pages publish: the filter every page and feed uses.
QStringList publishedTitles(const QString& database) {
    Database db(database, Database::Mode::ReadOnly);
    QStringList out;
    for (const QVariantList& r : db.query("SELECT Title FROM Contents WHERE Private = 0 ORDER BY Title").rows)
        out << r[0].toString();
    return out;
}

}  // namespace

// The sqlite3 shell stored Private flags as Null, words and numbers in text:
// the pages left out every one of them that is not 0. The optimise keeps
// each entry exactly as published or unpublished as it was; one it turned
// to 0 would go onto the web site at the next Save HTML.
TEST_F(Maintenance, OptimizeKeepsEachEntryAsPrivateAsThePagesHadIt) {
    makeOldDatabase(s.databasePath(), 230);
    const char* stored[] = {"NULL", "'yes'", "'1'", "'TRUE'", "'no'", "'false'", "'0'", "0", "-1", "''", "0.0", "'非公開'"};
    QString sql;
    for (int i = 0; i < int(std::size(stored)); ++i)
        sql += QStringLiteral("INSERT INTO Contents (Day, Number, Title, Private) VALUES ('2006/06/06', %1, 'v%1', %2);")
                   .arg(i + 1)
                   .arg(QString::fromUtf8(stored[i]));
    ASSERT_EQ(sqliteShell(s.databasePath(), sql), QString());
    const QStringList before = publishedTitles(s.databasePath());
    // Null and the words are left out, the zeros published.
    ASSERT_TRUE(before.contains("v7") && before.contains("v8") && !before.contains("v1") && !before.contains("v2"))
        << before.join(' ').toStdString();
    ScopedPrompts p;
    p->expectMessage("rarav.mdbを最適化しますか？", Prompts::vbYes).expectMessage("rarav.mdbの最適化は完了しました。");
    FakeWindow window;
    ASSERT_TRUE(DatabaseMaintenance::optimize(s, window));
    EXPECT_EQ(publishedTitles(s.databasePath()), before);
    Database db(s.databasePath(), Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contents WHERE Private NOT IN (0, 1)").toInt(), 0);
}
