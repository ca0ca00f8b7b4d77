#include "platform/clock.h"
#include "platform/files.h"
#include "publish/frm_resist_logs.h"
#include "publish/log_registry.h"
#include "core/ini_file.h"
#include "core/shared_state.h"
#include "tests/publish/publish_fixture.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/full_disk.h"
#include "tests/support/hostile_names.h"
#include "tests/support/scripted_prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

namespace {

class LogRegistryTest : public PublishFixture {
protected:
    QList<QVariantList> logRows() {
        Database db(databasePath());
        return db.query("SELECT LogMonth, LogFileName FROM LogDB ORDER BY rowid").rows;
    }
    QStringList listed(frmResistLogs& w) {
        QStringList lines;
        for (int i = 0; i < w.ResisterdList->count(); ++i) lines << w.ResisterdList->item(i)->text();
        return lines;
    }
    void resist(frmResistLogs& w, const QString& path, const QString& year, int monthIndex) {
        w.txtOpenFile->setText(path);
        w.txtYear->setText(year);
        w.cmbMonth->setCurrentIndex(monthIndex);
        w.Btn_Resist_Click();
    }
    bool inSite(const QString& name) { return QFile::exists(sitePath() + "RaravLog/" + name); }
    bool inData(const QString& name) { return QFile::exists(dataPath() + "RaravLog/" + name); }
    TempFolder pages;
};

}  // namespace

