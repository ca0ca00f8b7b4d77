#include "platform/clock.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "publish/frm_save_log.h"
#include "publish/diary_lock.h"
#include "publish/log_maker.h"
#include "publish/parts_registry.h"
#include "core/ini_file.h"
#include "core/shared_state.h"
#include "tests/publish/publish_fixture.h"
#include "tests/support/file_changes.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sqlite_shell.h"
#include "tests/support/unreadable_folder.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <optional>

namespace {

const QList<Publish::LogMonthRequest> kKilledRun{{"2006", "2"}, {"2006", "3"}, {"2006", "4"}};

class LogMakerTest : public PublishFixture {
protected:
    void SetUp() override {
        PublishFixture::SetUp();
        Clock::set(QDateTime(QDate(2006, 5, 20), QTime(10, 0)));
        Shell::hooks().saveTmpFile = [this] { ++previews; };
        Shell::hooks().navigateBrowser = [this](const QString& to) { shown << to; };
    }
    void TearDown() override {
        Clock::reset();
        PublishFixture::TearDown();
    }
    // Stands in for the month page generator: one page and its list.
    Publish::MonthPageWriter writer() {
        return [this](const QString& path, const QString& month, int mode, bool list, bool includePrivate) {
            calls << QStringLiteral("%1|%2|%3|%4|%5").arg(path, month).arg(mode).arg(list).arg(includePrivate);
            Files::writeText(path, "<p>" + month + "</p>", true);
            const QString folder = path.left(path.lastIndexOf('/'));
            const QString divided = path.left(path.size() - 4) + "_01.htm";
            Files::writeText(divided, "<p>divided</p>", true);
            Files::writeText(Shell::state().UserPath + "uplogtmp.tmp",
                             folder + "," + path.mid(folder.size() + 1) + "\r\n" + folder + "," +
                                 divided.mid(folder.size() + 1) + "\r\n");
        };
    }
    QList<QVariantList> logRows() {
        Database db(databasePath());
        return db.query("SELECT LogMonth, LogFileName FROM LogDB").rows;
    }
    QStringList calls, shown;
    int previews = 0;
};

}  // namespace

TEST_F(LogMakerTest, OpensOnThePreviousMonth) {
    for (const auto& [today, year, month] : {std::tuple{QDate(2006, 1, 9), "2005", "12"}, {QDate(2006, 5, 20), "2006", "4"}}) {
        Clock::set(QDateTime(today, QTime(9, 0)));
        frmSaveLog w(writer());
        EXPECT_EQ(w.windowTitle(), "Logファイル化");
        EXPECT_EQ(w.txtYear->text(), year);
        EXPECT_EQ(w.txtMonth->currentText(), month);
        w.txtMonth_DblClick();
        EXPECT_EQ(w.txtMonth->currentText(), month);
    }
}

