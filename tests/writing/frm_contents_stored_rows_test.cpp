#include "platform/prompts.h"
#include "tests/support/scripted_prompts.h"
#include "tests/writing/contents_window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kChangedElsewhere = QStringLiteral("番目の日記は、読み込んだ後にほかの操作やプログラムで書き換えられています。");

// Text pasted from web pages and other programs carries no-break spaces and
// line separators; an edit elsewhere in the entry, an undo, or an entry
// started from a memo keeps each of them, and the characters that CP932
// holds one way only, exactly as stored.
TEST_F(ContentsWindow, EveryCharacterOfTheFieldsIsStoredAsItStood) {
    const QString odd = QStringLiteral("a\u00A0b\u2028c〜¥−🍣\tz\u3000");
    {
        Database db(Shell::state().databasePath());
        db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, Extend, Excerpt, Weather, Genre) "
                               "VALUES (?, 1, ?, ?, ?, ?, ?, ?)"),
                {kDay, QStringLiteral("題") + odd, odd + QStringLiteral("\r\n2"), QStringLiteral("x") + odd,
                 odd, QStringLiteral("🍣"), QStringLiteral("〜¥−🍣")});
    }
    open();
    click(2006, 5, 3);
    typeText(editor->txtContents, QStringLiteral("k"));
    editor->mnuUndo_Click();
    editor->txtTitle->setText(editor->txtTitle->text() + QStringLiteral("!"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    Database db(Shell::state().databasePath());
    const Recordset rs = db.query(
        QStringLiteral("SELECT Title, Contents, Extend, Excerpt, Weather, Genre FROM Contents WHERE Day = ?"), {kDay});
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.text(0, QStringLiteral("Title")), QStringLiteral("題") + odd + QStringLiteral("!"));
    EXPECT_EQ(rs.text(0, QStringLiteral("Contents")), odd + QStringLiteral("\r\n2"));
    EXPECT_EQ(rs.text(0, QStringLiteral("Extend")), QStringLiteral("x") + odd);
    EXPECT_EQ(rs.text(0, QStringLiteral("Excerpt")), odd);
    EXPECT_EQ(rs.text(0, QStringLiteral("Weather")), QStringLiteral("🍣"));
    EXPECT_EQ(rs.text(0, QStringLiteral("Genre")), QStringLiteral("〜¥−🍣"));
}

