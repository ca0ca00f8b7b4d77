/*
 * Tests of the diary window's entry handling: opening with no entry, writing, saving and reloading
 * a day, switching between numbered entries of one day, and how each kind of failed save is
 * reported. Each test opens the window through the fixture and clicks a calendar day to load it.
 * It then edits the fields and calls the save handler, whose bool result says whether the entry
 * went in. The tests check that result, the ChangeYesNo flag, the message boxes scripted through
 * ScopedPrompts, and the rows and files on disk. In every failure case the edits must stay in the
 * window, marked unsaved, and the stored row must stay as it was.
 */
#include "platform/codepage.h"
#include "platform/prompts.h"
#include "tests/support/full_disk.h"
#include "tests/support/ordinary_powers.h"
#include "tests/support/scripted_prompts.h"
#include "tests/writing/contents_window_fixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <cerrno>
#include <cstring>

namespace {

// Asked when the shown entry has unsaved changes and another entry or day is picked.
const QString kSwitch = QStringLiteral("更新されていますが、保存されていません。");
// Shown when a save meets an empty title; the save is then refused.
const QString kTitleMissing = QStringLiteral("タイトルを入力してください！");
// Expected with each failed save below, whatever the reason the message then gives.
const QString kError = QStringLiteral("エラーが発生しました。");

// Before any day is clicked, the title and the toolbar buttons are disabled. Building the genre
// list also writes Genre.csv into the data path.
TEST_F(ContentsWindow, OpensWithNoEntryAndBuildsTheGenreList) {
    open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("日記作成"));
    EXPECT_FALSE(editor->txtTitle->isEnabled());
    for (int b : {1, 2, 4, 5, 6}) EXPECT_FALSE(editor->toolbarButton(b)->isEnabled()) << b;
    EXPECT_EQ(editor->toolbarButton(1)->objectName(), QStringLiteral("SaveToMDBOnly"));
    EXPECT_EQ(editor->ComboTag->count(), 20);
    EXPECT_EQ(editor->ComboGenre->itemText(0), QStringLiteral("一般"));
    EXPECT_TRUE(Files::exists(Shell::state().DataPath + QStringLiteral("Genre.csv")));
    EXPECT_FALSE(editor->ChangeYesNo);
}

TEST_F(ContentsWindow, WriteSaveAndReload) {
    open();
    click(2006, 5, 3);
    EXPECT_EQ(Shell::state().EnterDay, kDay);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("2006/05/03分の日記[1/1]"));
    editor->txtTitle->setText(QStringLiteral("題"));
    // The Return key puts a bare "\n" into the field; the stored Contents holds "\r\n" in its
    // place, and a reload turns it back into "\n".
    typeText(editor->txtContents, QStringLiteral("ab"));
    pressKey(editor->txtContents, Qt::Key_Return);
    typeText(editor->txtContents, QStringLiteral("c"));
    editor->ComboWeather->setCurrentIndex(1);
    editor->ComboPrivate->setCurrentIndex(1);
    EXPECT_TRUE(editor->ChangeYesNo);
    EXPECT_TRUE(editor->toolbarButton(1)->isEnabled());
    EXPECT_TRUE(editor->Btn1Click_ToolBar());

    EXPECT_FALSE(editor->ChangeYesNo);
    EXPECT_FALSE(editor->toolbarButton(1)->isEnabled());
    EXPECT_EQ(status.last(), QStringLiteral("2006/05/03の日記を保存しました。"));
    Recordset rs = rows(kDay);
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.integer(0, QStringLiteral("Number")), 1);
    EXPECT_EQ(rs.text(0, QStringLiteral("Contents")), QStringLiteral("ab\r\nc"));
    // The publish time is the fixture clock's time at the moment of the save.
    EXPECT_EQ(rs.text(0, QStringLiteral("PublishTime")), QStringLiteral("2006/05/03 12:34:56"));

    // Clicking another day and coming back reloads the entry from the database, so the checks
    // below read the stored values.
    click(2006, 5, 4);
    EXPECT_EQ(editor->txtTitle->text(), QString());
    click(2006, 5, 3);
    EXPECT_EQ(editor->txtTitle->text(), QStringLiteral("題"));
    EXPECT_EQ(editor->txtContents->toPlainText(), QStringLiteral("ab\nc"));
    EXPECT_EQ(editor->ComboWeather->currentText(), QStringLiteral("晴"));
    EXPECT_EQ(editor->ComboPrivate->currentText(), QStringLiteral("非公開"));
    EXPECT_FALSE(editor->ChangeYesNo);

    // A second save updates the row and its time.
    Clock::set(QDateTime(QDate(2006, 5, 5), QTime(1, 2, 3)));
    editor->txtTitle->setText(QStringLiteral("題2"));
    // Ctrl+U in the title field saves, as the updated Title and the new publish time in the row
    // show.
    pressKey(editor->txtTitle, Qt::Key_U, Qt::ControlModifier);
    rs = rows(kDay);
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.text(0, QStringLiteral("Title")), QStringLiteral("題2"));
    EXPECT_EQ(rs.text(0, QStringLiteral("PublishTime")), QStringLiteral("2006/05/05 01:02:03"));
}

