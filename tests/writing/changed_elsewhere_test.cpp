#include "platform/prompts.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sqlite_shell.h"
#include "tests/writing/writing_fixture.h"
#include "writing/changed_elsewhere.h"
#include "writing/clipboard_import.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kDay = QStringLiteral("2006/05/03");
const QString kChanged = QStringLiteral("の1番目の日記は、読み込んだ後にほかの操作やプログラムで書き換えられています。");
const QString kOverwrite = QStringLiteral("2006/05/03は、すでに入力済みです。\r\n上書きしますか？");

class ChangedElsewhere : public WritingWindowTest {
protected:
    QString diary() { return Shell::state().databasePath(); }
    // Every row of the day as the sqlite3 shell prints it.
    QString stored() {
        return sqliteShell(diary(), QStringLiteral("SELECT Number, Title, Contents, Extend FROM Contents "
                                                   "WHERE Day = '2006/05/03' ORDER BY Number"));
    }
    // The open entry, as the editor shows it.
    QString shown() {
        return editor->ComboNumber->currentText() + QLatin1Char('|') + editor->txtTitle->text() + QLatin1Char('|') +
               editor->txtContents->toPlainText() + QLatin1Char('|') + editor->txtExtend->toPlainText();
    }
};

// An entry open in the editor, its continuation edited; the tagged import
// then writes its day's title and body, answered Yes. The save that follows
// wrote the old title and body back without a word when the entry had a
// PublishTime (any entry the editor saved once), and added a copy of the
// entry when it had none. It asks now, naming what was changed, and does
// what the answer says.
TEST_F(ChangedElsewhere, AnImportAgreedToIsNotUndoneByTheNextSave) {
    struct Case {
        const char* name;
        bool savedByEditor;
        int answer;
        bool saved;
        QString rows;
        QString editorShows;
    };
    const Case cases[] = {
        {"saved once, written over", true, Prompts::vbYes, true, "1|mine|my body|more", "1|mine|my body|more"},
        {"saved once, saved as new", true, Prompts::vbNo, true, "1|imported|imported body|\n2|mine|my body|more",
         "2|mine|my body|more"},
        {"saved once, kept theirs", true, Prompts::vbCancel, false, "1|imported|imported body|",
         "1|mine|my body|more"},
        {"never saved by the editor, saved as new", false, Prompts::vbNo, true,
         "1|imported|imported body|\n2|mine|my body|more", "2|mine|my body|more"},
        {"never saved by the editor, written over", false, Prompts::vbYes, true, "1|mine|my body|more",
         "1|mine|my body|more"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sqliteShell(diary(), QStringLiteral("DELETE FROM Contents"));
        if (c.savedByEditor) {
            click(2006, 5, 3);
            editor->txtTitle->setText(QStringLiteral("mine"));
            editor->txtContents->setPlainText(QStringLiteral("my body"));
            ASSERT_TRUE(editor->Btn1Click_ToolBar());
        } else {
            sqliteShell(diary(), QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) "
                                                "VALUES ('2006/05/03', 1, 'mine', 'my body')"));
            click(2006, 5, 3);
        }
        editor->txtExtend->setPlainText(QStringLiteral("more"));
        ASSERT_TRUE(editor->ChangeYesNo);
        {
            ScopedPrompts p;
            p->expectMessage(kOverwrite, Prompts::vbYes).expectMessage(QStringLiteral("読み込み完了!\r\n2006/05/03"));
            ASSERT_TRUE(ClipboardImport::importTagged(
                diary(), QStringLiteral("＜日付＞2006/05/03＜／日付＞＜タイトル＞imported＜／タイトル＞＜内容＞imported body＜／内容＞"),
                0));
        }
        {
            ScopedPrompts p;
            p->expectMessage(kDay + kChanged, c.answer,
                             Prompts::vbYesNoCancel | Prompts::vbExclamation | Prompts::vbDefaultButton2);
            EXPECT_EQ(editor->Btn1Click_ToolBar(), c.saved);
            ASSERT_EQ(p->shown.size(), 1);
            EXPECT_TRUE(p->shown[0].contains(QStringLiteral("書き換えられた項目：タイトル、内容\r\n")));
            EXPECT_TRUE(p->shown[0].contains(QStringLiteral("いま保存されているタイトル：imported\r\n")));
        }
        EXPECT_EQ(stored(), c.rows);
        EXPECT_EQ(shown(), c.editorShows);
        // Kept theirs: the edits wait in the editor, unsaved.
        EXPECT_EQ(editor->ChangeYesNo, !c.saved);
        if (c.saved) {
            // The editor's entry is what the row holds now: the next save asks nothing.
            editor->txtExtend->setPlainText(QStringLiteral("more again"));
            EXPECT_TRUE(editor->Btn1Click_ToolBar());
        }
        editor->ChangeYesNo = false;
    }
}