TEST_F(LogMakerTest, MakesTheMonthAndMovesItsParts) {
    data.write("RaravParts/april.gif", "april");     // this month only: moved
    data.write("RaravParts/shared.gif", "shared");   // also used in May: copied, stays
    data.write("RaravParts/twice.gif", "twice");     // two rows this month: stays
    data.write("RaravParts/back.gif", "back");       // every page: copied
    addPart("april.gif", "2006/04/03", 1, true);
    addPart("shared.gif", "2006/04/04", 1, true);
    addPart("shared.gif", "2006/05/02", 1, true);
    addPart("twice.gif", "2006/04/05", 1);
    addPart("twice.gif", "2006/04/30", 2);
    addPart("lost.gif", "2006/04/06", 1);
    addPart("back.gif", "ALL", 0);
    addPart("may.gif", "2006/05/01", 1);
    Files::writeText(userPath() + "uploadlog.tmp", dataPath() + "RaravLog,200603.htm\r\n");
    site.write("RaravLog/RaravParts/shared.gif", "edited by hand");  // the user's: stays

    frmSaveLog w(writer());
    w.txtYear->setText("2006");
    w.txtMonth->setEditText("4");
    w.chkAutoUpdate->setChecked(true);
    ScopedPrompts prompts;
    prompts->expectMessage("04月分として登録されたファイル[lost.gif]が見つかりません。\r\n[UserData\\RaravParts]", Prompts::vbOK)
        .expectMessage("Logファイル化しました。", Prompts::vbOK);
    w.Btn_Save_Click();

    const QString page = dataPath() + "RaravLog/200604.htm";
    EXPECT_EQ(calls, QStringList{page + "|2006/04|2|1|0"});
    EXPECT_TRUE(QFile::exists(sitePath() + "RaravLog/200604.htm"));
    EXPECT_TRUE(QFile::exists(sitePath() + "RaravLog/200604_01.htm"));
    const QString dataLog = dataPath() + "RaravLog";
    EXPECT_EQ(Files::readText(userPath() + "uploadlog.tmp"),
              dataLog + ",200603.htm\r\n" + dataLog + ",200604.htm\r\n" + dataLog + ",200604_01.htm\r\n");
    for (const char* name : {"april.gif", "shared.gif", "twice.gif", "back.gif"}) {
        EXPECT_TRUE(QFile::exists(dataPath() + "RaravLog/RaravParts/" + name)) << name;
        EXPECT_TRUE(QFile::exists(sitePath() + "RaravLog/RaravParts/" + name)) << name;
    }
    EXPECT_FALSE(QFile::exists(dataPath() + "RaravParts/april.gif"));
    for (const char* name : {"shared.gif", "twice.gif", "back.gif"}) EXPECT_TRUE(QFile::exists(dataPath() + "RaravParts/" + name));
    EXPECT_FALSE(QFile::exists(dataPath() + "RaravLog/RaravParts/may.gif"));
    EXPECT_EQ(site.read("RaravLog/RaravParts/shared.gif"), "edited by hand");
    EXPECT_EQ(data.read("RaravLog/RaravParts/shared.gif"), "shared");
    const QList<QVariantList> rows = fileRows("FileName, Uploaded, Logged");
    EXPECT_EQ(rows[0], (QVariantList{"april.gif", 0, 1}));
    for (int i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i][2].toInt(), 0) << rows[i][0].toString().toStdString();
    EXPECT_EQ(rows[1][1].toInt(), 1);
    EXPECT_EQ(logRows(), (QList<QVariantList>{{"2006/04", "200604.htm"}}));
    EXPECT_TRUE(statuses.contains("2006/04の日記をLog化しました。"));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(shown, QStringList{dataPath() + "Preview/tmp.htm#2006/05/10"});
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // The same month again, typed with its zero: no second LogDB row.
    frmSaveLog again(writer());
    again.txtYear->setText("2006");
    again.txtMonth->setEditText("04");
    prompts->expectMessage("lost.gif", Prompts::vbOK).expectMessage("Logファイル化しました。", Prompts::vbOK);
    again.Btn_Save_Click();
    EXPECT_EQ(logRows().size(), 1);
}

// A month made again before an upload, and a month after it: each page
// waits in the pending list once, after what was already there.
TEST_F(LogMakerTest, PagesWaitForTheUploadOnceEach) {
    const QString dataLog = dataPath() + "RaravLog";
    Files::writeText(userPath() + "uploadlog.tmp", dataLog + ",200604.htm\r\n");
    for (const char* month : {"4", "4", "5"}) Publish::makeLog("2006", month, writer());
    EXPECT_EQ(Files::readText(userPath() + "uploadlog.tmp"), dataLog + ",200604.htm\r\n" + dataLog +
                                                                 ",200604_01.htm\r\n" + dataLog + ",200605.htm\r\n" +
                                                                 dataLog + ",200605_01.htm\r\n");
}