TEST_F(ContentsWindow, SwitchingEntriesAsksToSave) {
    addRow(kDay, 1, QStringLiteral("one"), QStringLiteral("body1"));
    addRow(kDay, 2, QStringLiteral("two"), QStringLiteral("body2"));
    open();
    click(2006, 5, 3);
    // With two rows for the day, the click shows entry 2, the highest number, and pickNumber(1)
    // switches without a prompt because nothing has changed yet.
    EXPECT_EQ(editor->txtTitle->text(), QStringLiteral("two"));
    pickNumber(1);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("2006/05/03分の日記[1/2]"));

    {  // Yes: entry 1 keeps the edits, entry 2 is shown as stored.
        ScopedPrompts p;
        p->expectMessage(kSwitch, Prompts::vbYes, Prompts::vbYesNo);
        editor->txtTitle->setText(QStringLiteral("one edited"));
        // Answering Yes saves entry 1 first and only then loads entry 2, which the window title
        // shows as [2/2].
        pickNumber(2);
        EXPECT_EQ(titles(kDay), (QStringList{QStringLiteral("1:one edited"), QStringLiteral("2:two")}));
        EXPECT_EQ(editor->txtTitle->text(), QStringLiteral("two"));
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("2006/05/03分の日記[2/2]"));
        EXPECT_FALSE(editor->ChangeYesNo);
    }
    {  // No: the edits are dropped.
        ScopedPrompts p;
        p->expectMessage(kSwitch, Prompts::vbNo);
        editor->txtTitle->setText(QStringLiteral("two edited"));
        pickNumber(1);
        EXPECT_EQ(titles(kDay), (QStringList{QStringLiteral("1:one edited"), QStringLiteral("2:two")}));
        EXPECT_EQ(editor->txtContents->toPlainText(), QStringLiteral("body1"));
        EXPECT_FALSE(editor->ChangeYesNo);
    }
    {  // Yes with an empty title: nothing stored, and the editor stays.
        ScopedPrompts p;
        // The Yes saves, the save meets the empty title, and so the switch is given up: the number
        // box stays on 1 and the edits stay.
        p->expectMessage(kSwitch, Prompts::vbYes).expectMessage(kTitleMissing);
        editor->txtTitle->clear();
        editor->txtContents->setPlainText(QStringLiteral("kept"));
        pickNumber(2);
        EXPECT_EQ(editor->ComboNumber->currentText(), QStringLiteral("1"));
        EXPECT_EQ(editor->txtContents->toPlainText(), QStringLiteral("kept"));
        EXPECT_TRUE(editor->ChangeYesNo);
        EXPECT_EQ(titles(kDay), (QStringList{QStringLiteral("1:one edited"), QStringLiteral("2:two")}));
    }
}

