#include "platform/runtime_error.h"
#include "publish/diary_lock.h"
#include "publish/frm_save_log.h"
#include "site/month_entries.h"
#include "tests/publish/log_maker_fixture.h"
#include "tests/support/ordinary_powers.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sqlite_shell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <functional>
#include <optional>

// The last page fails while another program holds the diary, before the
// record could begin its change: the failure is told at once, not once that
// program lets go or the wait for it runs out, and nothing of the run stays.
TEST_F(LogMakerTest, ARunWhoseLastPageFailsWaitsForNoOtherProgram) {
    const QString part = data.write("RaravParts/april.gif", "april");
    addPart("april.gif", "2006/04/03", 1);
    const Publish::DiaryLockBound longWait(20000);
    SqliteShellLock held(databasePath(), -1);
    QElapsedTimer clock;
    clock.start();
    try {
        Publish::makeLog("2006", "4", [](const QString&, const QString&, int, bool, bool) {
            throw RuntimeError(ErrorNumber::PermissionDenied, "書き込みできません。");
        });
        ADD_FAILURE() << "made with no page";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.description, "書き込みできません。");
    }
    EXPECT_LT(clock.elapsed(), 10000);
    held.release();
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(QFile::exists(part));
    EXPECT_EQ(QDir(sitePath() + "RaravLog/RaravParts").entryList(QDir::Files), QStringList());
}

// Another program keeps readers out from the step before the month's read
// (the prompt for a missing part) on: the run fails once its read of the
// entries gives up, as it did before the days its pages leave off were read
// beside them; that read, with a longer wait of its own, gives up with it.
TEST_F(LogMakerTest, ARunWhoseEntriesCannotBeReadWaitsNoLongerForTheDaysLeftOff) {
    addPart("lost.gif", "2006/04/06", 1);
    const Publish::DiaryLockBound longWait(40000);
    std::optional<SqliteShellLock> held;
    ScopedPrompts prompts;
    prompts->whilePrompting = [&](const QString&) { held.emplace(databasePath(), -1, "BEGIN EXCLUSIVE"); };
    prompts->expectMessage("lost.gif", Prompts::vbOK);
    QElapsedTimer clock;
    clock.start();
    try {
        Publish::makeLog("2006", "4", writer());
        ADD_FAILURE() << "made while the diary was held";
    } catch (const RuntimeError& e) {
        EXPECT_TRUE(e.description.startsWith("日記のデータベースを他のプログラムが使用中のため、Log化できませんでした。"))
            << e.description.toStdString();
    }
    EXPECT_LT(clock.elapsed(), 25000);
    held.reset();
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(QDir(dataPath() + "RaravLog").entryList(QDir::Files).isEmpty());
}

// Another program (here the sqlite3 shell) holding the diary longer than a
// statement's usual wait: the log waits for it and is made whole.
TEST_F(LogMakerTest, WaitsForTheDiaryWhileAnotherProgramHoldsIt) {
    const QString part = data.write("RaravParts/april.gif", "april");
    addPart("april.gif", "2006/04/03", 1);
    {
        SqliteShellLock held(databasePath(), 6000);
        Publish::makeLog("2006", "4", writer());
    }
    EXPECT_EQ(logRows(), (QList<QVariantList>{{"2006/04", "200604.htm"}}));
    EXPECT_EQ(fileRows("Logged"), QList<QVariantList>{{1}});
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_TRUE(Files::readText(userPath() + "uploadlog.tmp").contains("200604.htm"));
}