// The parts of every page are copied into the log folders. The data
// folder's copy follows the registered file whenever it changed since the
// last month, also in place with its size and date kept. The site folder's
// copy, once there, is the user's: edited by hand it stays, until the part is
// registered again. In a site folder whose name CP932 cannot hold.
TEST_F(LogMakerTest, EveryPagePartsFollowTheRegisteredFileButLeaveTheSiteCopyAlone) {
    Shell::state().FilePath = sitePath() + "サイト〜¥−🍣/";
    const QString source = data.write("RaravParts/back.gif", "GIF89a-back");
    addPart("back.gif", "ALL", 0);
    const QString dataCopy = dataPath() + "RaravLog/RaravParts/back.gif";
    const QString siteCopy = Shell::state().FilePath + "RaravLog/RaravParts/back.gif";
    const auto copies = [&] { return QStringList{Files::readText(dataCopy), Files::readText(siteCopy)}; };

    Publish::makeLog("2006", "1", writer());
    EXPECT_EQ(copies(), QStringList({"GIF89a-back", "GIF89a-back"}));
    ASSERT_TRUE(waitForTheClockPast(siteCopy));
    Publish::makeLog("2006", "2", writer());

    ASSERT_TRUE(overwriteKeepingDate(source, "GIF89a-BACK"));
    Publish::makeLog("2006", "3", writer());
    EXPECT_EQ(copies(), QStringList({"GIF89a-BACK", "GIF89a-back"}));

    ASSERT_TRUE(waitForTheClockPast(siteCopy));
    Publish::makeLog("2006", "4", writer());
    ASSERT_TRUE(overwriteKeepingDate(siteCopy, "GIF89a-edit"));
    Publish::makeLog("2006", "5", writer());
    EXPECT_EQ(copies(), QStringList({"GIF89a-BACK", "GIF89a-edit"}));

    ScopedPrompts prompts;
    prompts->expectMessage("すでに登録済みのファイルです。\r\n上書きしますか？", Prompts::vbYes, Prompts::vbYesNo);
    TempFolder pictures;
    Publish::ResistFile(pictures.write("back.gif", "GIF89a-new"), "ALL", 0);
    Publish::makeLog("2006", "6", writer());
    EXPECT_EQ(copies(), QStringList({"GIF89a-new", "GIF89a-new"}));
}

// The month is recorded, and its parts moved, only once the list names its
// pages: when the list cannot be written, a copy for the site fails before
// it or the month's entries cannot be read, the month stays unrecorded and
// its part where it was.
TEST_F(LogMakerTest, AMonthWhosePagesAreNotListedIsNotRecorded) {
    const QString part = data.write("RaravParts/april.gif", "april");
    addPart("april.gif", "2006/04/03", 1);
    const QString list = userPath() + "uploadlog.tmp";
    const QString sitePage = sitePath() + "RaravLog/200604.htm";
    struct Case {
        const char* what;
        QString blocked;  // made a folder, so that it cannot be written
    };
    for (const Case& c : {Case{"list", list}, Case{"site copy", sitePage}}) {
        QFile::remove(c.blocked);
        ASSERT_TRUE(QDir().mkpath(c.blocked + "/x"));
        EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError) << c.what;
        EXPECT_TRUE(logRows().isEmpty()) << c.what;
        EXPECT_TRUE(QFile::exists(part)) << c.what;
        EXPECT_EQ(fileRows("Logged"), QList<QVariantList>{{0}}) << c.what;
        EXPECT_FALSE(QFileInfo(list).isFile()) << c.what;
        EXPECT_FALSE(QFile::exists(sitePath() + "RaravLog/RaravParts/april.gif")) << c.what;
        ASSERT_TRUE(QDir(c.blocked).removeRecursively());
    }
    // An entry no page can hold: the month cannot be read for its page.
    Database(databasePath()).exec("INSERT INTO Contents (Day, Number) VALUES ('2006/04/4', 1)");
    EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(QFile::exists(part));
    EXPECT_EQ(fileRows("Logged"), QList<QVariantList>{{0}});
    EXPECT_FALSE(QFileInfo(list).isFile());
    Database(databasePath()).exec("DELETE FROM Contents WHERE Day = '2006/04/4'");
    Publish::makeLog("2006", "4", writer());
    EXPECT_EQ(logRows(), (QList<QVariantList>{{"2006/04", "200604.htm"}}));
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_EQ(fileRows("Logged"), QList<QVariantList>{{1}});
    EXPECT_TRUE(QFileInfo(list).isFile());
}