TEST_F(ContentsWindow, EmptyTitleIsRefusedAndBlanksPass) {
    open();
    click(2006, 5, 3);
    editor->txtContents->setPlainText(QStringLiteral("x"));
    {
        ScopedPrompts p;
        p->expectMessage(kTitleMissing, Prompts::vbOK, Prompts::vbCritical);
        EXPECT_FALSE(editor->Btn1Click_ToolBar());
    }
    EXPECT_TRUE(editor->ChangeYesNo);
    EXPECT_TRUE(editor->toolbarButton(1)->isEnabled());
    EXPECT_EQ(rows(kDay).size(), 0);
    // A title of blanks only is not empty, so the save goes through.
    editor->txtTitle->setText(QStringLiteral("  "));
    EXPECT_TRUE(editor->Btn1Click_ToolBar());
    EXPECT_EQ(rows(kDay).size(), 1);
}

// Another program holding the diary past the wait (the sqlite3 shell inside
// BEGIN EXCLUSIVE) is told in the program's words, and the edits stay.
TEST_F(ContentsWindow, ASaveAnotherProgramHoldsTheDiaryAgainstIsToldSo) {
    addRow(kDay, 1, QStringLiteral("stored"), QStringLiteral("old"));
    open();
    click(2006, 5, 3);
    editor->txtContents->setPlainText(QStringLiteral("new body 〜¥−🍣"));
    // A second connection takes an exclusive lock and holds it over the save, so the save cannot
    // write.
    Database other(Shell::state().databasePath());
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    {
        ScopedPrompts p;
        p->expectMessage(kError, Prompts::vbOK, Prompts::vbInformation);
        EXPECT_FALSE(editor->Btn1Click_ToolBar());
        ASSERT_EQ(p->shown.size(), 1);
        EXPECT_TRUE(p->shown[0].contains(QStringLiteral("他のプログラムが日記のデータベース（rarav.mdb）を使用中のため、保存できません。")))
            << p->shown[0].toStdString();
        // The message must not carry SQLite's own wording.
        EXPECT_FALSE(p->shown[0].contains(QStringLiteral("locked")));
    }
    // Once the lock is released, the same edits, still in the field, save unchanged, including the
    // characters outside plain ASCII.
    other.exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(editor->txtContents->toPlainText(), QStringLiteral("new body 〜¥−🍣"));
    EXPECT_TRUE(editor->Btn1Click_ToolBar());
    EXPECT_EQ(rows(kDay).text(0, QStringLiteral("Contents")), QStringLiteral("new body 〜¥−🍣"));
}

TEST_F(ContentsWindow, FailedSaveKeepsTheRowAndTheEdits) {
    addRow(kDay, 1, QStringLiteral("stored"), QStringLiteral("old"));
    open();
    click(2006, 5, 3);
    // From here on the database refuses writes, so the save below fails.
    refuseWrites();
    editor->txtTitle->setText(QStringLiteral("new title"));
    editor->txtContents->setPlainText(QStringLiteral("new body"));
    {
        ScopedPrompts p;
        p->expectMessage(kError, Prompts::vbOK, Prompts::vbInformation);
        EXPECT_FALSE(editor->Btn1Click_ToolBar());
        // The design's text, then the reason the database gave.
        ASSERT_EQ(p->shown.size(), 1);
        EXPECT_TRUE(p->shown[0].startsWith(QStringLiteral("エラーが発生しました。速やかに作者に問い合わせて下さい。\r\n")));
        EXPECT_TRUE(p->shown[0].endsWith(QStringLiteral("保存できません。\r\nread-only\r\n") + Shell::state().databasePath()))
            << p->shown[0].toStdString();
    }
    EXPECT_TRUE(editor->ChangeYesNo);
    EXPECT_EQ(editor->txtContents->toPlainText(), QStringLiteral("new body"));
    const Recordset rs = rows(kDay);
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.text(0, QStringLiteral("Title")), QStringLiteral("stored"));
    EXPECT_EQ(rs.text(0, QStringLiteral("Contents")), QStringLiteral("old"));
    {  // The day click's Yes fails too: the editor stays on the day.
        ScopedPrompts p;
        p->expectMessage(kSwitch, Prompts::vbYes).expectMessage(kError);
        // The day click asks to save; the Yes leads to a save that fails, and the day is not left.
        click(2006, 5, 4);
    }
    EXPECT_EQ(Shell::state().EnterDay, kDay);
    EXPECT_EQ(editor->txtTitle->text(), QStringLiteral("new title"));
}