// Held past the wait, for a change of its own (the run fails at its commit)
// or keeping readers out as well (at its first read): the user is told who
// holds it, and nothing of the run stays. No list line, no LogDB row, no part
// moved, no new page in either log folder; the pending list keeps what it
// held. Once the diary is free the same run is made whole.
TEST_F(LogMakerTest, ADiaryHeldPastTheWaitLeavesNoHalfMadeLog) {
    const QString part = data.write("RaravParts/april.gif", "april");
    addPart("april.gif", "2006/04/03", 1);
    const QString list = userPath() + "uploadlog.tmp";
    Files::writeText(list, dataPath() + "RaravLog,200603.htm\r\n");
    data.write("RaravLog/200603.htm", "<p>march</p>");
    const QByteArray listBefore = user.read("uploadlog.tmp");
    struct Hold {
        const char* begin;
        int ms;  // until the end of its scope when negative
    };
    for (const Hold h : {Hold{"BEGIN IMMEDIATE", 2000}, Hold{"BEGIN EXCLUSIVE", -1}}) {
        SCOPED_TRACE(h.begin);
        {
            Publish::DiaryLockBound shortWait(300);
            SqliteShellLock held(databasePath(), h.ms, h.begin);
            try {
                Publish::makeLogs({{"2006", "4"}, {"2006", "5"}}, writer());
                ADD_FAILURE() << "made while the diary was held";
            } catch (const RuntimeError& e) {
                EXPECT_TRUE(e.description.startsWith("日記のデータベースを他のプログラムが使用中のため、Log化できませんでした。"))
                    << e.description.toStdString();
            }
        }
        EXPECT_TRUE(logRows().isEmpty());
        EXPECT_EQ(user.read("uploadlog.tmp"), listBefore);
        EXPECT_EQ(fileRows("Logged"), QList<QVariantList>{{0}});
        EXPECT_TRUE(QFile::exists(part));
        EXPECT_EQ(QDir(dataPath() + "RaravLog").entryList(QDir::Files), QStringList{"200603.htm"});
        EXPECT_TRUE(QDir(sitePath() + "RaravLog").entryList(QDir::Files).isEmpty());
    }

    // Each month is told the days its own pages leave off.
    Database(databasePath()).exec("INSERT INTO Contents (Day, Number, Private) VALUES ('2006/05/32', 1, 0)");
    const QList<Publish::LogMade> made = Publish::makeLogs({{"2006", "4"}, {"2006", "5"}}, writer());
    EXPECT_EQ(made.value(0).daysLeftOff, QVariantList());
    EXPECT_EQ(made.value(1).daysLeftOff, QVariantList{"2006/05/32"});
    EXPECT_EQ(logRows(), (QList<QVariantList>{{"2006/04", "200604.htm"}, {"2006/05", "200605.htm"}}));
    EXPECT_FALSE(QFile::exists(part));
    const QString dataLog = dataPath() + "RaravLog";
    EXPECT_EQ(Files::readText(list), dataLog + ",200603.htm\r\n" + dataLog + ",200604.htm\r\n" + dataLog +
                                         ",200604_01.htm\r\n" + dataLog + ",200605.htm\r\n" + dataLog +
                                         ",200605_01.htm\r\n");
}

// A diary the user may read but not write (a file kept read-only): the run
// cannot record its log, says why in words the user can act on, and nothing
// of it stays.
TEST_F(LogMakerTest, ADiaryThatCannotBeWrittenLeavesNoHalfMadeLog) {
    const QString part = data.write("RaravParts/april.gif", "april");
    addPart("april.gif", "2006/04/03", 1);
    const QString list = userPath() + "uploadlog.tmp";
    ASSERT_TRUE(replaceWithReadOnlyCopy(databasePath()));
    {
        OrdinaryPowers user;
        try {
            Publish::makeLog("2006", "4", writer());
            ADD_FAILURE() << "made in a diary that cannot be written";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.startsWith("日記のデータベース（rarav.mdb）またはそのフォルダーに書き込めないため、"
                                                 "Log化できませんでした。"))
                << e.description.toStdString();
        }
    }
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_FALSE(QFile::exists(list));
    EXPECT_EQ(fileRows("Logged"), QList<QVariantList>{{0}});
    EXPECT_TRUE(QFile::exists(part));
    EXPECT_TRUE(QDir(dataPath() + "RaravLog").entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(sitePath() + "RaravLog").entryList(QDir::Files).isEmpty());
}