// The last page of a run fails once the month's parts are copied for the
// record: neither log folder keeps a copy made by the run, so that the month
// made again copies each part as it is by then (the site folder's copy, once
// there, being the user's); a copy the user kept there stays as it was.
TEST_F(LogMakerTest, ARunWhoseLastPageFailsLeavesNoPartCopied) {
    const QString part = data.write("RaravParts/april.gif", "april");
    data.write("RaravParts/mine.gif", "mine");
    addPart("april.gif", "2006/04/03", 1);
    addPart("mine.gif", "2006/04/04", 1);
    site.write("RaravLog/RaravParts/mine.gif", "edited by hand");
    const QString copied = dataPath() + "RaravLog/RaravParts/april.gif";
    const Publish::MonthPageWriter failing = [&](const QString& path, const QString& month, int mode, bool list, bool p) {
        writer()(path, month, mode, list, p);
        if (month != "2006/04") return;
        for (int i = 0; i < 500 && !QFile::exists(copied); ++i) QThread::msleep(10);
        throw RuntimeError(ErrorNumber::PermissionDenied, "書き込みできません。");
    };
    EXPECT_THROW(Publish::makeLogs({{"2006", "3"}, {"2006", "4"}}, failing), RuntimeError);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_EQ(fileRows("Logged"), (QList<QVariantList>{{0}, {0}}));
    EXPECT_EQ(QDir(dataPath() + "RaravLog/RaravParts").entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(sitePath() + "RaravLog/RaravParts").entryList(QDir::Files), QStringList{"mine.gif"});
    EXPECT_EQ(site.read("RaravLog/RaravParts/mine.gif"), "edited by hand");

    data.write("RaravParts/april.gif", "APRIL");
    Publish::makeLogs({{"2006", "4"}}, writer());
    EXPECT_EQ(site.read("RaravLog/RaravParts/april.gif"), "APRIL");
    EXPECT_FALSE(QFile::exists(part));
}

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

// A failed run takes away the pages it made and nothing the log folders held
// before under their names: not a link the user keeps there to a folder of
// their own, nor one to nowhere.
TEST_F(LogMakerTest, AFailedRunLeavesWhatTheLogFoldersHeldUnderThePagesNames) {
    const QString siteLog = sitePath() + "RaravLog/";
    const QString mine = sitePath() + "〜¥−🍣 \"<&\\/";
    ASSERT_TRUE(QDir().mkpath(mine));
    site.write("〜¥−🍣 \"<&\\/keep.htm", "the user's");
    ASSERT_TRUE(QDir().mkpath(siteLog));
    ASSERT_TRUE(QFile::link(mine, siteLog + "200604.htm"));
    ASSERT_TRUE(QFile::link(siteLog + "nowhere", siteLog + "200604_01.htm"));
    EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(QFileInfo(siteLog + "200604.htm").isSymLink());
    EXPECT_TRUE(QFileInfo(siteLog + "200604_01.htm").isSymLink());
    EXPECT_EQ(site.read("〜¥−🍣 \"<&\\/keep.htm"), "the user's");
    EXPECT_TRUE(QDir(dataPath() + "RaravLog").entryList(QDir::Files).isEmpty());
}