// A trigger of another program that drops the save without a word
// (RAISE(IGNORE)) or refuses it with an empty message: the save is told
// failed, never saved, with no empty line for the missing words; the edits
// stay unsaved in the window and the diary holds what it held.
TEST_F(ContentsWindow, ASaveATriggerDropsOrRefusesSilentlyIsToldFailed) {
    // One pass per trigger action, each with and without an existing row, so that both INSERT and
    // UPDATE meet the trigger.
    struct Case {
        const char* raise;
        bool stored;  // a row for the entry is there already
    };
    for (const Case& c : {Case{"IGNORE", false}, Case{"IGNORE", true}, Case{"ABORT, ''", false},
                          Case{"ABORT, ''", true}}) {
        SCOPED_TRACE(std::string(c.raise) + (c.stored ? " stored" : " new"));
        // The window is opened on the first pass only; later passes reuse it.
        if (!calender) open();
        // Cleared so that the day clicks below load without asking to save the last pass's edits.
        editor->ChangeYesNo = false;
        {
            Database db(Shell::state().databasePath());
            // The last pass's triggers are dropped before addRow inserts, since dropInsert would
            // stop that insert too.
            db.execScript(QStringLiteral("DROP TRIGGER IF EXISTS dropInsert; DROP TRIGGER IF EXISTS dropUpdate;"
                                         "DELETE FROM Contents;"));
        }
        if (c.stored) addRow(kDay, 1, QStringLiteral("stored"), QStringLiteral("old"));
        // Clicking away and back reloads the day, so the window sees the rows as they stand now.
        click(2006, 5, 4);
        click(2006, 5, 3);
        {
            Database db(Shell::state().databasePath());
            // The triggers are made after the load, so only the save meets them; %1 becomes the
            // action, e.g. "RAISE(IGNORE)".
            db.execScript(QStringLiteral("CREATE TRIGGER dropInsert BEFORE INSERT ON Contents BEGIN SELECT RAISE(%1); END;"
                                         "CREATE TRIGGER dropUpdate BEFORE UPDATE ON Contents BEGIN SELECT RAISE(%1); END;")
                              .arg(QLatin1String(c.raise)));
        }
        editor->txtTitle->setText(QStringLiteral("new title"));
        editor->txtContents->setPlainText(QStringLiteral("new body 〜¥−🍣"));
        {
            ScopedPrompts p;
            p->expectMessage(kError, Prompts::vbOK, Prompts::vbInformation);
            EXPECT_FALSE(editor->Btn1Click_ToolBar());
            ASSERT_EQ(p->shown.size(), 1);
            EXPECT_TRUE(p->shown[0].endsWith(QStringLiteral("トリガーが変更を拒んだため、保存できません。\r\n") +
                                             Shell::state().databasePath()))
                << p->shown[0].toStdString();
        }
        // value() on the last index gives an empty string when nothing reached the status bar at
        // all, where last() would need a non-empty list.
        EXPECT_NE(status.value(status.size() - 1), QStringLiteral("2006/05/03の日記を保存しました。"));
        EXPECT_TRUE(editor->ChangeYesNo);
        EXPECT_EQ(editor->txtContents->toPlainText(), QStringLiteral("new body 〜¥−🍣"));
        const Recordset rs = rows(kDay);
        // An ignored INSERT leaves no row for a new entry; a stored entry keeps its old row.
        ASSERT_EQ(rs.size(), c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(rs.text(0, QStringLiteral("Contents")), QStringLiteral("old"));
        }
    }
    // Left false, so the window ends the test with no unsaved changes.
    editor->ChangeYesNo = false;
}