// Another program holds the whole diary for a moment just as the last month
// of a run is to be read (here from the prompt for a missing part, the step
// before): the run's commit, which keeps readers out until its pages are on
// the disk, waits for that read, and the run is made whole once the program
// lets go, in a run of months as for a single one. It lets go between two
// of the read's tries, which by then come a tenth of a second apart, so that
// the record, trying every few hundredths, takes the diary first. The run of
// three finds the connections of the runs before kept, as they are in use.
TEST_F(LogMakerTest, AnotherProgramHoldingTheDiaryAtTheLastReadDelaysTheRunOnly) {
    for (const QList<Publish::LogMonthRequest>& months :
         {QList<Publish::LogMonthRequest>{{"2006", "4"}}, {{"2006", "3"}, {"2006", "4"}},
          {{"2006", "2"}, {"2006", "3"}, {"2006", "4"}}}) {
        Database(databasePath()).exec("DELETE FROM LogDB");
        Database(databasePath()).exec("DELETE FROM FileDB");
        addPart("lost.gif", "2006/04/06", 1);
        std::optional<SqliteShellLock> held;
        ScopedPrompts prompts;
        prompts->whilePrompting = [&](const QString&) { held.emplace(databasePath(), 660, "BEGIN EXCLUSIVE"); };
        prompts->expectMessage("lost.gif", Prompts::vbOK);
        try {
            Publish::makeLogs(months, writer());
        } catch (const RuntimeError& e) {
            ADD_FAILURE() << months.size() << " months: " << e.description.toStdString();
        }
        held.reset();
        EXPECT_EQ(logRows().size(), months.size());
    }
}

// The diary turned to a write-ahead log by another client commits another
// way. Either way, in folders named with 〜 ¥ − 🍣 " < & \ and a site log
// folder that is a link: the last month's page fails after the record began
// (a folder stands where the site's copy goes), another program holding the
// diary for a moment, and nothing of the run stays; without the folder the
// run is whole.
TEST_F(LogMakerTest, ARunWhoseLastReadFailsLeavesNothingInEitherJournalMode) {
    const QString odd = QStringLiteral("〜¥−🍣 \"<&\\");
    for (const QString mode : {"delete", "wal"}) {
        SCOPED_TRACE(mode.toStdString());
        const QString u = userPath() + odd + mode + "/", d = dataPath() + odd + mode + "/", s = sitePath() + odd + mode + "/";
        for (const QString& folder : {u, d + "RaravParts", s + "elsewhere"}) ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::link(s + "elsewhere", s + "RaravLog"));
        ASSERT_TRUE(QFile::copy(databasePath(), u + "rarav.mdb"));
        Shell::state().UserPath = u;
        Shell::state().DataPath = d;
        Shell::state().FilePath = s;
        sqliteShell(u + "rarav.mdb", "PRAGMA journal_mode=" + mode + ";"
                                     "INSERT INTO FileDB (FileName, Day, Number, Uploaded, Logged) VALUES"
                                     " ('march.gif', '2006/03/02', 1, 0, 0), ('lost.gif', '2006/04/03', 1, 0, 0);");
        ASSERT_TRUE(QDir().mkpath(s + "elsewhere/200604.htm/x"));
        Files::writeText(d + "RaravParts/march.gif", "march");
        const auto run = [&] {
            std::optional<SqliteShellLock> held;
            ScopedPrompts prompts;
            prompts->whilePrompting = [&](const QString&) { held.emplace(u + "rarav.mdb", 300); };
            prompts->expectMessage("lost.gif", Prompts::vbOK);
            Publish::makeLogs({{"2006", "3"}, {"2006", "4"}}, writer());
        };
        EXPECT_THROW(run(), RuntimeError);
        EXPECT_EQ(sqliteShell(u + "rarav.mdb", "SELECT count(*) FROM LogDB; SELECT sum(Logged) FROM FileDB;"), "0\n0");
        EXPECT_FALSE(QFile::exists(u + "uploadlog.tmp"));
        for (const QString& folder : {d + "RaravLog", d + "RaravLog/RaravParts", s + "elsewhere", s + "elsewhere/RaravParts"})
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList()) << folder.toStdString();
        ASSERT_TRUE(QDir(s + "elsewhere/200604.htm").removeRecursively());
        run();
        EXPECT_EQ(sqliteShell(u + "rarav.mdb", "SELECT count(*) FROM LogDB; SELECT sum(Logged) FROM FileDB; PRAGMA journal_mode;"),
                  "2\n1\n" + mode);
        EXPECT_EQ(Files::readText(u + "uploadlog.tmp").count("\r\n"), 4);
        EXPECT_TRUE(QFile::exists(s + "elsewhere/200604_01.htm"));
        EXPECT_EQ(Files::readText(s + "elsewhere/RaravParts/march.gif"), "march");
        EXPECT_FALSE(QFile::exists(d + "RaravParts/march.gif"));
    }
}