// A log folder the user may write to but not list tells nothing of what it
// held: a failed run then takes away no page there, not even one it wrote,
// as any of them may be the user's earlier log of the month.
TEST_F(LogMakerTest, AFailedRunTakesNothingFromALogFolderItCannotList) {
    const QString dataLog = dataPath() + "RaravLog/";
    const QString siteLog = sitePath() + "RaravLog/";
    ASSERT_TRUE(QDir().mkpath(dataLog + "RaravParts"));
    ASSERT_TRUE(QDir().mkpath(siteLog + "200604_01.htm"));  // the copy for the site fails there
    data.write("RaravLog/200604.htm", "earlier log");
    {
        const UnreadableFolder unreadable(dataLog);
        bool listed = true;
        EXPECT_TRUE(Files::namesIn(dataLog, &listed).isEmpty());
        ASSERT_FALSE(listed);
        EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
    }
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(QFileInfo(dataLog + "200604.htm").isFile());
    EXPECT_TRUE(QFileInfo(siteLog + "200604_01.htm").isDir());
    bool listed = false;
    EXPECT_TRUE(Files::namesIn(dataLog, &listed).contains("200604.htm"));
    EXPECT_TRUE(listed);
}

// A page left half-written in the site's log folder by a killed run is
// removed by the next month, also when the folder was made again since.
TEST_F(LogMakerTest, HalfWrittenPagesInTheSiteLogFolderAreRemoved) {
    const QString siteLog = sitePath() + "RaravLog/";
    for (const char* month : {"4", "5"}) {
        site.write("RaravLog/200603.htm.~k3x9q1", "half a page");
        site.write("RaravLog/notes.txt", "the user's");
        Publish::makeLog("2006", month, writer());
        EXPECT_FALSE(QFile::exists(siteLog + "200603.htm.~k3x9q1")) << month;
        EXPECT_TRUE(QFile::exists(siteLog + "notes.txt")) << month;
        ASSERT_TRUE(QDir(siteLog).removeRecursively());
    }
}

TEST_F(LogMakerTest, RefusesYearsAndMonthsThatNameNoMonth) {
    for (const auto& [year, month] : {std::pair{"06", "4"}, {"../x", "4"}, {"2006", "13"}, {"2006", "0"},
                                     {"2006", "1/"}, {"", "4"}, {"abcd", "4"}}) {
        frmSaveLog w(writer());
        w.txtYear->setText(year);
        w.txtMonth->setEditText(month);
        ScopedPrompts prompts;
        prompts->expectMessage("", Prompts::vbOK);
        w.Btn_Save_Click();
        EXPECT_TRUE(calls.isEmpty()) << year << "/" << month;
        EXPECT_TRUE(logRows().isEmpty());
    }
    EXPECT_EQ(Publish::checkLogMonth("2006", "12"), "");
}

