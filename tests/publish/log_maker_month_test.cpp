#include "platform/runtime_error.h"
#include "publish/frm_save_log.h"
#include "publish/parts_registry.h"
#include "core/ini_file.h"
#include "tests/publish/log_maker_fixture.h"
#include "tests/support/file_changes.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scripted_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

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

    // The same month again, typed with its zero: no second LogDB row. A day
    // another client stored that names no day of the month is named as
    // left off the pages.
    Database(databasePath()).exec("INSERT INTO Contents (Day, Number, Private) VALUES ('2006/04/32', 1, 0)");
    frmSaveLog again(writer());
    again.txtYear->setText("2006");
    again.txtMonth->setEditText("04");
    prompts->expectMessage("lost.gif", Prompts::vbOK)
        .expectMessage("Logファイル化しました。\r\n次の日付は", Prompts::vbOK);
    again.Btn_Save_Click();
    EXPECT_TRUE(prompts->shown.last().endsWith("\r\n2006/04/32"));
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

// A page left half-written in the site's log folder by a killed run is
// removed by the next month, also when the folder was made again since.
TEST_F(LogMakerTest, HalfWrittenPagesInTheSiteLogFolderAreRemoved) {
    const QString siteLog = sitePath() + "RaravLog/";
    for (const char* month : {"4", "5"}) {
        site.write("RaravLog/200603.htm.~rarav~0k3x9q1", "half a page");
        site.write("RaravLog/notes.txt", "the user's");
        Publish::makeLog("2006", month, writer());
        EXPECT_FALSE(QFile::exists(siteLog + "200603.htm.~rarav~0k3x9q1")) << month;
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

// A log folder that cannot be made is told with why, in the program's
// words, whatever the cause, and nothing of the month is recorded.
TEST_F(LogMakerTest, ALogFolderThatCannotBeMadeSaysWhy) {
    enum Cause { ReadOnly, FileInPlace };
    const struct {
        Cause cause;
        bool inSite;
        QString reason;
    } cases[] = {{ReadOnly, true, "ファイルまたはそのフォルダーを読み書きする権限がありません。"},
                 {FileInPlace, true, "同じ名前のファイルがあります。"},
                 {FileInPlace, false, "同じ名前のファイルがあります。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.inSite ? "site " : "data ") + (c.cause == ReadOnly ? "read-only" : "file"));
        const QString top = c.inSite ? sitePath() : dataPath();
        const QString folder = top + "RaravLog";
        QDir(folder).removeRecursively();
        if (c.cause == FileInPlace) { ASSERT_TRUE(Files::writeAtomic(folder, "a file")); }
        QString description;
        try {
            if (c.cause == ReadOnly) {
                const ReadOnlyFolder readOnly(top);
                Publish::makeLog("2006", "4", writer());
            } else {
                Publish::makeLog("2006", "4", writer());
            }
        } catch (const RuntimeError& e) {
            description = e.description;
        }
        EXPECT_TRUE(description.startsWith("フォルダを作成できません。\r\n" + folder + "/\r\n(" + c.reason))
            << description.toStdString();
        EXPECT_FALSE(holdsSystemsWords(description)) << description.toStdString();
        EXPECT_TRUE(logRows().isEmpty());
        QFile::remove(folder);
    }
}
