#include "platform/field_text.h"
#include "platform/prompts.h"
#include "tests/support/broken_pairs.h"
#include "tests/support/scripted_prompts.h"
#include "tests/writing/contents_window_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolButton>
#include <functional>
#include <malloc.h>

namespace {

void select(QPlainTextEdit* field, int from, int to) {
    QTextCursor c = field->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    field->setTextCursor(c);
}

TEST_F(ContentsWindow, UndoAndRedoInEachField) {
    open();
    click(2006, 5, 3);
    editor->txtTitle->setText(QStringLiteral("t"));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    QPlainTextEdit* fields[] = {editor->txtContents, editor->txtExtend, editor->txtExcerpt};
    for (int tab = 0; tab < 3; ++tab) {
        editor->TabStrip1->setCurrentIndex(tab);
        QPlainTextEdit* f = fields[tab];
        typeText(f, QStringLiteral("abc"));
        editor->ChangeYesNo = false;
        // The title has nothing to do with it: commands follow the tab.
        editor->mnuUndo_Click();
        EXPECT_EQ(f->toPlainText(), QStringLiteral("ab"));
        EXPECT_EQ(f->textCursor().position(), 2);
        EXPECT_FALSE(f->textCursor().hasSelection());
        EXPECT_TRUE(editor->ChangeYesNo);
        pressKey(f, Qt::Key_Z, Qt::ControlModifier);
        editor->mnuUndo_Click();
        EXPECT_EQ(f->toPlainText(), QString());
        editor->mnuUndo_Click();
        EXPECT_EQ(f->toPlainText(), QString());
        for (int i = 0; i < 4; ++i) pressKey(f, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(f->toPlainText(), QStringLiteral("abc"));
        // Undo twice, type, undo: the text from before the two undos.
        editor->mnuUndo_Click();
        editor->mnuUndo_Click();
        typeText(f, QStringLiteral("X"));
        EXPECT_EQ(f->toPlainText(), QStringLiteral("aX"));
        editor->mnuUndo_Click();
        EXPECT_EQ(f->toPlainText(), QStringLiteral("abc")) << tab;
    }
    // Ctrl+Shift+Z is no undo; the other fields kept their text.
    EXPECT_EQ(editor->txtContents->toPlainText(), QStringLiteral("abc"));
    editor->InitUndoRedo();
    editor->mnuUndo_Click();
    editor->mnuRedo_Click();
    EXPECT_EQ(editor->txtExcerpt->toPlainText(), QStringLiteral("abc"));
}

TEST_F(ContentsWindow, EnterKeysInsertTags) {
    open();
    click(2006, 5, 3);
    QPlainTextEdit* f = editor->txtContents;
    typeText(f, QStringLiteral("a"));
    pressKey(f, Qt::Key_Return, Qt::ShiftModifier);
    pressKey(f, Qt::Key_Return, Qt::ControlModifier);
    pressKey(f, Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(f->toPlainText(), QStringLiteral("a<BR>\n<P></P>\n\n"));
    EXPECT_TRUE(editor->ChangeYesNo);
}

TEST_F(ContentsWindow, TagsAndLinksGoToTheSelectedTab) {
    tmp.writeText(QStringLiteral("rarav.ini"), QStringLiteral("[RaravEditer]\r\nP_TagAdd=class=x\r\n"));
    open();
    click(2006, 5, 3);
    editor->TabStrip1->setCurrentIndex(1);
    editor->txtExtend->setPlainText(QStringLiteral("abc"));
    select(editor->txtExtend, 0, 3);
    editor->ComboTag->setCurrentIndex(2);
    editor->cToolbar_ButtonClick(QStringLiteral("InsertTag"));
    EXPECT_EQ(editor->txtExtend->toPlainText(), QStringLiteral("<B>abc</B>"));
    EXPECT_EQ(editor->txtExtend->textCursor().position(), 10);
    EXPECT_FALSE(editor->txtExtend->textCursor().hasSelection());
    editor->InsertHtmlTag(1);
    EXPECT_EQ(editor->txtExtend->toPlainText(), QStringLiteral("<B>abc</B><P class=x></P>"));

    editor->txtExtend->clear();
    browserAddress = QStringLiteral("http://example.jp/a");
    editor->Btn2Click_ToolBar();
    editor->txtExtend->insertPlainText(QStringLiteral(" "));
    browserAddress.clear();
    editor->txtExtend->insertPlainText(QStringLiteral("txt"));
    select(editor->txtExtend, int(editor->txtExtend->toPlainText().size()) - 3, int(editor->txtExtend->toPlainText().size()));
    editor->Btn2Click_ToolBar();
    EXPECT_EQ(editor->txtExtend->toPlainText(),
              QStringLiteral("<A HREF=\"http://example.jp/a\"></A> <A HREF=\"\">txt</A>"));
    EXPECT_EQ(editor->txtContents->toPlainText(), QString());
}

// A line separator pasted from a web page is one character of the field:
// moving it by Cut and Paste keeps it, and no line end takes its place.
TEST_F(ContentsWindow, CutAndPasteMoveLineSeparatorsAsTheyAre) {
    open();
    click(2006, 5, 3);
    editor->txtContents->setPlainText(QStringLiteral("a\u2028b\u00A0c|"));
    select(editor->txtContents, 0, 5);
    editor->Cut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\u2028b\u00A0c"));
    select(editor->txtContents, 1, 1);
    editor->Paste();
    EXPECT_EQ(FieldText::of(editor->txtContents), QStringLiteral("|a\u2028b\u00A0c"));
}

// Half of an emoji pasted into a field goes to the clipboard as U+FFFD, by
// the menu's Copy and Cut and by the field's own keys alike: the clipboard's
// UTF-8 would give the other program a "?" in its place.
TEST_F(ContentsWindow, CopiedHalvesOfPairsReachTheClipboardAsReplacementCharacters) {
    open();
    click(2006, 5, 3);
    QClipboard* cb = QGuiApplication::clipboard();
    for (const BrokenPair& c : brokenPairs()) {
        QPlainTextEdit* f = editor->txtContents;
        const int end = int(c.text.size());
        const std::function<void()> copies[] = {
            [&] { editor->Copy(); },
            [&] { pressKey(f, Qt::Key_C, Qt::ControlModifier); },
            [&] { editor->Cut(); },
            [&] { pressKey(f, Qt::Key_X, Qt::ControlModifier); },
        };
        for (const auto& copy : copies) {
            f->setPlainText(c.text);
            select(f, 0, end);
            cb->clear();
            copy();
            EXPECT_EQ(cb->text(), c.kept) << c.what;
        }
        // Pasted back, the field holds what the clipboard gave.
        f->clear();
        editor->Paste();
        EXPECT_EQ(f->toPlainText(), c.kept) << c.what;
        for (const Qt::Key key : {Qt::Key_C, Qt::Key_X}) {
            editor->txtTitle->setText(c.text);
            editor->txtTitle->selectAll();
            cb->clear();
            pressKey(editor->txtTitle, key, Qt::ControlModifier);
            EXPECT_EQ(cb->text(), c.kept) << c.what;
        }
        EXPECT_EQ(editor->txtTitle->text(), QString()) << c.what;
    }
}

TEST_F(ContentsWindow, ClipboardCommandsOnEachTab) {
    open();
    click(2006, 5, 3);
    QClipboard* cb = QGuiApplication::clipboard();
    QPlainTextEdit* fields[] = {editor->txtContents, editor->txtExtend, editor->txtExcerpt};
    for (int tab = 0; tab < 3; ++tab) {
        editor->TabStrip1->setCurrentIndex(tab);
        QPlainTextEdit* f = fields[tab];
        f->setPlainText(QStringLiteral("hello world"));
        select(f, 6, 11);
        editor->Copy();
        EXPECT_EQ(cb->text(), QStringLiteral("world"));
        editor->Cut();
        EXPECT_EQ(f->toPlainText(), QStringLiteral("hello "));
        editor->Paste();
        EXPECT_EQ(f->toPlainText(), QStringLiteral("hello world"));

        cb->setText(QStringLiteral("xy"));
        select(f, 0, 5);
        editor->InsertFromCB_Text();
        EXPECT_EQ(f->toPlainText(), QStringLiteral("xyhello world"));
        EXPECT_FALSE(f->textCursor().hasSelection());
        select(f, 2, 7);
        editor->Paste();
        EXPECT_EQ(f->toPlainText(), QStringLiteral("xyxy world"));

        cb->setText(QStringLiteral("a\nb\n\nc"));
        f->clear();
        editor->InsertFromCB_Exchange();
        EXPECT_EQ(f->toPlainText(), QStringLiteral("<P>a<BR>\nb</P>\n<P>c</P>")) << tab;

        // No text on the clipboard: paste keeps the selection.
        cb->setImage(QImage(2, 2, QImage::Format_RGB32));
        f->setPlainText(QStringLiteral("keep"));
        select(f, 0, 4);
        editor->Paste();
        EXPECT_EQ(f->toPlainText(), QStringLiteral("keep"));
        // Copy with nothing selected empties the clipboard.
        select(f, 1, 1);
        editor->Copy();
        EXPECT_EQ(cb->text(), QString());
    }
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("クリップボードのデータが適切な形式ではありません。"), Prompts::vbOK,
                     Prompts::vbCritical);
    cb->clear();
    editor->InsertFromCB_Text();
    EXPECT_EQ(editor->txtExcerpt->toPlainText(), QStringLiteral("keep"));
}

TEST_F(ContentsWindow, FocusEnablesTheInsertCommands) {
    open();
    click(2006, 5, 3);
    editor->richField_GotFocus();
    EXPECT_FALSE(editor->toolbarButton(4)->isEnabled());
    editor->txtTitle->setText(QStringLiteral("t"));
    editor->toolbarButton(1)->setEnabled(false);
    editor->richField_GotFocus();
    for (int b : {1, 2, 4, 5, 6}) EXPECT_TRUE(editor->toolbarButton(b)->isEnabled()) << b;
    EXPECT_TRUE(editor->ComboTag->isEnabled());
    editor->txtTitle_GotFocus();
    EXPECT_FALSE(editor->toolbarButton(6)->isEnabled());
    EXPECT_FALSE(editor->ComboTag->isEnabled());
}

qint64 heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
}

// An entry of a few megabytes (a whole blog brought in by a plug-in): each
// keystroke kept another copy of the whole body for undo, so a paragraph
// typed into it took hundreds of megabytes and a longer session all the
// memory there was. Undo and redo still give back each text exactly.
TEST_F(ContentsWindow, TypingIntoALongEntryKeepsOnlyTheChanges) {
    QString body;
    for (int i = 0; body.size() < 2'000'000; ++i)
        body += QStringLiteral("%1行目の本文です。 no-break\u00a0space and more text to fill the line.\r\n").arg(i);
    addRow(kDay, 1, QStringLiteral("long"), body);
    open();
    click(2006, 5, 3);
    const QString shown = FieldText::of(editor->txtContents);
    QTextCursor c = editor->txtContents->textCursor();
    c.setPosition(1000);
    editor->txtContents->setTextCursor(c);

    const qint64 before = heapInUse();
    QString typed;
    for (int round = 0; round < 3; ++round) typed += QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    typeText(editor->txtContents, typed);
    EXPECT_LT(heapInUse() - before, 64 * 1024 * 1024);

    const auto withTyped = [&](qsizetype n) { return shown.left(1000) + typed.left(n) + shown.mid(1000); };
    for (int i = 0; i < 3; ++i) editor->mnuUndo_Click();
    EXPECT_EQ(FieldText::of(editor->txtContents), withTyped(typed.size() - 3));
    EXPECT_EQ(editor->txtContents->textCursor().position(), 1000 + typed.size() - 3);
    editor->mnuRedo_Click();
    EXPECT_EQ(FieldText::of(editor->txtContents), withTyped(typed.size() - 2));
    ASSERT_TRUE(editor->Btn1Click_ToolBar());
    EXPECT_EQ(rows(kDay).text(0, QStringLiteral("Contents")), Files::toCrLf(withTyped(typed.size() - 2)));
}

// The tag box keeps its narrow place beside the toolbar in a window of the
// designed width; its list shows every tag name whole, where it was as
// narrow as the box and cut "より強い強調 <STRONG>" to "より強い…ONG>".
TEST_F(ContentsWindow, TheTagListShowsEveryNameWhole) {
    open();
    editor->resize(4185 / 15, 400);
    editor->show();
    editor->ComboTag->setEnabled(true);
    editor->ComboTag->showPopup();
    QAbstractItemView* list = editor->ComboTag->view();
    ASSERT_TRUE(list->isVisible());
    int widest = 0;
    for (int i = 0; i < editor->ComboTag->count(); ++i) {
        const int needed = list->sizeHintForIndex(list->model()->index(i, 0)).width();
        widest = std::max(widest, needed);
        EXPECT_GE(list->viewport()->width(), needed) << editor->ComboTag->itemText(i).toStdString();
    }
    EXPECT_LT(editor->ComboTag->width(), widest);
    EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
    editor->ComboTag->hidePopup();
}

}  // namespace