// A site folder that is relative (from a plug-in or a settings file edited by
// hand) or empty named a log folder under the folder the program was started
// from, or at the root of the disk: the month is refused before any work.
TEST_F(LogMakerTest, ARelativeOrEmptySiteFolderIsRefusedBeforeAnyWork) {
    data.write("RaravParts/april.gif", "april");
    addPart("april.gif", "2006/04/03", 1, true);
    {
        const StartedIn started(site.path());
        // The empty folder comes last: should the check be missing, the first
        // case stops the test before anything is made at the root of the disk.
        for (const char* folder : {"site/", "./out", ""}) {
            Shell::state().FilePath = QString::fromUtf8(folder);
            try {
                Publish::makeLog("2006", "4", writer());
                FAIL() << "no error for \"" << folder << "\"";
            } catch (const RuntimeError& e) {
                EXPECT_TRUE(e.description.contains(QStringLiteral("相対パス"))) << e.description.toStdString();
            }
        }
    }
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_EQ(QDir(sitePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QDir(dataPath() + "RaravLog").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(data.read("RaravParts/april.gif"), "april");
    EXPECT_EQ(fileRows("Logged"), (QList<QVariantList>{{0}}));
}

TEST_F(LogMakerTest, StoresItsPositionInTwips) {
    frmSaveLog w(writer());
    w.move(30, 20);
    w.reject();
    EXPECT_EQ(IniFile::GetIniInt(iniFile(), "Log", "Left"), 30 * 15);
    EXPECT_EQ(IniFile::GetIniInt(iniFile(), "Log", "Top"), 20 * 15);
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

// Held past the wait: nothing of the run stays. No list line, no LogDB row,
// no part moved, no new page in either log folder; the pending list keeps
// what it held. Once the diary is free the same run is made whole.
TEST_F(LogMakerTest, ADiaryHeldPastTheWaitLeavesNoHalfMadeLog) {
    const QString part = data.write("RaravParts/april.gif", "april");
    addPart("april.gif", "2006/04/03", 1);
    const QString list = userPath() + "uploadlog.tmp";
    Files::writeText(list, dataPath() + "RaravLog,200603.htm\r\n");
    data.write("RaravLog/200603.htm", "<p>march</p>");
    const QByteArray listBefore = user.read("uploadlog.tmp");
    {
        Publish::DiaryLockBound shortWait(300);
        SqliteShellLock held(databasePath(), 2000);
        try {
            Publish::makeLogs({{"2006", "4"}, {"2006", "5"}}, writer());
            ADD_FAILURE() << "made while the diary was held";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.startsWith("日記のデータベースを他のプログラムが使用中のため、Log化できませんでした。"))
                << e.description.toStdString();
        }
        EXPECT_TRUE(logRows().isEmpty());
    }
    EXPECT_EQ(user.read("uploadlog.tmp"), listBefore);
    EXPECT_EQ(fileRows("Logged"), QList<QVariantList>{{0}});
    EXPECT_TRUE(QFile::exists(part));
    EXPECT_EQ(QDir(dataPath() + "RaravLog").entryList(QDir::Files), QStringList{"200603.htm"});
    EXPECT_TRUE(QDir(sitePath() + "RaravLog").entryList(QDir::Files).isEmpty());

    Publish::makeLogs({{"2006", "4"}, {"2006", "5"}}, writer());
    EXPECT_EQ(logRows(), (QList<QVariantList>{{"2006/04", "200604.htm"}, {"2006/05", "200605.htm"}}));
    EXPECT_FALSE(QFile::exists(part));
    const QString dataLog = dataPath() + "RaravLog";
    EXPECT_EQ(Files::readText(list), dataLog + ",200603.htm\r\n" + dataLog + ",200604.htm\r\n" + dataLog +
                                         ",200604_01.htm\r\n" + dataLog + ",200605.htm\r\n" + dataLog +
                                         ",200605_01.htm\r\n");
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
// folder that is a link: the last month's read fails after the record began
// (an entry no page can hold), another program holding the diary for a
// moment, and nothing of the run stays; without the entry the run is whole.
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
                                     " ('march.gif', '2006/03/02', 1, 0, 0), ('lost.gif', '2006/04/03', 1, 0, 0);"
                                     "INSERT INTO Contents (Day, Number) VALUES ('2006/04/4', 1);");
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
        sqliteShell(u + "rarav.mdb", "DELETE FROM Contents WHERE Day = '2006/04/4';");
        run();
        EXPECT_EQ(sqliteShell(u + "rarav.mdb", "SELECT count(*) FROM LogDB; SELECT sum(Logged) FROM FileDB; PRAGMA journal_mode;"),
                  "2\n1\n" + mode);
        EXPECT_EQ(Files::readText(u + "uploadlog.tmp").count("\r\n"), 4);
        EXPECT_TRUE(QFile::exists(s + "elsewhere/200604_01.htm"));
        EXPECT_EQ(Files::readText(s + "elsewhere/RaravParts/march.gif"), "march");
        EXPECT_FALSE(QFile::exists(d + "RaravParts/march.gif"));
    }
}