TEST(LogYearCheck, RefusesWhatIsNoYear) {
    const QString notNumber = "不正な文字が入力されました。半角数字を入力してください。";
    const QString negative = "不正な文字が入力されました。半角で西暦を入力してください。";
    const QString short4 = "不正な文字が入力されました。半角で4桁の西暦を入力してください。";
    const std::pair<const char*, QString> cases[] = {
        {"2005", ""}, {"99", short4}, {"999", short4}, {"-2005", negative}, {"abc", notNumber}, {"", notNumber},
        {"inf", notNumber},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(Publish::checkLogYear(text), message) << text;
}

TEST_F(LogRegistryTest, RegistersCopiesAndKeepsTheFirstMonth) {
    Clock::set(QDateTime(QDate(2007, 2, 1), QTime(8, 0)));
    frmResistLogs w;
    Clock::reset();
    EXPECT_EQ(w.windowTitle(), "Resist Rarav Logs");
    EXPECT_EQ(w.txtYear->text(), "2007");
    EXPECT_EQ(w.cmbMonth->currentText(), "");

    // The site folder has no log folder yet: it is made.
    resist(w, pages.write("march.htm", "march"), "2005", 2);
    resist(w, pages.write("nov.htm", "nov"), "2005", 10);
    EXPECT_EQ(logRows(), (QList<QVariantList>{{"2005/03", "march.htm"}, {"2005/11", "nov.htm"}}));
    EXPECT_TRUE(inSite("march.htm") && inData("march.htm"));
    EXPECT_EQ(listed(w), (QStringList{"2005/11 : nov.htm", "2005/03 : march.htm"}));
    EXPECT_EQ(IniFile::GetIniString(iniFile(), "ALL", "LogResistPath"), pages.path().chopped(1));

    ScopedPrompts prompts;
    prompts->expectMessage("すでに登録済みのファイルです。\r\n上書きしますか？", Prompts::vbYes);
    resist(w, pages.write("march.htm", "march again"), "2006", 5);
    EXPECT_EQ(site.read("RaravLog/march.htm"), "march again");
    EXPECT_EQ(data.read("RaravLog/march.htm"), "march again");
    EXPECT_EQ(logRows().first().first(), "2005/03");

    // From the data folder's log: only the site copy; overwriting it from
    // there copies nothing.
    data.write("RaravLog/dec.htm", "dec");
    resist(w, dataPath() + "RaravLog/dec.htm", "2005", 11);
    EXPECT_TRUE(inSite("dec.htm"));
    prompts->expectMessage("すでに登録済みのファイルです。", Prompts::vbYes)
        .expectMessage("同じフォルダの同じファイルを指定しました。", Prompts::vbOK);
    data.write("RaravLog/dec.htm", "dec changed");
    resist(w, dataPath() + "RaravLog/dec.htm", "2005", 11);
    EXPECT_EQ(site.read("RaravLog/dec.htm"), "dec");

    // A refused year registers nothing, even from the button.
    prompts->expectMessage("半角で4桁の西暦", Prompts::vbOK);
    resist(w, pages.write("bad.htm", "x"), "99", 0);
    prompts->expectMessage("4桁", Prompts::vbOK);
    resist(w, pages.file("bad.htm"), "20055", 0);
    EXPECT_EQ(logRows().size(), 3);
    // No month chosen: nothing.
    resist(w, pages.file("bad.htm"), "2005", -1);
    EXPECT_EQ(logRows().size(), 3);
}

// A diary that refuses the change (here a trigger another client left, with
// words of its own or dropping the change without a word) is told in the
// program's words with the diary's path, not in SQLite's, and never as done;
// a registration refused leaves no copy in the log folders, and a removal
// kept by the trigger offers none of the copies its pages use.
TEST_F(LogRegistryTest, ARefusedChangeIsToldInTheProgramsWords) {
    for (const bool silently : {false, true}) {
        SCOPED_TRACE(silently ? "dropped" : "refused");
        Database(databasePath()).execScript("DROP TRIGGER IF EXISTS no_INSERT; DROP TRIGGER IF EXISTS no_UPDATE;"
                                            "DROP TRIGGER IF EXISTS no_DELETE; DELETE FROM LogDB;"
                                            "INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2005/03', 'old.htm')");
        refuseChangesTo("LogDB", silently);
        frmResistLogs w;
        ScopedPrompts prompts;
        prompts->expectMessage(refusedText("登録", silently), Prompts::vbOK, Prompts::vbCritical);
        const QString chosen = pages.write("new.htm", "<p>x</p>");
        resist(w, chosen, "2005", 4);
        EXPECT_EQ(w.txtOpenFile->text(), chosen);
        EXPECT_FALSE(inSite("new.htm") || inData("new.htm"));
        prompts->expectMessage("本当に削除しますか？", Prompts::vbYes)
            .expectMessage(refusedText("削除", silently), Prompts::vbOK, Prompts::vbCritical);
        w.ResisterdList->setCurrentRow(0);
        w.BtnDelete_Click();
        EXPECT_EQ(prompts->shown.size(), 3);
        EXPECT_FALSE(prompts->shown.join(QString()).contains("SQL"));
        EXPECT_EQ(logRows().size(), 1);
    }
}

// A diary failing otherwise is told with what the user can act on: a full
// disk, a table another client dropped, a file that is no diary. A window
// opened on such a diary says so and stays open with an empty list.
TEST_F(LogRegistryTest, AFailingDiaryIsToldWithItsCause) {
    const QString diary = QStringLiteral("日記のデータベース（rarav.mdb）");
    const QString page = pages.write("new.htm", "<p>x</p>");
    {
        frmResistLogs w;
        const QString full = "ディスクに空きがないため、" + diary + "に書き込めず、登録できません。\r\n"
                             "ディスクに空きを作ってから、もう一度登録してください。\r\n" + databasePath();
        ScopedPrompts prompts;
        prompts->expectMessage(full, Prompts::vbOK, Prompts::vbCritical);
        onFullDisk([&] { resist(w, page, "2005", 4); return true; }, 64);
        EXPECT_EQ(prompts->shown, QStringList{full});
    }
    EXPECT_TRUE(logRows().isEmpty());

    struct Case {
        const char* what;
        std::function<void()> breakIt;
        QString because;  // what follows the diary's name
    };
    const Case cases[] = {
        {"dropped table", [&] { Database(databasePath()).exec("DROP TABLE LogDB"); }, "に表「LogDB」がないため、"},
        {"garbage", [&] { ASSERT_TRUE(Files::writeAtomic(databasePath(), QByteArray(8192, 'x'))); },
         "が壊れているか、日記のデータベースではないため、"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        const auto told = [&](const QString& doing) { return diary + c.because + doing + "できません。\r\n" + databasePath(); };
        ScopedPrompts prompts;
        prompts->expectMessage(told("一覧を表示"), Prompts::vbOK, Prompts::vbCritical)
            .expectMessage(told("登録"), Prompts::vbOK, Prompts::vbCritical);
        frmResistLogs w;
        EXPECT_EQ(listed(w), QStringList());
        resist(w, page, "2005", 4);
        EXPECT_EQ(prompts->shown, (QStringList{told("一覧を表示"), told("登録")}));
    }
}

TEST_F(LogRegistryTest, ANameTheServerCannotHoldIsRefused) {
    frmResistLogs w;
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("「200501〜.htm」はサーバーに送れない文字（〜）を含んでいます。"), Prompts::vbOK,
                     Prompts::vbCritical);
    resist(w, pages.write("200501〜.htm", "jan"), "2005", 1);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_FALSE(inSite("200501〜.htm") || inData("200501〜.htm"));
}

TEST_F(LogRegistryTest, RemovesTheRowThenOffersTheCopies) {
    data.write("RaravLog/a.htm", "a");
    site.write("RaravLog/a.htm", "a");
    data.write("RaravLog/b.htm", "b");
    {
        Database db(databasePath());
        db.exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2005/01', 'a.htm'), ('2005/02', 'b.htm')");
    }
    frmResistLogs w;
    ScopedPrompts prompts;
    prompts->expectMessage("本当に削除しますか？", Prompts::vbYes)
        .expectMessage("ファイルも削除しますか？", Prompts::vbNo);
    w.ResisterdList->setCurrentRow(1);  // 2005/01 : a.htm
    w.BtnDelete_Click();
    EXPECT_EQ(listed(w), QStringList{"2005/02 : b.htm"});
    EXPECT_TRUE(inData("a.htm") && inSite("a.htm"));

    prompts->expectMessage("本当に削除しますか？", Prompts::vbYes)
        .expectMessage("ファイルも削除しますか？", Prompts::vbYes)
        .expectMessage("本当に削除しますか？", Prompts::vbYes)
        .expectMessage("ファイルがありませんでした。", Prompts::vbOK);
    w.ResisterdList->setCurrentRow(0);
    w.BtnDelete_Click();
    EXPECT_FALSE(inData("b.htm"));
    EXPECT_TRUE(logRows().isEmpty());
    ASSERT_EQ(prompts->shown.size(), 6);
}

// A relative site folder (from a plug-in or a settings file edited by hand)
// named a log folder under the folder the program was started from: a page
// was copied there, and removing a registration deleted the file of that name
// there. Both are refused before any work, the empty folder (the root of the
// disk) as well.
TEST_F(LogRegistryTest, ARelativeOrEmptySiteFolderIsRefusedBeforeAnyWork) {
    TempFolder started;
    started.write("RaravLog/a.htm", "a page of the folder the program was started from");
    Database(databasePath()).exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2005/01', 'a.htm')");
    {
        const StartedIn startedThere(started.path());
        frmResistLogs w;
        ScopedPrompts prompts;
        // The empty folder comes last: should the check be missing, the first
        // case stops the test before anything is made at the root of the disk.
        for (const char* folder : {"./", "site", ""}) {
            SCOPED_TRACE(folder);
            Shell::state().FilePath = QString::fromUtf8(folder);
            prompts->expectMessage("相対パス", Prompts::vbOK, Prompts::vbCritical);
            resist(w, pages.write("march.htm", "march"), "2005", 2);
            prompts->expectMessage("相対パス", Prompts::vbOK, Prompts::vbCritical);
            w.ResisterdList->setCurrentRow(0);
            w.BtnDelete_Click();
            ASSERT_EQ(prompts->shown.size(), 2) << prompts->shown.join('|').toStdString();
            prompts->shown.clear();
        }
    }
    EXPECT_EQ(started.read("RaravLog/a.htm"), "a page of the folder the program was started from");
    EXPECT_EQ(QDir(started.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"RaravLog"});
    EXPECT_EQ(QDir(started.path() + "RaravLog").entryList(QDir::Files), QStringList{"a.htm"});
    EXPECT_EQ(logRows(), (QList<QVariantList>{{"2005/01", "a.htm"}}));
    EXPECT_FALSE(inData("march.htm"));
}

// A row another program wrote with a path for its name names no copy in the
// log folders: removing it deletes nothing outside them, and no file is
// offered for deletion.
TEST_F(LogRegistryTest, RemovingARowNamedByAPathDeletesNoFileOutsideTheLogFolders) {
    data.write("outside.htm", "a page of the data folder");
    site.write("outside.htm", "a page of the site folder");
    Database(databasePath()).exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2005/03', '../outside.htm')");
    frmResistLogs w;
    ScopedPrompts prompts;
    prompts->expectMessage("本当に削除しますか？", Prompts::vbYes);
    w.ResisterdList->setCurrentRow(0);
    w.BtnDelete_Click();
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_EQ(data.read("outside.htm"), "a page of the data folder");
    EXPECT_EQ(site.read("outside.htm"), "a page of the site folder");
    EXPECT_EQ(prompts->shown.size(), 1) << prompts->shown.join('|').toStdString();
}

// A page name differing from a registered one in letter case alone is that
// registration, as on the servers that ignore case: registering it asks to
// overwrite, and the copies replace the registered page under its own name,
// so that one row and one file per folder remain.
TEST_F(LogRegistryTest, NamesAreMatchedIgnoringLetterCase) {
    frmResistLogs w;
    resist(w, pages.write("ok.htm", "first"), "2005", 2);
    ScopedPrompts prompts;
    prompts->expectMessage("すでに登録済みのファイルです。\r\n上書きしますか？", Prompts::vbYes);
    resist(w, pages.write("OK.htm", "second"), "2006", 4);
    EXPECT_EQ(logRows(), (QList<QVariantList>{{"2005/03", "ok.htm"}}));
    EXPECT_EQ(data.read("RaravLog/ok.htm"), "second");
    EXPECT_EQ(site.read("RaravLog/ok.htm"), "second");
    EXPECT_FALSE(inData("OK.htm") || inSite("OK.htm"));
    prompts->expectMessage("すでに登録済みのファイルです。", Prompts::vbNo);
    resist(w, pages.write("Ok.HTM", "third"), "2006", 4);
    EXPECT_EQ(data.read("RaravLog/ok.htm"), "second");
    EXPECT_EQ(logRows().size(), 1);
}

// Every hostile name as a page's own name: refused naming what is wrong,
// with nothing copied and no row; or registered whole.
TEST_F(LogRegistryTest, HostileNamesAreRefusedOrRegisteredWhole) {
    frmResistLogs w;
    for (const HostileName& h : hostileNames()) {
        if (!h.canBeAFile()) continue;
        SCOPED_TRACE(h.name.toStdString());
        const QString page = pages.write(h.name, "page");
        const auto dataBefore = folderSnapshot(dataPath());
        const auto siteBefore = folderSnapshot(sitePath());
        const qsizetype rows = logRows().size();
        if (h.kept()) {
            resist(w, page, "2005", 1);
            EXPECT_EQ(logRows().last().last().toString(), h.name);
            EXPECT_EQ(data.read("RaravLog/" + h.name), "page");
            continue;
        }
        ScopedPrompts p;
        p->expectMessage(h.named.first(), Prompts::vbOK, Prompts::vbCritical);
        resist(w, page, "2005", 1);
        expectRefusalNames(h, p->shown.last());
        EXPECT_EQ(logRows().size(), rows);
        EXPECT_EQ(folderSnapshot(dataPath()), dataBefore);
        EXPECT_EQ(folderSnapshot(sitePath()), siteBefore);
    }
}

// A letter-case twin of a registered page already lying in a log folder is
// another file on this disk: picked from there, its content replaces the
// registered page under the registered name, not a refusal as the same file.
TEST_F(LogRegistryTest, ATwinInALogFolderReplacesTheRegisteredPage) {
    frmResistLogs w;
    resist(w, pages.write("ok.htm", "first"), "2005", 2);
    const struct {
        const char* from;
        QString path;
    } cases[] = {
        {"data", data.write("RaravLog/OK.htm", "from the data folder")},
        {"site", site.write("RaravLog/Ok.htm", "from the site folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        ScopedPrompts prompts;
        prompts->expectMessage("すでに登録済みのファイルです。\r\n上書きしますか？", Prompts::vbYes);
        resist(w, c.path, "2006", 4);
        const QByteArray content = QByteArray("from the ") + c.from + " folder";
        EXPECT_EQ(data.read("RaravLog/ok.htm"), content);
        EXPECT_EQ(site.read("RaravLog/ok.htm"), content);
        EXPECT_EQ(prompts->shown.size(), 1) << prompts->shown.join('|').toStdString();
    }
    EXPECT_EQ(logRows(), (QList<QVariantList>{{"2005/03", "ok.htm"}}));
}