// A disk that fills as the entry is written (the diary may not grow): the
// save is told failed for want of room, the edits stay unsaved in the window
// and the stored entry as it was; with room again the same save goes in.
TEST_F(ContentsWindow, ASaveOnAFullDiskKeepsTheEditsAndTheStoredEntry) {
    addRow(kDay, 1, QStringLiteral("stored"), QStringLiteral("old"));
    open();
    click(2006, 5, 3);
    // 300000 copies of U+3042 take three bytes each in UTF-8, about 900 KB, so writing this body
    // must grow the database file.
    const QString body = QString(300000, QChar(0x3042)) + QStringLiteral("〜¥−🍣");
    editor->txtContents->setPlainText(body);
    {
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("ディスクに空きがないため、日記のデータベース（rarav.mdb）に書き込めず、保存できません。"),
                         Prompts::vbOK, Prompts::vbInformation);
        // The save runs under onFullDisk with the database file's present size as the bound, so
        // the larger body cannot be written.
        EXPECT_FALSE(onFullDisk([&] { return editor->Btn1Click_ToolBar(); },
                                long(QFileInfo(Shell::state().databasePath()).size())));
        EXPECT_EQ(p->shown.size(), 1);
    }
    EXPECT_TRUE(editor->ChangeYesNo);
    EXPECT_EQ(editor->txtContents->toPlainText(), body);
    EXPECT_EQ(rows(kDay).text(0, QStringLiteral("Contents")), QStringLiteral("old"));
    // Outside onFullDisk the same save goes in with the whole body.
    EXPECT_TRUE(editor->Btn1Click_ToolBar());
    EXPECT_EQ(rows(kDay).text(0, QStringLiteral("Contents")), body);
}

// A diary the user may read but not write (a file kept read-only): the save
// fails in words the user can act on, not SQLite's, and the edits stay.
TEST_F(ContentsWindow, ASaveToADiaryThatCannotBeWrittenSaysSo) {
    addRow(kDay, 1, QStringLiteral("stored"), QStringLiteral("old"));
    open();
    click(2006, 5, 3);
    editor->txtContents->setPlainText(QStringLiteral("new body 〜¥−🍣"));
    // The database file is replaced by a read-only copy of itself, and the save below runs with
    // OrdinaryPowers in scope.
    ASSERT_TRUE(replaceWithReadOnlyCopy(Shell::state().databasePath()));
    {
        OrdinaryPowers user;
        ScopedPrompts p;
        p->expectMessage(kError, Prompts::vbOK, Prompts::vbInformation);
        EXPECT_FALSE(editor->Btn1Click_ToolBar());
        ASSERT_EQ(p->shown.size(), 1);
        EXPECT_TRUE(p->shown[0].contains(QStringLiteral("日記のデータベース（rarav.mdb）またはそのフォルダーに書き込めないため、保存できません。")))
            << p->shown[0].toStdString();
        // SQLite's own "readonly" wording must not reach the user.
        EXPECT_FALSE(p->shown[0].contains(QStringLiteral("readonly"))) << p->shown[0].toStdString();
    }
    EXPECT_TRUE(editor->ChangeYesNo);
    EXPECT_EQ(editor->txtContents->toPlainText(), QStringLiteral("new body 〜¥−🍣"));
    EXPECT_EQ(rows(kDay).text(0, QStringLiteral("Contents")), QStringLiteral("old"));
}