// Another program (the sqlite3 shell, a plug-in) changes the day while one of
// its entries is open here. The save writes the row the fields were read
// from, wherever that row's number now is; it never writes into a row that
// has taken the shown number meanwhile. An entry whose row is gone, and a new
// one whose number another row has taken, are added under a free number,
// which the number box then shows.
TEST_F(ContentsWindow, ASaveWritesTheRowTheEntryWasReadFrom) {
    const auto otherProgram = [this](const QString& script) {
        Database(Shell::state().databasePath()).execScript(script);
    };
    addRow(kDay, 1, QStringLiteral("a"));
    addRow(kDay, 2, QStringLiteral("b"));
    addRow(kDay, 3, QStringLiteral("c"));
    open();
    click(2006, 5, 3);

    // Entry 2 deleted there and the day numbered anew: c is now number 2.
    pickNumber(2);
    otherProgram(QStringLiteral("DELETE FROM Contents WHERE Number = 2; UPDATE Contents SET Number = 2 WHERE Number = 3;"));
    editor->txtTitle->setText(QStringLiteral("b edited"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    EXPECT_EQ(titles(kDay), (QStringList{"1:a", "2:c", "3:b edited"}));
    EXPECT_EQ(editor->ComboNumber->currentText(), QStringLiteral("3"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("2006/05/03分の日記[3/3]"));
    editor->txtTitle->setText(QStringLiteral("b again"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    EXPECT_EQ(titles(kDay), (QStringList{"1:a", "2:c", "3:b again"}));

    // The open entry renumbered there: its own row takes the edits.
    click(2006, 5, 3);
    otherProgram(QStringLiteral("DELETE FROM Contents WHERE Number = 1; UPDATE Contents SET Number = Number - 1;"));
    editor->txtTitle->setText(QStringLiteral("b moved"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    EXPECT_EQ(titles(kDay), (QStringList{"1:c", "2:b moved"}));

    // The open entry's text changed there: asked first, then written over in
    // that row.
    click(2006, 5, 3);
    otherProgram(QStringLiteral("UPDATE Contents SET Contents = 'theirs' WHERE Number = 2;"));
    editor->txtContents->setPlainText(QStringLiteral("mine"));
    {
        ScopedPrompts p;
        p->expectMessage(kChangedElsewhere, Prompts::vbYes);
        ASSERT_TRUE(editor->Btn1Click_ToolBar());
    }
    EXPECT_EQ(titles(kDay), (QStringList{"1:c", "2:b moved"}));
    EXPECT_EQ(rows(kDay).text(1, QStringLiteral("Contents")), QStringLiteral("mine"));

    // The table written anew there, every row under another rowid.
    click(2006, 5, 3);
    otherProgram(QStringLiteral("CREATE TEMP TABLE copied AS SELECT * FROM Contents ORDER BY Number DESC;"
                                "DELETE FROM Contents; INSERT INTO Contents SELECT * FROM copied;"));
    editor->txtTitle->setText(QStringLiteral("b kept"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    EXPECT_EQ(titles(kDay), (QStringList{"1:c", "2:b kept"}));

    // A new entry whose number an import takes before it is saved.
    calender->Btn_New_Click();
    ASSERT_EQ(editor->ComboNumber->currentText(), QStringLiteral("3"));
    otherProgram(QStringLiteral("INSERT INTO Contents (Day, Number, Title) VALUES ('2006/05/03', 3, 'imported');"));
    editor->txtTitle->setText(QStringLiteral("mine"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    EXPECT_EQ(titles(kDay), (QStringList{"1:c", "2:b kept", "3:imported", "4:mine"}));
    EXPECT_EQ(editor->ComboNumber->currentText(), QStringLiteral("4"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("2006/05/03分の日記[4/4]"));
}

// The open entry deleted by another path (the import-group deletion, another
// client) and its rowid taken at once by a new row of the day under the same
// number, as SQLite gives the highest rowid again: nothing tells that row
// from the entry changed there, so the save asks, and saved as a new entry
// the open entry is a row of its own beside the new row as it was stored.
TEST_F(ContentsWindow, ASaveLeavesANewRowThatTookTheRowidOfTheEntry) {
    addRow(kDay, 1, QStringLiteral("a"));
    addRow(kDay, 2, QStringLiteral("b"));
    open();
    click(2006, 5, 3);
    ASSERT_EQ(editor->txtTitle->text(), QStringLiteral("b"));
    const qint64 row = editor->shownEntry->row;
    Database(Shell::state().databasePath())
        .execScript(QStringLiteral("DELETE FROM Contents WHERE Title = 'b';"
                                   "INSERT INTO Contents (Day, Number, Title, Contents) "
                                   "VALUES ('2006/05/03', 2, 'theirs', 'their body');"));
    ASSERT_EQ(Database(Shell::state().databasePath())
                  .scalar(QStringLiteral("SELECT rowid FROM Contents WHERE Title = 'theirs'"))
                  .toLongLong(),
              row);
    editor->txtTitle->setText(QStringLiteral("b edited"));
    {
        ScopedPrompts p;
        p->expectMessage(kChangedElsewhere, Prompts::vbNo);
        ASSERT_TRUE(editor->Btn1Click_ToolBar());
    }
    EXPECT_EQ(titles(kDay), (QStringList{"1:a", "2:theirs", "3:b edited"}));
    EXPECT_EQ(rows(kDay).text(1, QStringLiteral("Contents")), QStringLiteral("their body"));
    EXPECT_EQ(editor->ComboNumber->currentText(), QStringLiteral("3"));

    // The entry saved again goes to the row it was just added as.
    editor->txtTitle->setText(QStringLiteral("b again"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    EXPECT_EQ(titles(kDay), (QStringList{"1:a", "2:theirs", "3:b again"}));

    // Nor does the calendar's deletion of the open entry remove such a row.
    Database(Shell::state().databasePath())
        .execScript(QStringLiteral("DELETE FROM Contents WHERE Title = 'b again';"
                                   "INSERT INTO Contents (Day, Number, Title) VALUES ('2006/05/03', 3, 'later');"));
    {
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("2006/05/03の3番目の日記を削除します。"), Prompts::vbYes)
            .expectMessage(QStringLiteral("削除を中止しました。"), Prompts::vbOK, Prompts::vbExclamation);
        calender->Btn_Delete_Click();
    }
    EXPECT_EQ(titles(kDay), (QStringList{"1:a", "2:theirs", "3:later"}));
}

// A body another program stored with bytes that are not UTF-8, and with bare
// line feeds, keeps its bytes when only the title is edited.
TEST_F(ContentsWindow, AnUneditedBodyWithUnreadableBytesIsKept) {
    {
        Database db(Shell::state().databasePath());
        db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES "
                               "('2006/05/03', 1, 't', CAST(X'82A00A82A2' AS TEXT))"));
    }
    open();
    click(2006, 5, 3);
    editor->txtTitle->setText(QStringLiteral("new"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    Database db(Shell::state().databasePath());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT hex(Contents) FROM Contents")).toString(), QStringLiteral("82A00A82A2"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Title FROM Contents")).toString(), QStringLiteral("new"));
}

// The fields show a paragraph separator (U+2029) that another program stored
// as a line end, and hand a line end back: a save for an edit of the title
// wrote CR LF over each such separator of the body, the continuation and the
// excerpt, though none of them was touched.
TEST_F(ContentsWindow, AnUneditedFieldKeepsItsParagraphSeparators) {
    const QString text = QStringLiteral("一\u2029二\r\n三\u2029");
    {
        Database db(Shell::state().databasePath());
        db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, Extend, Excerpt) "
                               "VALUES (?, 1, 't', ?, ?, ?)"),
                {kDay, text, QStringLiteral("x") + text, text + QStringLiteral("y")});
    }
    open();
    click(2006, 5, 3);
    editor->txtTitle->setText(QStringLiteral("new"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    const Recordset rs = Database(Shell::state().databasePath())
                             .query(QStringLiteral("SELECT Title, Contents, Extend, Excerpt FROM Contents"));
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.text(0, QStringLiteral("Title")), QStringLiteral("new"));
    EXPECT_EQ(rs.text(0, QStringLiteral("Contents")), text);
    EXPECT_EQ(rs.text(0, QStringLiteral("Extend")), QStringLiteral("x") + text);
    EXPECT_EQ(rs.text(0, QStringLiteral("Excerpt")), text + QStringLiteral("y"));
    // An edited field is stored as it shows: the separators are line ends there.
    typeText(editor->txtContents, QStringLiteral("k"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    EXPECT_EQ(Database(Shell::state().databasePath()).scalar(QStringLiteral("SELECT Contents FROM Contents")).toString(),
              QStringLiteral("k一\r\n二\r\n三\r\n"));
}

// A title or genre of more than 32767 characters, as another program may
// store one (a whole text brought in as its title): the boxes cut it there,
// and any save of the entry, for an edit of its body, stored the cut text
// over the whole one.
TEST_F(ContentsWindow, ALongTitleAndGenreAreShownAndStoredWhole) {
    const QString title = QString(40000, QChar(u'題')) + QStringLiteral("end");
    const QString genre = QString(33000, QChar(u'旅')) + QStringLiteral("end");
    {
        Database db(Shell::state().databasePath());
        db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, Genre) VALUES (?, 1, ?, 'body', ?)"),
                {kDay, title, genre});
    }
    // Lengths first: a failure then reads without the whole texts.
    const auto expectWhole = [](const QString& text, const QString& whole) {
        EXPECT_EQ(text.size(), whole.size());
        EXPECT_TRUE(text == whole);
    };
    open();
    click(2006, 5, 3);
    expectWhole(editor->txtTitle->text(), title);
    expectWhole(editor->ComboGenre->currentText(), genre);
    typeText(editor->txtContents, QStringLiteral("x"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    Database db(Shell::state().databasePath());
    expectWhole(db.scalar(QStringLiteral("SELECT Title FROM Contents")).toString(), title);
    expectWhole(db.scalar(QStringLiteral("SELECT Genre FROM Contents")).toString(), genre);
    // Typed past the old limit, a title keeps every character as well.
    editor->txtTitle->end(false);
    typeText(editor->txtTitle, QStringLiteral("z"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    expectWhole(db.scalar(QStringLiteral("SELECT Title FROM Contents")).toString(), title + QStringLiteral("z"));
}

}  // namespace
