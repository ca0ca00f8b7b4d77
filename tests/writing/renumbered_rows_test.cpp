#include "platform/prompts.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sqlite_shell.h"
#include "tests/writing/writing_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

// Another program (the sqlite3 shell) gives the rows of Contents other
// rowids while an entry is open in the editor: VACUUM renumbers them, as the
// table has no INTEGER PRIMARY KEY, and REPLACE stores a row under a rowid it
// names. Another entry may then sit at the rowid the editor read its entry
// from; it is never written over nor deleted for that entry.

namespace {

QString diary() { return Shell::state().databasePath(); }
QString everyRow() {
    return sqliteShell(diary(), QStringLiteral("SELECT Day, Number, Title, Contents, Extend FROM Contents "
                                               "ORDER BY Day, Number, Extend"));
}

// Rows are inserted in the order given, so that the open entry's rowid is
// known. The diary's Contents has no index, as in a diary another tool wrote:
// VACUUM gives its rows new rowids then (with an index it keeps them).
const QString kInsert =
    QStringLiteral("DROP INDEX IF EXISTS ContentsDay; DELETE FROM Contents; "
                   "INSERT INTO Contents (Day, Number, Title, Contents, PublishTime) VALUES ");
// A row before the open entry's, whose deletion lets VACUUM move every later row down.
const QString kEarlier = QStringLiteral("('2006/05/01', 1, 'x', 'x', ''), ");
const QString kMineThenB =
    QStringLiteral("('2006/05/03', 1, 'mine', 'body', ''), ('2006/05/03', 2, 'b', 'their body', '')");
// Both saved in one second, as the editor saves two entries quickly.
const QString kSameSecond = QStringLiteral("('2006/05/03', 1, 'mine', 'body', '2006/05/02 10:00:00'), "
                                           "('2006/05/04', 1, 'b', 'their body', '2006/05/02 10:00:00')");
// The day's two entries exchange rowids and numbers, each stored again by REPLACE.
const QString kExchange = QStringLiteral(
    "CREATE TEMP TABLE c AS SELECT rowid AS r, * FROM Contents; "
    "REPLACE INTO Contents (rowid, Day, Number, Title, Contents, PublishTime) "
    "SELECT 3 - r, Day, 3 - Number, Title, Contents, PublishTime FROM c;");

class RenumberedRows : public WritingWindowTest {
protected:
    // The diary holds `rows` (inserted in this order), and entry 1 of
    // 2006/05/03, "mine", is open in the editor.
    void openMine(const QString& rows) {
        sqliteShell(diary(), kInsert + rows);
        click(2006, 5, 3);
        pickNumber(1);
        ASSERT_EQ(editor->txtTitle->text(), QStringLiteral("mine"));
    }
};

// Entry 1 of 2006/05/03 ("mine") is open, its continuation edited, when the
// other program runs its statements; the save then asks nothing and writes
// no other entry: the edits go to the entry, or are added as a new one when
// it cannot be told which row holds the entry.
TEST_F(RenumberedRows, ASaveNeverWritesOverTheEntryThatTookTheRowid) {
    const struct {
        const char* name;
        QString before;
        QString theirs;
        QString after;
    } cases[] = {
        {"moved to another day, the other entry renumbered into its place, vacuumed", kEarlier + kMineThenB,
         "DELETE FROM Contents WHERE Title = 'x'; UPDATE Contents SET Day = '2006/05/05' WHERE Title = 'mine'; "
         "UPDATE Contents SET Number = 1 WHERE Title = 'b'; VACUUM;",
         "2006/05/03|1|b|their body|\n2006/05/03|2|mine|body|more\n2006/05/05|1|mine|body|"},
        {"the day's two entries exchanging numbers, vacuumed", kEarlier + kMineThenB,
         "DELETE FROM Contents WHERE Title = 'x'; UPDATE Contents SET Number = 3 - Number; VACUUM;",
         "2006/05/03|1|b|their body|\n2006/05/03|2|mine|body|\n2006/05/03|3|mine|body|more"},
        {"the day's two entries exchanging rowids and numbers by REPLACE", kMineThenB, kExchange,
         "2006/05/03|1|b|their body|\n2006/05/03|2|mine|body|\n2006/05/03|3|mine|body|more"},
        {"an entry saved in the same second vacuumed into its rowid", kEarlier + kSameSecond,
         "DELETE FROM Contents WHERE Title = 'x'; VACUUM;",
         "2006/05/03|1|mine|body|more\n2006/05/04|1|b|their body|"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openMine(c.before);
        if (HasFatalFailure()) return;
        editor->txtExtend->setPlainText(QStringLiteral("more"));
        sqliteShell(diary(), c.theirs);
        {
            ScopedPrompts p;
            EXPECT_TRUE(editor->Btn1Click_ToolBar());
            EXPECT_TRUE(p->shown.isEmpty()) << p->shown.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(everyRow(), c.after);
        EXPECT_FALSE(editor->ChangeYesNo);
        // Saved again, the edits go to the row they were just stored in.
        editor->txtExtend->setPlainText(QStringLiteral("more!"));
        EXPECT_TRUE(editor->Btn1Click_ToolBar());
        EXPECT_EQ(everyRow(), QString(c.after).replace(QStringLiteral("|more"), QStringLiteral("|more!")));
        editor->ChangeYesNo = false;
    }
}

// Delete of entry 1 after the same statements deletes that entry or nothing.
TEST_F(RenumberedRows, DeleteNeverRemovesTheEntryThatTookTheRowid) {
    const QString refused = QStringLiteral("削除を中止しました。");
    const struct {
        const char* name;
        QString before;
        QString theirs;
        QString answer;  // the message after the question, empty for none
        QString after;
    } cases[] = {
        {"moved to another day, the other entry renumbered into its place, vacuumed", kEarlier + kMineThenB,
         "DELETE FROM Contents WHERE Title = 'x'; UPDATE Contents SET Day = '2006/05/05' WHERE Title = 'mine'; "
         "UPDATE Contents SET Number = 1 WHERE Title = 'b'; VACUUM;",
         refused, "2006/05/03|1|b|their body|\n2006/05/05|1|mine|body|"},
        {"the day's two entries exchanging numbers, vacuumed", kEarlier + kMineThenB,
         "DELETE FROM Contents WHERE Title = 'x'; UPDATE Contents SET Number = 3 - Number; VACUUM;", refused,
         "2006/05/03|1|b|their body|\n2006/05/03|2|mine|body|"},
        {"the day's two entries exchanging rowids and numbers by REPLACE", kMineThenB, kExchange, refused,
         "2006/05/03|1|b|their body|\n2006/05/03|2|mine|body|"},
        {"an entry saved in the same second vacuumed into its rowid", kEarlier + kSameSecond,
         "DELETE FROM Contents WHERE Title = 'x'; VACUUM;", QString(), "2006/05/04|1|b|their body|"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openMine(c.before);
        if (HasFatalFailure()) return;
        sqliteShell(diary(), c.theirs);
        {
            ScopedPrompts p;
            p->expectMessage(QStringLiteral("2006/05/03の1番目の日記を削除します。"), Prompts::vbYes);
            if (!c.answer.isEmpty()) p->expectMessage(c.answer);
            calender->Btn_Delete_Click();
        }
        EXPECT_EQ(everyRow(), c.after);
    }
}

}  // namespace