// Another program (the sqlite3 shell) changes the row of a month's part
// while the run makes an earlier page: the row is gone, registered again for
// a day not being logged, or moved to such a day. No row is logged that is
// not the month's as read, and the part stays where a row not logged needs
// it.
TEST_F(LogMakerTest, APartWhoseRowAnotherProgramChangesDuringTheRunStaysWhereItsRowNeedsIt) {
    struct Case {
        const char* what;
        const char* sql;
    };
    for (const Case& c : {Case{"registered again", "DELETE FROM FileDB; INSERT INTO FileDB (FileName, Day, Number, Uploaded,"
                                                    " Logged) VALUES ('march.gif', '2006/05/01', 1, 0, 0);"},
                          Case{"moved to another day", "UPDATE FileDB SET Day = '2006/05/01';"},
                          Case{"removed", "DELETE FROM FileDB;"}}) {
        SCOPED_TRACE(c.what);
        Database(databasePath()).exec("DELETE FROM FileDB");
        Database(databasePath()).exec("DELETE FROM LogDB");
        const QString part = data.write("RaravParts/march.gif", "march");
        addPart("march.gif", "2006/03/02", 1);
        const Publish::MonthPageWriter changing = [&](const QString& path, const QString& month, int mode, bool list,
                                                      bool p) {
            if (month == "2006/03") sqliteShell(databasePath(), c.sql);
            writer()(path, month, mode, list, p);
        };
        Publish::makeLogs({{"2006", "3"}, {"2006", "4"}}, changing);
        EXPECT_EQ(logRows().size(), 2);
        for (const QVariantList& row : fileRows("Logged")) EXPECT_EQ(row[0].toInt(), 0);
        EXPECT_TRUE(QFile::exists(part));
    }
}

// Any other failure of the diary (a trigger another client left, refusing
// the month or dropping it without a word, a table it dropped, a file that
// is no diary) is told by the Log window in the
// program's words with the diary's path and what the user can act on, never
// in SQLite's English; nothing of the run stays.
TEST_F(LogMakerTest, ADiaryFailingOtherwiseIsToldWithItsCause) {
    const QString part = data.write("RaravParts/april.gif", "april");
    addPart("april.gif", "2006/04/03", 1);
    const QString diary = QStringLiteral("日記のデータベース（rarav.mdb）");
    const QString refusal = QStringLiteral("〜¥−🍣 \"<&\\ %1 はLogにできません");
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        QString told;
    };
    const Case cases[] = {
        {"trigger dropping the month without a word",
         [&] {
             Database(databasePath())
                 .execScript("CREATE TRIGGER no_log BEFORE INSERT ON LogDB BEGIN SELECT RAISE(IGNORE); END;");
         },
         diary + "のトリガーが変更を拒んだため、Log化できません。\r\n" + databasePath()},
        {"trigger",
         [&] {
             Database(databasePath())
                 .execScript("DROP TRIGGER no_log; CREATE TRIGGER no_log BEFORE INSERT ON LogDB BEGIN SELECT RAISE(ABORT, '" +
                             refusal + "'); END;");
         },
         diary + "のトリガーが変更を拒んだため、Log化できません。\r\n" + refusal + "\r\n" + databasePath()},
        {"dropped table", [&] { Database(databasePath()).execScript("DROP TRIGGER no_log; DROP TABLE LogDB;"); },
         diary + "に表「LogDB」がないため、Log化できません。\r\n" + databasePath()},
        {"garbage", [&] { ASSERT_TRUE(Files::writeAtomic(databasePath(), QByteArray(8192, 'x'))); },
         diary + "が壊れているか、日記のデータベースではないため、Log化できません。\r\n" + databasePath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        frmSaveLog w(writer());
        w.txtYear->setText("2006");
        w.txtMonth->setEditText("4");
        ScopedPrompts prompts;
        prompts->expectMessage(c.told, Prompts::vbOK, Prompts::vbCritical);
        w.Btn_Save_Click();
        EXPECT_EQ(prompts->shown, QStringList{c.told});
        EXPECT_TRUE(QFile::exists(part));
        EXPECT_FALSE(QFile::exists(userPath() + "uploadlog.tmp"));
    }
}