// A run of months gives what the same months made one by one give: the
// same pages, list, rows and moved parts, a part shared by two months of the
// run staying where it is as it does made one by one.
TEST_F(LogMakerTest, ARunOfMonthsEndsAsTheMonthsMadeOneByOne) {
    const auto state = [this] {
        QStringList files;
        for (const QString& folder : {dataPath(), sitePath()})
            for (const char* sub : {"RaravLog/", "RaravLog/RaravParts/", "RaravParts/"})
                for (const QString& f : QDir(folder + sub).entryList(QDir::Files))
                    files << sub + f + "=" + Files::readText(folder + sub + f);
        return QStringList{files.join('|'), Files::readText(userPath() + "uploadlog.tmp"),
                           QString::number(logRows().size()),
                           QString::number(fileRows("Logged").count(QVariantList{1}))};
    };
    const auto setUp = [this] {
        for (const QString& folder : {dataPath() + "RaravLog", sitePath() + "RaravLog"}) QDir(folder).removeRecursively();
        QDir(dataPath() + "RaravParts").removeRecursively();
        QFile::remove(userPath() + "uploadlog.tmp");
        Database(databasePath()).exec("DELETE FROM FileDB");
        Database(databasePath()).exec("DELETE FROM LogDB");
        data.write("RaravParts/jan.gif", "jan");
        data.write("RaravParts/both.gif", "both");
        data.write("RaravParts/back.gif", "back");
        addPart("jan.gif", "2006/01/03", 1);
        addPart("both.gif", "2006/01/04", 1);
        addPart("both.gif", "2006/02/04", 1);
        addPart("back.gif", "ALL", 0);
    };
    setUp();
    for (const char* month : {"1", "2", "2", "3"}) Publish::makeLog("2006", month, writer());
    const QStringList oneByOne = state();
    setUp();
    Publish::makeLogs({{"2006", "1"}, {"2006", "2"}, {"2006", "2"}, {"2006", "3"}}, writer());
    EXPECT_EQ(state(), oneByOne);
}

// The run the test below kills, in a process of its own: a forked child
// inherits none of the threads its run hands the record and the copies to,
// and would wait for them for ever. Runs only when that test names the
// folders.
TEST_F(LogMakerTest, RunInAChildProcess) {
    const QStringList folders = qEnvironmentVariable("RARAV_TEST_LOG_FOLDERS").split('\n');
    if (folders.size() != 3) GTEST_SKIP() << "run by AKilledRunLeavesNothingNamingAMissingPageAndIsMadeAgainWhole";
    Shell::state().UserPath = folders[0];
    Shell::state().DataPath = folders[1];
    Shell::state().FilePath = folders[2];
    std::puts("begun");
    std::fflush(stdout);
    // Asked for, the last page is made slowly: the record's commit then waits
    // at its last step all the while, holding the diary.
    const Publish::MonthPageWriter slowLast = [this](const QString& path, const QString& month, int mode, bool list,
                                                     bool withPrivate) {
        writer()(path, month, mode, list, withPrivate);
        if (month == kKilledRun.last().year + "/0" + kKilledRun.last().month) QThread::sleep(5);
    };
    QElapsedTimer clock;
    clock.start();
    Publish::makeLogs(kKilledRun, qEnvironmentVariableIsSet("RARAV_TEST_LOG_SLOW") ? slowLast : writer());
    std::printf("made in %lld us\n", static_cast<long long>(clock.nsecsElapsed() / 1000));
    std::fflush(stdout);
}