// Another program writes the title and the body of the open entry through
// its own connection while the editor shows it. Each way out of the entry
// that saves asks first: a No keeps their text and adds the edits as an
// entry of their own; a question closed unanswered (Cancel) writes nothing
// and keeps the editor on the entry with its edits, as a failed save does.
TEST_F(ChangedElsewhere, AnotherProgramsChangeIsAskedAboutOnEveryWayOut) {
    sqliteShell(diary(), QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, PublishTime) VALUES "
                                        "('2006/05/03', 1, 'mine', 'my body', '2006/05/01 00:00:00')"));
    open();
    click(2006, 5, 3);
    editor->txtContents->setPlainText(QStringLiteral("my body, edited 🍣"));
    sqliteShell(diary(), QStringLiteral("UPDATE Contents SET Title = 'their \"title\" & <b>', Contents = 'their ¥ body'"));
    const QString theirs = QStringLiteral("1|their \"title\" & <b>|their ¥ body|");

    {  // A day click's save question, then the change: nothing written, the editor stays.
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("保存しますか？"), Prompts::vbYes).expectMessage(kChanged, Prompts::vbCancel);
        click(2006, 5, 4);
    }
    EXPECT_EQ(stored(), theirs);
    EXPECT_EQ(Shell::state().EnterDay, kDay);
    EXPECT_EQ(shown(), QStringLiteral("1|mine|my body, edited 🍣|"));
    EXPECT_TRUE(editor->ChangeYesNo);
    EXPECT_EQ(status.last(), QStringLiteral("日記の保存を中止しました。"));

    {  // Closing the window alike: it stays open.
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("変更されています。保存しますか？"), Prompts::vbYes)
            .expectMessage(kChanged, Prompts::vbCancel);
        EXPECT_FALSE(editor->Form_Unload());
    }
    EXPECT_EQ(stored(), theirs);

    {  // The theirs changes again while the question is open: asked again
       // about what it holds then, never written over unseen.
        ScopedPrompts p;
        p->expectMessage(kChanged, Prompts::vbYes).expectMessage(kChanged, Prompts::vbNo);
        p->whilePrompting = [&, first = true](const QString&) mutable {
            if (first) sqliteShell(diary(), QStringLiteral("UPDATE Contents SET Title = 'theirs, later'"));
            first = false;
        };
        EXPECT_TRUE(editor->Btn1Click_ToolBar());
        ASSERT_EQ(p->shown.size(), 2);
        EXPECT_TRUE(p->shown[1].contains(QStringLiteral("いま保存されているタイトル：theirs, later")));
    }
    EXPECT_EQ(stored(), QStringLiteral("1|theirs, later|their ¥ body|\n2|mine|my body, edited 🍣|"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("2006/05/03分の日記[2/2]"));
    EXPECT_FALSE(editor->ChangeYesNo);
}