// Another client (the sqlite3 shell) killed in the middle of a change that
// had reached the file leaves its journal, which the run's reading
// connection, opened read-only, may not play back: left before the run,
// while the prompt for a missing part is shown, or while an earlier month's
// page is made, the change is undone before the next read, the pages show
// the entries as they were and the run is whole.
TEST_F(LogMakerTest, AJournalLeftByAKilledWriterDuringTheRunIsPlayedBackBeforeTheNextRead) {
    const auto killWriter = [this] {
        QProcess shell;
        shell.start("sqlite3", {databasePath()});
        ASSERT_TRUE(shell.waitForStarted(10000));
        shell.write("PRAGMA cache_size=2;\nBEGIN;\nUPDATE Contents SET Title='half';\nCREATE TABLE big(x);\n"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300) "
                    "INSERT INTO big SELECT randomblob(3000) FROM n;\n.print held\n");
        QByteArray out;
        while (!out.contains("held") && shell.waitForReadyRead(10000)) out += shell.readAllStandardOutput();
        ASSERT_TRUE(out.contains("held"));
        shell.kill();
        shell.waitForFinished(10000);
        ASSERT_TRUE(QFile::exists(databasePath() + "-journal"));
    };
    enum class Left { BeforeTheRun, AtThePrompt, BetweenTheMonths };
    for (const Left left : {Left::BeforeTheRun, Left::AtThePrompt, Left::BetweenTheMonths}) {
        SCOPED_TRACE(int(left));
        Database(databasePath()).execScript(
            "DELETE FROM LogDB; DELETE FROM FileDB; DELETE FROM Contents; "
            "INSERT INTO Contents (Day, Number, Title, Private) VALUES ('2006/04/03', 1, 'as it was', 0), "
            "('2006/05/03', 1, 'as it was', 0), ('2006/05/32', 1, '', 0);");
        addPart("lost.gif", "2006/05/06", 1);
        if (left == Left::BeforeTheRun) killWriter();
        ScopedPrompts prompts;
        prompts->whilePrompting = [&](const QString&) {
            if (left == Left::AtThePrompt) killWriter();
        };
        prompts->expectMessage("lost.gif", Prompts::vbOK);
        QStringList titles;
        const Publish::MonthPageWriter page = [&, w = writer()](const QString& path, const QString& month, int mode,
                                                                bool list, bool includePrivate) {
            for (const MonthEntry& e : loadMonthEntries(databasePath(), month, false)) titles << e.title.toString();
            w(path, month, mode, list, includePrivate);
            if (left == Left::BetweenTheMonths && month == "2006/04") killWriter();
        };
        QList<Publish::LogMade> made;
        try {
            made = Publish::makeLogs({{"2006", "4"}, {"2006", "5"}}, page);
        } catch (const RuntimeError& e) {
            ADD_FAILURE() << e.description.toStdString();
        }
        EXPECT_EQ(titles, QStringList({"as it was", "as it was"}));
        EXPECT_EQ(made.value(1).daysLeftOff, QVariantList{"2006/05/32"});
        EXPECT_EQ(logRows().size(), 2);
        EXPECT_FALSE(QFile::exists(databasePath() + "-journal"));
    }
}