TEST_F(ContentsWindow, SavedGenresExtendTheList) {
    open();
    click(2006, 5, 3);
    editor->txtTitle->setText(QStringLiteral("t"));
    editor->ComboGenre->setCurrentText(QStringLiteral("旅行"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    // The second save, with nothing changed, must not append the genre to the list again: the
    // count stays at 2.
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    EXPECT_EQ(editor->ComboGenre->currentText(), QStringLiteral("旅行"));
    EXPECT_FALSE(editor->ChangeYesNo);
    EXPECT_EQ(editor->ComboGenre->count(), 2);
    EXPECT_EQ(editor->ComboGenre->itemText(1), QStringLiteral("旅行"));
    // The list is written in the program's code page, one genre per line, each ending in CRLF.
    EXPECT_EQ(tmp.read(QStringLiteral("data/Genre.csv")), Codepage::fromUnicode(QStringLiteral("一般\r\n旅行\r\n")));
}

TEST_F(ContentsWindow, ChangesWhileLoadingMarkNothingButTheTitleTip) {
    open();
    click(2006, 5, 3);
    // While Loading is set, edits mark nothing as changed; the title's tooltip follows the title
    // anyway.
    editor->Loading = true;
    editor->txtTitle->setText(QStringLiteral("tip"));
    editor->txtContents->setPlainText(QStringLiteral("x"));
    editor->Loading = false;
    EXPECT_FALSE(editor->ChangeYesNo);
    EXPECT_EQ(editor->txtTitle->toolTip(), QStringLiteral("tip"));
    // Text set while loading is no step of undo, so the undo leaves it.
    editor->mnuUndo_Click();
    EXPECT_EQ(editor->txtContents->toPlainText(), QStringLiteral("x"));
    // Typing a genre is a change like any other.
    editor->ComboGenre->lineEdit()->setText(QStringLiteral("旅"));
    EXPECT_TRUE(editor->ChangeYesNo);
}

TEST_F(ContentsWindow, PreviewSavesThenShowsTheDay) {
    open();
    click(2006, 5, 3);
    editor->txtContents->setPlainText(QStringLiteral("x"));
    {
        ScopedPrompts p;
        p->expectMessage(kTitleMissing);
        // Preview first tries to save; the empty title refuses the save, yet the day is still
        // shown from the preview page with the date as its anchor.
        editor->cToolbar_ButtonClick(QStringLiteral("SaveToMDB"));
    }
    EXPECT_EQ(rows(kDay).size(), 0);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(navigated, QStringList{Shell::state().DataPath + QStringLiteral("Preview/tmp.htm#2006/05/03")});
    EXPECT_EQ(status.last(), QStringLiteral("Webページ表示中..."));
}

TEST_F(ContentsWindow, CloseAsksOnceAndStaysWhenTheSaveFails) {
    open();
    click(2006, 5, 3);
    editor->txtContents->setPlainText(QStringLiteral("x"));
    {
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("変更されています。保存しますか？"), Prompts::vbYes).expectMessage(kTitleMissing);
        // A Yes whose save fails keeps the window open and the text in it.
        EXPECT_FALSE(editor->close());
    }
    EXPECT_EQ(editor->txtContents->toPlainText(), QStringLiteral("x"));
    {
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("変更されています。保存しますか？"), Prompts::vbNo);
        // A No drops the edits and closes; the window goes back to showing no entry.
        EXPECT_TRUE(editor->close());
    }
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("日記作成"));
    EXPECT_FALSE(editor->ChangeYesNo);
    // With nothing changed, closing asks nothing, since no prompts are scripted here.
    EXPECT_TRUE(editor->close());
}

TEST_F(ContentsWindow, SecretKeyShowsItsMessage) {
    open();
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("ｷﾀ━━━━━━(ﾟ∀ﾟ)━━━━━━!!"), Prompts::vbOK, Prompts::vbInformation);
    // Ctrl+Alt+0 is checked both from the main keys and from the keypad.
    pressKey(editor->ComboWeather, Qt::Key_0, Qt::ControlModifier | Qt::AltModifier);
    pressKey(editor->ComboWeather, Qt::Key_0, Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier);
}

TEST_F(ContentsWindow, FailedGenreRebuildLeavesChangeTrackingOn) {
    tmp.writeText(QStringLiteral("data/Genre.csv"), QStringLiteral("一般\r\n旅行\r\n"));
    open();
    click(2006, 5, 3);
    // With the database file removed, rebuilding the genre list throws.
    QFile::remove(Shell::state().databasePath());
    EXPECT_THROW(editor->MakeGenretxt(), RuntimeError);
    // Loading must be reset even though the rebuild threw; if it stayed set, later edits would
    // mark no change, as the title edit below shows.
    EXPECT_FALSE(editor->Loading);
    // The genres read before the failure stay in the box.
    EXPECT_EQ(editor->ComboGenre->count(), 2);
    editor->txtTitle->setText(QStringLiteral("t"));
    EXPECT_TRUE(editor->ChangeYesNo);
}

