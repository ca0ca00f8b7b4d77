#include "web/frm_export.h"

#include "platform/clock.h"
#include "platform/database.h"
#include "core/ini_file.h"

#include "tests/support/full_disk.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/web/export_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>

namespace {

class ExportWindow : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        Clock::set(QDateTime(QDate(2007, 1, 20), QTime(10, 0)));
        addEntry("2006/12/01", 1, "dec", "<b>x</b>");
        addEntry("2006/12/24", 1, "eve", "y");
    }
    void TearDown() override {
        Clock::reset();
        ExportFixture::TearDown();
    }
};

}  // namespace

// A target that cannot be written is told with its path and the reason in
// the program's words, which tells a missing folder, a name too long, a
// folder the user may not write to, a folder in the file's place and a full
// disk apart, never in the system's English ("No such file or directory",
// "File name too long"), and never as done. The month the window proposes
// holds entries: a period without any writes an empty file, which even a
// full disk takes.
TEST_F(ExportWindow, ATargetThatCannotBeWrittenSaysWhyInTheProgramsWords) {
    t.writeText("HTML2TXT.ini", "[GENERAL]\nMODE=TEXT\n");
    t.write("out 〜¥−🍣/keep.txt", "kept");
    ASSERT_TRUE(QDir().mkpath(t.file("out 〜¥−🍣/folder.txt")));
    enum class Failure { None, ReadOnlyFolder, FullDisk };
    struct Case {
        const char* name;
        QString target;
        Failure failure;
        QString reason;
    };
    const Case cases[] = {
        {"missing folder", t.file("gone 〜¥−🍣/a.txt"), Failure::None, QStringLiteral("フォルダーが見つかりません。")},
        {"name too long", t.file("out 〜¥−🍣/") + QString(90, QChar(u'〜')) + ".txt", Failure::None,
         QStringLiteral("ファイルの名前が長すぎます。")},
        {"a folder in its place", t.file("out 〜¥−🍣/folder.txt"), Failure::None,
         QStringLiteral("同じ名前のフォルダーがあります。")},
        {"read-only folder", t.file("out 〜¥−🍣/\"<&.txt"), Failure::ReadOnlyFolder,
         QStringLiteral("ファイルまたはそのフォルダーを読み書きする権限がありません。")},
        {"full disk", t.file("out 〜¥−🍣/keep.txt"), Failure::FullDisk,
         QStringLiteral("ディスクに空きがありません。ディスクに空きを作ってから、もう一度実行してください。")},
    };
    ScopedPrompts prompts;
    frmExport w;
    w.Form_Load();
    w.optPeriod_Month->setChecked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts->expectSaveFile(c.target).expectMessage(
            QStringLiteral("ファイルの書き込みに失敗しました。\r\n") + c.target + QStringLiteral("\r\n") + c.reason);
        switch (c.failure) {
        case Failure::None: w.Btn_OK_Click(); break;
        case Failure::ReadOnlyFolder: {
            const ReadOnlyFolder readOnly(t.file("out 〜¥−🍣"));
            w.Btn_OK_Click();
            break;
        }
        case Failure::FullDisk: onFullDisk([&] { w.Btn_OK_Click(); return true; }); break;
        }
        ASSERT_TRUE(prompts->allAnswered());
        EXPECT_FALSE(holdsSystemsWords(prompts->shown.last())) << prompts->shown.last().toStdString();
        EXPECT_FALSE(prompts->shown.contains(QStringLiteral("完了！")));
        EXPECT_EQ(w.result(), 0);
    }
    EXPECT_EQ(t.read("out 〜¥−🍣/keep.txt"), "kept");
    EXPECT_EQ(QDir(t.file("out 〜¥−🍣")).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.txt"});
}