// A run of months killed at a random moment (a real kill of the process
// making it), and once while its commit holds the diary: neither the pending list nor a LogDB row names a page that is
// not there, no part is lost, and the run made again afterwards lists each
// page once.
TEST_F(LogMakerTest, AKilledRunLeavesNothingNamingAMissingPageAndIsMadeAgainWhole) {
    const QString dataLog = dataPath() + "RaravLog/";
    const auto reset = [&] {
        QDir(dataLog).removeRecursively();
        QDir(sitePath() + "RaravLog").removeRecursively();
        QFile::remove(userPath() + "uploadlog.tmp");
        Database db(databasePath());
        db.exec("DELETE FROM LogDB");
        db.exec("DELETE FROM FileDB");
        for (const char* name : {"feb.gif", "march.gif", "april.gif"}) data.write(QStringLiteral("RaravParts/") + name, name);
        addPart("feb.gif", "2006/02/03", 1);
        addPart("march.gif", "2006/03/03", 1);
        addPart("april.gif", "2006/04/03", 1);
    };
    const auto check = [&](const char* when) {
        QStringList listed;
        for (const QString& line : Files::readText(userPath() + "uploadlog.tmp").split("\r\n", Qt::SkipEmptyParts)) {
            const QString path = line.section(',', 0, 0) + "/" + line.section(',', 1);
            EXPECT_TRUE(QFileInfo(path).isFile()) << when << " listed, missing: " << path.toStdString();
            EXPECT_FALSE(listed.contains(path)) << when << " listed twice: " << path.toStdString();
            listed << path;
        }
        for (const QVariantList& row : logRows())
            EXPECT_TRUE(QFileInfo(dataLog + row[1].toString()).isFile()) << when << " row, missing: " << row[1].toString().toStdString();
        for (const QVariantList& row : fileRows("FileName, Logged")) {
            const QString at = (row[1].toInt() ? dataLog + "RaravParts/" : dataPath() + "RaravParts/") + row[0].toString();
            EXPECT_TRUE(QFileInfo(at).isFile()) << when << " part lost: " << at.toStdString();
        }
    };
    // A reader kept out of the diary: the commit holds it.
    const auto diaryHeld = [&] {
        try {
            Database db(databasePath(), Database::Mode::ReadOnly);
            db.waitForLocks(0);
            db.scalar("SELECT count(*) FROM LogDB");
            return false;
        } catch (const RuntimeError&) {
            return true;
        }
    };
    // The child's output once it has ended, killed killAfterUs after it
    // began the run, or left to finish when that is negative; or, slowed at
    // its last page, killed while its commit waits at its last step.
    const auto inChild = [&](qint64 killAfterUs, bool atTheCommit = false) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RARAV_TEST_LOG_FOLDERS", userPath() + '\n' + dataPath() + '\n' + sitePath());
        if (atTheCommit) env.insert("RARAV_TEST_LOG_SLOW", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LogMakerTest.RunInAChildProcess"});
        QByteArray out;
        while (!out.contains("begun") && child.waitForReadyRead(30000)) out += child.readAllStandardOutput();
        if (atTheCommit) {
            for (int i = 0; i < 400 && !diaryHeld(); ++i) QThread::msleep(10);
            EXPECT_TRUE(diaryHeld());
            QThread::msleep(200);
            child.kill();
        } else if (killAfterUs >= 0) {
            QThread::usleep(static_cast<unsigned long>(killAfterUs));
            child.kill();
        }
        EXPECT_TRUE(child.waitForFinished(60000));
        return out + child.readAllStandardOutput();
    };
    reset();
    const QByteArray whole = inChild(-1);
    const qsizetype at = whole.indexOf("made in ");
    ASSERT_GE(at, 0) << whole.toStdString();
    check("made whole");
    EXPECT_EQ(logRows().size(), 3);
    const qint64 spanUs = qMax<qint64>(1000, whole.mid(at + 8).split(' ').first().toLongLong());
    for (int round = 0; round < 6; ++round) {
        reset();
        const qint64 delayUs = QRandomGenerator::global()->bounded(spanUs);
        SCOPED_TRACE(delayUs);
        inChild(delayUs);
        check("killed");
        Publish::makeLogs(kKilledRun, writer());
        check("made again");
        EXPECT_EQ(logRows().size(), 3);
        EXPECT_EQ(fileRows("Logged"), (QList<QVariantList>{{1}, {1}, {1}}));
        EXPECT_EQ(Files::readText(userPath() + "uploadlog.tmp").count("\r\n"), 6);
    }
    // Killed at the commit's last step, its journal left behind: the next
    // reader, which may not write, finds the change not made, and the run
    // made again is whole.
    reset();
    inChild(-1, true);
    EXPECT_TRUE(QFile::exists(databasePath() + "-journal"));
    check("killed at the commit");
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_FALSE(QFile::exists(userPath() + "uploadlog.tmp"));
    Publish::makeLogs(kKilledRun, writer());
    check("made again after the commit");
    EXPECT_EQ(fileRows("Logged"), (QList<QVariantList>{{1}, {1}, {1}}));
    EXPECT_EQ(Files::readText(userPath() + "uploadlog.tmp").count("\r\n"), 6);
}