// A genre is one line of the genre list: one pasted with a line break would
// split into other genres there and be appended again at every save, and the
// search could never choose it. The save is refused with a message and the
// edits stay.
TEST_F(ContentsWindow, AGenrePastedWithALineBreakIsRefused) {
    open();
    click(2006, 5, 3);
    // A copy of the list taken before the save, to show the save writes no part of it.
    const QByteArray listBefore = tmp.read(QStringLiteral("data/Genre.csv"));
    editor->txtTitle->setText(QStringLiteral("t"));
    QGuiApplication::clipboard()->setText(QStringLiteral("旅行\r\n食事"));
    editor->ComboGenre->lineEdit()->selectAll();
    // Pasting keeps the CRLF in the genre box, as the final check of currentText shows.
    editor->ComboGenre->lineEdit()->paste();
    {
        ScopedPrompts p;
        p->expectMessage(Prompts::kLineBreakRefused, Prompts::vbOK, Prompts::vbExclamation);
        EXPECT_FALSE(editor->Btn1Click_ToolBar());
    }
    // Neither the entry row nor the genre list is written.
    EXPECT_EQ(rows(kDay).size(), 0);
    EXPECT_EQ(tmp.read(QStringLiteral("data/Genre.csv")), listBefore);
    EXPECT_TRUE(editor->ChangeYesNo);
    EXPECT_EQ(editor->ComboGenre->currentText(), QStringLiteral("旅行\r\n食事"));
}

// A new genre that the genre list cannot take (here a full disk): the entry
// is saved, and the message says so, names the list and gives the reason,
// where it read "エラーが発生しました。速やかに作者に問い合わせて下さい。"
// with a reason in English, and then the system's English reason alone.
// The list stays as it was.
TEST_F(ContentsWindow, AGenreListThatCannotBeWrittenIsToldInTheProgramsWords) {
    const QString csv = Shell::state().DataPath + QStringLiteral("Genre.csv");
    // The disk bound for the save is the database size plus 512 KiB, enough for the entry itself.
    const qint64 allowed = QFileInfo(Shell::state().databasePath()).size() + 512 * 1024;
    // Longer than a file may grow: rewritten with one genre more, it cannot be.
    QString list = QStringLiteral("一般\r\n");
    while (list.size() < allowed) list += QString(50000, QLatin1Char('x')) + QStringLiteral("\r\n");
    // The list grows by 50002-character lines until it reaches the bound: for a bound of 600000
    // that is 12 lines, 4 + 12 × 50002 = 600028 characters, so a rewrite with one genre more
    // cannot fit.
    tmp.writeText(QStringLiteral("data/Genre.csv"), list);
    const QByteArray before = tmp.read(QStringLiteral("data/Genre.csv"));
    open();
    click(2006, 5, 3);
    editor->txtTitle->setText(QStringLiteral("t"));
    editor->ComboGenre->setCurrentText(QStringLiteral("旅行"));
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("日記は保存しましたが、ジャンル「旅行」をジャンルの一覧に加えられませんでした。\r\n"
                                    "ジャンルの一覧を書き込めませんでした。(") +
                         csv + QStringLiteral(")\r\nディスクに空きがありません。"),
                     Prompts::vbOK, Prompts::vbExclamation);
    // The save returns true because the entry went in; only the rewrite of the list failed.
    EXPECT_TRUE(onFullDisk([&] { return editor->Btn1Click_ToolBar(); }, long(allowed)));
    EXPECT_EQ(titles(kDay), QStringList{QStringLiteral("1:t")});
    EXPECT_FALSE(editor->ChangeYesNo);
    // The failed rewrite leaves the old list file byte for byte as it was.
    EXPECT_EQ(tmp.read(QStringLiteral("data/Genre.csv")), before);
}

}  // namespace