TEST_F(ExportWindow, OpensOnThePreviousMonthWithTheUserFormatsListed) {
    t.writeText("data/ExportFormat/Plain.TXT", "x");
    IniFile::WriteIniString(Shell::state().RaravIniFile, "Export", "Left", "1500");
    ScopedPrompts prompts;
    frmExport w;
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), "Export");
    EXPECT_EQ(w.pos(), QPoint(100, 0));
    // Opened in January: December of the previous year.
    EXPECT_EQ(w.txtYear->text(), "2006");
    EXPECT_EQ(w.txtMonth->currentText(), "12");
    EXPECT_EQ(w.cmbExportFormat_User->count(), 2);
    EXPECT_EQ(w.cmbExportFormat_User->currentText(), "Blog.htm");
    EXPECT_EQ(w.cmbExportFormat_User->itemText(1), "Plain.TXT");
    EXPECT_TRUE(w.optPeriod_User->isChecked() && w.optFormat_Text->isChecked() && w.optSortDir_ASC->isChecked() &&
                w.optFile_One->isChecked() && w.optFileName_Day->isChecked() && w.optContents_TEXT->isChecked());

    EXPECT_FALSE(w.Frame_FileName->isEnabled());
    w.optFile_Divide->click();
    EXPECT_TRUE(w.Frame_FileName->isEnabled() && w.optFileName_Title->isEnabled());
    w.optFile_One->click();
    EXPECT_FALSE(w.optFileName_Day->isEnabled());

    w.move(30, 40);
    w.Btn_Cancel_Click();
    EXPECT_EQ(IniFile::GetIniString(Shell::state().RaravIniFile, "Export", "Left"), "450");
    EXPECT_EQ(IniFile::GetIniString(Shell::state().RaravIniFile, "Export", "Top"), "600");
}

TEST_F(ExportWindow, MonthToOneFilePerEntryWithAUserFormat) {
    ScopedPrompts prompts;
    prompts->expectFolder(t.path() + "out", "フォルダの選択").expectMessage("完了！");
    frmExport w;
    w.Form_Load();
    w.optPeriod_Month->setChecked(true);
    w.optFormat_User->setChecked(true);
    w.optFile_Divide->click();
    w.optFileName_Title->setChecked(true);
    w.optSortDir_DESC->setChecked(true);
    w.Btn_OK_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(out("dec.htm"), "<p>dec</p>\r\n");
    EXPECT_EQ(out("eve.htm"), "<p>eve</p>\r\n");
}

TEST_F(ExportWindow, OneDayGoesToOneFileEvenWhenDividing) {
    ScopedPrompts prompts;
    prompts->expectSaveFile(t.path() + "out/day").expectMessage("完了！");
    frmExport w;
    w.Form_Load();
    w.optPeriod_Day->setChecked(true);
    w.DTPickerDay->setDate(QDate(2006, 12, 1));
    w.optFile_Divide->click();
    w.Btn_OK_Click();
    EXPECT_EQ(out("day.txt"), "2006/12/01 dec [日記/晴]\r\nx\r\n");
}