// Another client's statements run between the editor reading the entry and
// its save or Delete. Each row lists what the user answers (none: no question
// may come) and what the diary holds afterwards, every day.
TEST_F(ChangedElsewhere, WhatAnotherClientDidDecidesWhetherTheSaveAsks) {
    struct Case {
        const char* name;
        QString before;  // rows of the day, inserted in this order; the first one is opened
        QString theirs;  // what the other client runs while the editor holds the entry
        int answer;      // 0: no question
        QString after;
    };
    const QString twins = QStringLiteral("('2006/05/03', 1, 'mine', 'body'), ('2006/05/03', 1, 'mine', 'body')");
    const Case cases[] = {
        {"deleted there: the save stores the entry again", "('2006/05/03', 1, 'mine', 'body')",
         "DELETE FROM Contents", 0, "2006/05/03|1|mine|body|more"},
        {"renumbered there: the row keeps its number", "('2006/05/03', 1, 'mine', 'body')",
         "UPDATE Contents SET Number = 5", 0, "2006/05/03|5|mine|body|more"},
        {"a null title made empty", "('2006/05/03', 1, NULL, 'body')", "UPDATE Contents SET Title = ''", 0,
         "2006/05/03|1|mine|body|more"},
        {"the body stored as a blob of the same text", "('2006/05/03', 1, 'mine', 'b 🍣 ¥')",
         "UPDATE Contents SET Contents = CAST(Contents AS BLOB)", 0, "2006/05/03|1|mine|b 🍣 ¥|more"},
        {"changed and changed back", "('2006/05/03', 1, 'mine', 'body')",
         "UPDATE Contents SET Title = 'x'; UPDATE Contents SET Title = 'mine'", 0, "2006/05/03|1|mine|body|more"},
        {"moved to another day, kept there", "('2006/05/03', 1, 'mine', 'body')",
         "UPDATE Contents SET Day = '2006/05/04'", Prompts::vbCancel, "2006/05/04|1|mine|body|"},
        {"moved to another day, saved as new", "('2006/05/03', 1, 'mine', 'body')",
         "UPDATE Contents SET Day = '2006/05/04'", Prompts::vbNo,
         "2006/05/03|1|mine|body|more\n2006/05/04|1|mine|body|"},
        {"moved to another day, written over: back on its day", "('2006/05/03', 1, 'mine', 'body')",
         "UPDATE Contents SET Day = '2006/05/04'; INSERT INTO Contents (Day, Number, Title) VALUES ('2006/05/03', 1, 'new')",
         Prompts::vbYes, "2006/05/03|2|mine|body|more\n2006/05/03|1|new||"},
        {"of two rows under one number, the shown one deleted: stored again under the next",
         "('2006/05/03', 1, 'mine', 'body'), ('2006/05/03', 1, 'other', 'o')",
         "DELETE FROM Contents WHERE Title = 'mine'", 0, "2006/05/03|1|other|o|\n2006/05/03|2|mine|body|more"},
        {"one of twins changed, kept theirs", twins, "UPDATE Contents SET Title = 'theirs' WHERE rowid = (SELECT MIN(rowid) FROM Contents)",
         Prompts::vbCancel, "2006/05/03|1|theirs|body|\n2006/05/03|1|mine|body|"},
        {"one of twins changed, written over", twins, "UPDATE Contents SET Title = 'theirs' WHERE rowid = (SELECT MIN(rowid) FROM Contents)",
         Prompts::vbYes, "2006/05/03|1|mine|body|more\n2006/05/03|1|mine|body|"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sqliteShell(diary(), QStringLiteral("DELETE FROM Contents; INSERT INTO Contents (Day, Number, Title, Contents) VALUES ") + c.before);
        click(2006, 5, 3);
        editor->txtTitle->setText(QStringLiteral("mine"));
        editor->txtExtend->setPlainText(QStringLiteral("more"));
        sqliteShell(diary(), c.theirs);
        {
            ScopedPrompts p;
            if (c.answer) p->expectMessage(kChanged, c.answer);
            editor->Btn1Click_ToolBar();
        }
        EXPECT_EQ(sqliteShell(diary(), QStringLiteral("SELECT Day, Number, Title, Contents, Extend FROM Contents ORDER BY Day, rowid")), c.after);
        editor->ChangeYesNo = false;
    }
}

// Delete removes the entry the user saw, or nothing: never a twin of it
// while the entry itself holds what another client wrote, nor an entry that
// client moved to another day.
TEST_F(ChangedElsewhere, DeleteLeavesAnEntryChangedOrMovedElsewhere) {
    const struct {
        const char* name;
        QString theirs;
        QString after;
    } cases[] = {
        {"changed, with a twin", "UPDATE Contents SET Title = 'theirs' WHERE Number = 2",
         "2006/05/03|1|mine\n2006/05/03|2|theirs"},
        {"moved", "UPDATE Contents SET Day = '2006/05/04' WHERE Number = 2", "2006/05/03|1|mine\n2006/05/04|2|mine"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sqliteShell(diary(), QStringLiteral("DELETE FROM Contents; INSERT INTO Contents (Day, Number, Title, Contents) "
                                            "VALUES ('2006/05/03', 1, 'mine', 'body'), ('2006/05/03', 2, 'mine', 'body')"));
        click(2006, 5, 3);
        sqliteShell(diary(), c.theirs);
        {
            ScopedPrompts p;
            p->expectMessage(QStringLiteral("番目の日記を削除します。"), Prompts::vbYes)
                .expectMessage(QStringLiteral("削除を中止しました。"));
            calender->Btn_Delete_Click();
        }
        EXPECT_EQ(sqliteShell(diary(), QStringLiteral("SELECT Day, Number, Title FROM Contents ORDER BY Day, Number")),
                  c.after);
    }
}

// A day that holds 99 entries takes the edits as its hundredth.
TEST_F(ChangedElsewhere, SavedAsNewOnADayOfNinetyNineEntries) {
    QStringList values;
    for (int n = 1; n <= 99; ++n) values << QStringLiteral("('2006/05/03', %1, 't%1', 'b')").arg(n);
    sqliteShell(diary(), QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES ") + values.join(QLatin1Char(',')));
    open();
    click(2006, 5, 3);
    editor->txtExtend->setPlainText(QStringLiteral("more"));
    const QString title = editor->txtTitle->text();
    sqliteShell(diary(), QStringLiteral("UPDATE Contents SET Contents = 'theirs' WHERE Title = '%1'").arg(title));
    {
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("番目の日記は、読み込んだ後に"), Prompts::vbNo);
        EXPECT_TRUE(editor->Btn1Click_ToolBar());
    }
    EXPECT_EQ(sqliteShell(diary(), QStringLiteral("SELECT COUNT(*), MAX(Number), COUNT(DISTINCT Number) FROM Contents")),
              QStringLiteral("100|100|100"));
    EXPECT_EQ(sqliteShell(diary(), QStringLiteral("SELECT Title, Contents, Extend FROM Contents WHERE Number = 100")),
              title + QStringLiteral("|b|more"));
    EXPECT_EQ(editor->ComboNumber->currentText(), QStringLiteral("100"));
    EXPECT_FALSE(editor->ChangeYesNo);
}

}  // namespace

// The title the question names is cut short after a whole character: a
// surrogate pair, a flag or a letter and its mark at the cut stays whole, so
// that no broken character reaches the box.
TEST(ChangedElsewhereQuestion, ALongTitleIsCutAfterAWholeCharacter) {
    const QString head(59, QChar(u'題'));
    struct Case {
        const char* name;
        QString title, shown;
    };
    const Case cases[] = {
        {"short", QStringLiteral("〜¥−🍣\"<&\\"), QStringLiteral("〜¥−🍣\"<&\\")},
        {"a surrogate pair at the cut", head + QStringLiteral("🍣x"), head + QStringLiteral("🍣…")},
        {"a flag at the cut", head + QStringLiteral("🇯🇵🇯🇵"), head + QStringLiteral("🇯🇵…")},
        {"a letter and its mark at the cut", head + QStringLiteral("e\u0301x"), head + QStringLiteral("e\u0301…")},
        {"several lines", QStringLiteral("一行目🍣\r\n二行目"), QStringLiteral("一行目🍣")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entry read, now;
        read.title = QStringLiteral("old");
        now.title = c.title;
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("いま保存されているタイトル：") + c.shown + QStringLiteral("\r\n\r\n"),
                         Prompts::vbCancel);
        EXPECT_EQ(::ChangedElsewhere::ask(kDay, QStringLiteral("1"), read, now), ::ChangedElsewhere::Choice::KeepTheirs);
        EXPECT_TRUE(p->shown.join(QString()).isValidUtf16());
    }
}