TEST_F(ExportWindow, RefusalsAndFailuresKeepTheWindowOpen) {
    ScopedPrompts prompts;
    frmExport w;
    w.Form_Load();
    // A range that holds entries: one without any is told before a write.
    w.DTPickerStart->setDate(QDate(2006, 12, 1));
    w.DTPickerEnd->setDate(QDate(2006, 12, 31));

    // Cancelled target.
    prompts->expectSaveFile("").expectMessage("キャンセルしました");
    w.Btn_OK_Click();
    EXPECT_EQ(w.result(), 0);

    // Converter settings unreadable: told once, never "done".
    QFile::remove(t.file("HTML2TXT.ini"));
    prompts->expectSaveFile(t.path() + "out/a.txt").expectMessage("HTML2TXT Initializeファイル読み込みエラー");
    w.Btn_OK_Click();
    EXPECT_FALSE(QFile::exists(t.file("out/a.txt")));

    // A target that cannot be written is reported, not taken for done.
    t.writeText("HTML2TXT.ini", "[GENERAL]\nMODE=TEXT\n");
    prompts->expectSaveFile(t.path() + "gone/a.txt").expectMessage("ファイルの書き込みに失敗しました。");
    w.Btn_OK_Click();

    // The diary's own file, by its name or through a link, is never written over.
    ASSERT_TRUE(QFile::link(Shell::state().databasePath(), t.file("out/diary")));
    w.optFormat_User->setChecked(true);
    for (const QString& target : {Shell::state().databasePath(), t.file("out/diary")}) {
        prompts->expectSaveFile(target).expectMessage("日記のデータベースには書き出せません。");
        w.Btn_OK_Click();
        EXPECT_EQ(w.result(), 0);
    }
    EXPECT_EQ(Database(Shell::state().databasePath()).scalar("SELECT count(*) FROM Contents").toInt(), 2);

    // A year no stored day begins with is refused before a file is chosen.
    w.optPeriod_Month->setChecked(true);
    for (const QString& year : {QString(), QStringLiteral("06"), QStringLiteral("２００６"), QStringLiteral("2006\n12")}) {
        w.txtYear->setText(year);
        prompts->expectMessage("年は半角数字4桁の西暦で入力してください。");
        w.Btn_OK_Click();
        EXPECT_EQ(w.result(), 0);
    }
    w.txtYear->setText(QStringLiteral(" 2006 "));
    w.optFormat_Text->setChecked(true);

    // So is a month that names none: it matched no entry, so the file chosen
    // to be replaced was emptied and the export reported done.
    t.writeText("out/m.txt", "the last export");
    for (const QString& month : {QString(), QStringLiteral("13"), QStringLiteral("0"), QStringLiteral("１２"),
                                 QStringLiteral("-1"), QStringLiteral("May"), QStringLiteral("1 2")}) {
        w.txtMonth->setCurrentText(month);
        prompts->expectMessage("月は1から12の半角数字で入力してください。");
        w.Btn_OK_Click();
        EXPECT_EQ(w.result(), 0) << month.toStdString();
        EXPECT_EQ(t.read("out/m.txt"), QByteArray("the last export")) << month.toStdString();
    }
    w.txtMonth->setCurrentText(QStringLiteral(" 12 "));
    prompts->expectSaveFile(t.path() + "out/m.txt").expectMessage("完了！");
    w.Btn_OK_Click();
    EXPECT_EQ(out("m.txt"), QStringLiteral("2006/12/01 dec [日記/晴]\r\nx\r\n2006/12/24 eve [日記/晴]\r\ny\r\n"));
    w.setResult(0);
    w.optPeriod_Day->setChecked(true);

    // No user-defined format to choose.
    w.cmbExportFormat_User->clear();
    w.optFormat_User->setChecked(true);
    prompts->expectMessage("定義ファイルが指定されていません。");
    w.Btn_OK_Click();
    EXPECT_EQ(w.result(), 0);
    EXPECT_TRUE(prompts->allAnswered());
}

// Another program holds the diary (the sqlite3 shell inside BEGIN EXCLUSIVE):
// the export says so in the program's words, as the search and the editor
// do, not in SQLite's English, and the chosen file stays as it was.
TEST_F(ExportWindow, ADiaryAnotherProgramHoldsIsToldInTheProgramsWords) {
    t.writeText("out/held.txt", "the last export");
    Database other(Shell::state().databasePath());
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    ScopedPrompts prompts;
    frmExport w;
    w.Form_Load();
    prompts->expectSaveFile(t.path() + "out/held.txt")
        .expectMessage("他のプログラムが日記のデータベース（rarav.mdb）を使用中のため、書き出しできません。",
                       Prompts::vbOK, Prompts::vbCritical);
    w.Btn_OK_Click();
    other.exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(w.result(), 0);
    EXPECT_FALSE(prompts->shown.join("").contains("locked"));
    EXPECT_EQ(t.read("out/held.txt"), QByteArray("the last export"));
}

// The window is modal: a place stored on a larger or a second display would
// put it out of sight and hold the whole program.
TEST_F(ExportWindow, APlaceOffTheScreenIsBroughtBackOnIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    IniFile::WriteIniString(Shell::state().RaravIniFile, "Export", "Left", "90000");
    IniFile::WriteIniString(Shell::state().RaravIniFile, "Export", "Top", "-30000");
    ScopedPrompts prompts;
    frmExport w;
    w.Form_Load();
    EXPECT_TRUE(area.contains(w.pos())) << w.pos().x() << "," << w.pos().y();
    w.Btn_Cancel_Click();
    EXPECT_EQ(IniFile::GetIniString(Shell::state().RaravIniFile, "Export", "Left"), QString::number(w.pos().x() * 15));
}
