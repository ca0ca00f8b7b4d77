#include "platform/field_text.h"
#include "platform/profile.h"
#include "core/rarav_ini.h"
#include "tests/support/broken_pairs.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/full_disk.h"
#include "tests/support/hostile_names.h"
#include "tests/support/scripted_prompts.h"
#include "tests/writing/writing_fixture.h"
#include "writing/frm_html_make_font.h"
#include "writing/frm_html_make_hr.h"
#include "writing/frm_html_make_image.h"
#include "writing/frm_html_make_list.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TagDialogs : public WritingWindowTest {
protected:
    void SetUp() override {
        WritingWindowTest::SetUp();
        Shell::state().MyPath = tmp.path() + QStringLiteral("prog/");
        tmp.writeText(QStringLiteral("prog/colorname.csv"), QStringLiteral("red,#FF0000\nblue,#0000FF\n"));
        Shell::hooks().setEnabled = [this](bool on) { enabled << on; };
        open();
        click(2006, 5, 3);
        editor->txtTitle->setText(QStringLiteral("t"));
        editor->txtContents->setPlainText(QStringLiteral("one word two"));
        selectBody(4, 8);  // "word"
        editor->InitUndoRedo();
        editor->ChangeYesNo = false;
    }
    void TearDown() override {
        for (TagDialog* d : std::initializer_list<TagDialog*>{frmHTMLMakeList::current(), frmHTMLMakeHR::current(),
                                                              frmHTMLMakeFont::current()})
            if (d) d->Unload();
        frmHTMLMakeImage::unloadIfLoaded();
        WritingWindowTest::TearDown();
    }
    void selectBody(int from, int to) {
        QTextCursor c = editor->txtContents->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        editor->txtContents->setTextCursor(c);
    }
    QString body() const { return editor->txtContents->toPlainText(); }
    QList<bool> enabled;
};

TEST_F(TagDialogs, ListReplacesTheBodySelectionWhateverTabIsShown) {
    editor->TabStrip1->setCurrentIndex(1);
    editor->TabStrip1_Click();
    editor->InsertHtmlTag(14);
    frmHTMLMakeList* d = frmHTMLMakeList::current();
    ASSERT_TRUE(d);
    EXPECT_EQ(enabled, QList<bool>{false});
    EXPECT_FALSE(d->cmbOL->isEnabled());
    d->optTypeOL->click();
    EXPECT_TRUE(d->cmbOL->isEnabled());
    EXPECT_FALSE(d->cmbUL->isEnabled());
    d->cmbOL->setCurrentIndex(2);
    d->txtOLStart->setText(QStringLiteral("x"));
    {
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("ここには数値を入力してください。"));
        d->txtOLStart_LostFocus();
    }
    d->txtOLStart->setText(QStringLiteral("5"));
    d->txtListContents->setPlainText(QStringLiteral("a\nb\n"));
    d->Btn_OK->click();

    EXPECT_EQ(body(), QStringLiteral("one <OL TYPE='i' START='5'><li>a<li>b</OL> two"));
    EXPECT_FALSE(frmHTMLMakeList::current());
    EXPECT_EQ(enabled.last(), true);
    EXPECT_TRUE(editor->ChangeYesNo);
    editor->TabStrip1->setCurrentIndex(0);
    editor->TabStrip1_Click();
    editor->mnuUndo_Click();
    EXPECT_EQ(body(), QStringLiteral("one word two"));

    // Cancel inserts nothing; the next opening starts from the load state.
    frmHTMLMakeList::showDialog()->Btn_Cancel->click();
    EXPECT_EQ(body(), QStringLiteral("one word two"));
    EXPECT_EQ(enabled.last(), true);
    d = frmHTMLMakeList::showDialog();
    EXPECT_TRUE(d->optTypeUL->isChecked());
    EXPECT_EQ(d->cmbOL->currentText(), QStringLiteral("算用数字(1,2,3,...)"));
}

TEST_F(TagDialogs, RuleChecksItsWidthAndTakesColoursByNameOrDialog) {
    editor->InsertHtmlTag(13);
    frmHTMLMakeHR* d = frmHTMLMakeHR::current();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->cmbColor->count(), 2);
    EXPECT_FALSE(d->cmbAlign->isEnabled());
    {
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("数字を入力してください。"));
        d->txtWidth->clear();
        p->expectMessage(QStringLiteral("値の範囲は、0～100%でお願いします。"));
        d->txtWidth->setText(QStringLiteral("101"));
        d->txtWidth->setText(QStringLiteral("50"));
        EXPECT_TRUE(d->cmbAlign->isEnabled());

        d->cmbColor->setEditText(QStringLiteral("Red"));
        d->Btn_Color_Exchange->click();
        EXPECT_EQ(d->cmbColor->currentText(), QStringLiteral("#FF0000"));
        d->Btn_Color_Exchange->click();
        EXPECT_EQ(d->cmbColor->currentText(), QStringLiteral("red"));
        d->cmbColor->setEditText(QStringLiteral("nosuch"));
        d->Btn_Color_Exchange->click();
        d->Btn_GetColorDialog->click();  // an unknown name opens no dialog
        EXPECT_EQ(d->cmbColor->currentText(), QStringLiteral("nosuch"));
        d->cmbColor->setEditText(QStringLiteral("blue"));
        p->expectColor(-1);
        d->Btn_GetColorDialog->click();
        EXPECT_EQ(d->cmbColor->currentText(), QStringLiteral("blue"));
        p->expectColor(0x0080FF);
        d->Btn_GetColorDialog->click();
        EXPECT_EQ(d->cmbColor->currentText(), QStringLiteral("#FF8000"));

        // A size that is no number is pointed out; the dialog stays.
        d->txtSize->setText(QStringLiteral("thick"));
        p->expectMessage(QStringLiteral("数字を入力してください。"));
        d->Btn_OK->click();
        EXPECT_EQ(frmHTMLMakeHR::current(), d);
    }
    d->txtSize->setText(QStringLiteral("3"));
    d->cmbAlign->setCurrentIndex(0);
    d->chkNoshade->setChecked(true);
    d->Btn_OK->click();
    EXPECT_EQ(body(), QStringLiteral("one <HR Size=3 Width=50% Align='Left' NOSHADE Color='#FF8000'> two"));
    EXPECT_FALSE(frmHTMLMakeHR::current());
}

TEST_F(TagDialogs, FontWrapsTheSelection) {
    editor->InsertHtmlTag(12);
    frmHTMLMakeFont* d = frmHTMLMakeFont::current();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->cmbSize->count(), 7);
    EXPECT_EQ(d->cmbSize->currentText(), QString());
    d->optRelative->click();
    EXPECT_EQ(d->cmbSize->count(), 12);
    EXPECT_EQ(d->cmbSize->currentText(), QStringLiteral("+2"));
    d->optAbsolute->click();
    EXPECT_EQ(d->cmbSize->currentText(), QStringLiteral("4"));
    d->cmbColor->setEditText(QStringLiteral("#0000ff"));
    d->Btn_Color_Exchange->click();
    d->cmbFace->setEditText(QStringLiteral("Sans"));
    d->Btn_OK->click();
    EXPECT_EQ(body(), QStringLiteral("one <FONT Size=\"4\" Color=\"blue\" Face=\"Sans\">word</FONT> two"));

    // Nothing chosen and nothing selected: an empty pair at the caret.
    selectBody(3, 3);
    frmHTMLMakeFont::showDialog()->Btn_OK->click();
    EXPECT_TRUE(body().startsWith(QStringLiteral("one<FONT></FONT> <FONT")));
}

// Text pasted from web pages carries no-break spaces and line separators:
// the body keeps each of them through the font, list and picture dialogs, as
// it does through the editor's own tags. A line separator typed or pasted
// into the list box begins an item, as every line the box shows does.
TEST_F(TagDialogs, DialogsKeepNoBreakSpacesAndLineSeparators) {
    const auto stored = [this] { return FieldText::of(editor->txtContents); };
    editor->txtContents->setPlainText(QStringLiteral("a\u00A0b\u2028c"));
    selectBody(0, 5);
    editor->InsertHtmlTag(2);
    EXPECT_EQ(stored(), QStringLiteral("<B>a\u00A0b\u2028c</B>"));

    selectBody(3, 8);
    frmHTMLMakeFont* font = frmHTMLMakeFont::showDialog();
    font->cmbSize->setCurrentText(QStringLiteral("2"));
    font->Btn_OK->click();
    EXPECT_EQ(stored(), QStringLiteral("<B><FONT Size=\"2\">a\u00A0b\u2028c</FONT></B>"));

    editor->txtContents->setPlainText(QStringLiteral("|"));
    selectBody(1, 1);
    frmHTMLMakeList* list = frmHTMLMakeList::showDialog();
    list->txtListContents->setPlainText(QStringLiteral("東京\u00A0タワー\u2028〜¥−🍣"));
    list->Btn_OK->click();
    EXPECT_EQ(stored(), QStringLiteral("|<UL TYPE='disc'><li>東京\u00A0タワー<li>〜¥−🍣</UL>"));

    editor->txtContents->setPlainText(QString());
    frmHTMLMakeImage* image = frmHTMLMakeImage::showDialog();
    image->chk_Resist->setChecked(false);
    image->txt_TagSRC->setText(QStringLiteral("./RaravParts/x.png"));
    image->chk_TagAlt->setChecked(true);
    image->txt_TagAlt->setText(QStringLiteral("猫\u00A0🍣"));
    image->Btn_OK->click();
    EXPECT_EQ(stored(), QStringLiteral("<IMG SRC=\"./RaravParts/x.png\" alt=\"猫\u00A0🍣\">"));
}

// Half of an emoji pasted into a dialog's one-line or multi-line box goes
// to the clipboard as U+FFFD by the box's own keys and its menu's Copy and
// Cut, as from the editor: Qt's own copy would give other programs a "?",
// a character the user may well have typed.
TEST_F(TagDialogs, DialogBoxesGiveTheClipboardNoQuestionMarkForHalfAPair) {
    frmHTMLMakeList* list = frmHTMLMakeList::showDialog();
    list->optTypeOL->click();  // the start number's box is open to keys
    QClipboard* cb = QGuiApplication::clipboard();
    // Qt names the one-line box's menu items by their words alone.
    const auto fromMenu = [](QWidget* box, const char* name) {
        std::unique_ptr<QMenu> menu(box->inherits("QLineEdit") ? static_cast<QLineEdit*>(box)->createStandardContextMenu()
                                                               : static_cast<QPlainTextEdit*>(box)->createStandardContextMenu());
        for (QAction* a : menu->actions())
            if (a->text().section(QLatin1Char('\t'), 0, 0) == QLatin1String(name)) a->trigger();
    };
    for (const BrokenPair& c : brokenPairs()) {
        for (QWidget* box : {static_cast<QWidget*>(list->txtOLStart), static_cast<QWidget*>(list->txtListContents)}) {
            const std::function<void()> copies[] = {
                [&] { pressKey(box, Qt::Key_C, Qt::ControlModifier); },
                [&] { pressKey(box, Qt::Key_X, Qt::ControlModifier); },
                [&] { fromMenu(box, "&Copy"); },
                [&] { fromMenu(box, "Cu&t"); },
            };
            for (const auto& copy : copies) {
                if (auto* line = qobject_cast<QLineEdit*>(box)) {
                    line->setText(c.text);
                    line->selectAll();
                } else {
                    auto* field = static_cast<QPlainTextEdit*>(box);
                    field->setPlainText(c.text);
                    field->selectAll();
                }
                cb->clear();
                copy();
                EXPECT_EQ(cb->text(), c.kept) << c.what << " " << box->metaObject()->className();
                const QByteArray bytes = cb->mimeData() ? cb->mimeData()->data(QStringLiteral("text/plain")) : QByteArray();
                expectNoInventedQuestionMark(c, bytes);
                EXPECT_EQ(QString::fromUtf8(bytes), c.kept) << c.what;
            }
        }
    }
    // Whole text is left as it is.
    list->txtListContents->setPlainText(QStringLiteral("〜¥−🍣 \\"));
    list->txtListContents->selectAll();
    pressKey(list->txtListContents, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(cb->text(), QStringLiteral("〜¥−🍣 \\"));
}

class ImageDialog : public TagDialogs {
protected:
    QString picture(const QString& name, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = tmp.file(QStringLiteral("pics/") + name);
        Files::makeFolder(tmp.file(QStringLiteral("pics/")));
        EXPECT_TRUE(image.save(path));
        return path;
    }
    frmHTMLMakeImage* openDialog() {
        editor->Btn3Click_ToolBar();
        return frmHTMLMakeImage::current();
    }
};

TEST_F(ImageDialog, AutomaticNamePreviewAndRegistration) {
    Database(Shell::state().databasePath())
        .exec(QStringLiteral("INSERT INTO FileDB (FileName, Day, Number) VALUES ('dimage20060503_07.png', "
                             "'2006/05/03', 2)"));
    const QString path = picture(QStringLiteral("wide.png"), 400, 200);
    frmHTMLMakeImage* d = openDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->txt_InsertTag->toPlainText(), QStringLiteral("<IMG SRC=\"\">"));

    d->chk_AutoFileName->setChecked(true);  // no picture yet: renaming on, no name
    EXPECT_TRUE(d->chk_FileRename->isChecked());
    EXPECT_EQ(d->txt_RenamedFileName->text(), QString());
    EXPECT_FALSE(d->txt_RenamedFileName->isEnabled());

    ScopedPrompts p;
    p->expectOpenFile(path);
    d->Btn_Open->click();
    EXPECT_EQ(d->txt_RenamedFileName->text(), QStringLiteral("dimage20060503_08.png"));
    EXPECT_EQ(d->lbl_Preview->text(), QStringLiteral("プレビュー[42%]"));
    EXPECT_EQ(d->lbl_Size->text(), QStringLiteral("Size : 400 x 200"));
    const QImage shown = d->Pic_Preview->pixmap().toImage();
    EXPECT_EQ(shown.pixelColor(80, 83), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(80, 84), QColor(Qt::white));
    d->chk_TagWidth->setChecked(true);
    d->chk_TagAlt->setChecked(true);
    d->txt_TagAlt->setText(QStringLiteral("cat"));
    d->chk_TagBorder->setChecked(true);
    d->txt_TagBorder->setValue(2);
    const QString tag =
        QStringLiteral("<IMG SRC=\"./RaravParts/dimage20060503_08.png\" width=\"400\" border=\"2\" alt=\"cat\">");
    EXPECT_EQ(d->txt_InsertTag->toPlainText(), tag);
    d->Btn_OK->click();

    EXPECT_EQ(body(), QStringLiteral("one ") + tag + QStringLiteral("word two"));
    EXPECT_TRUE(editor->ChangeYesNo);
    EXPECT_TRUE(Files::exists(Shell::state().DataPath + QStringLiteral("RaravParts/dimage20060503_08.png")));
    Database db(Shell::state().databasePath());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Number FROM FileDB WHERE FileName = ? AND Day = ?"),
                        {QStringLiteral("dimage20060503_08.png"), QStringLiteral("2006/05/03")})
                  .toInt(),
              1);
    EXPECT_FALSE(frmHTMLMakeImage::current());
}

TEST_F(ImageDialog, RenamingOffAndOkWithoutRegistering) {
    RaravIni::write(Shell::state().RaravIniFile, RaravIni::AddDivText, QStringLiteral("align=\"center\""));
    const QString path = picture(QStringLiteral("tall.png"), 100, 100);
    frmHTMLMakeImage* d = openDialog();
    EXPECT_EQ(d->txt_AddDiv->text(), QStringLiteral("align=\"center\""));
    {
        ScopedPrompts p;
        p->expectOpenFile(tmp.file(QStringLiteral("pics/missing.png")));
        p->expectMessage(QStringLiteral("イメージファイルのパスが不正です。"));
        d->Btn_Open->click();
        EXPECT_EQ(d->txt_TagSRC->text(), QStringLiteral("./RaravParts/missing.png"));
        p->expectOpenFile(path);
        d->Btn_Open->click();
        EXPECT_EQ(d->lbl_Preview->text(), QStringLiteral("プレビュー[167%]"));
    }
    d->chk_FileRename->setChecked(true);
    d->txt_RenamedFileName->setText(QStringLiteral("new.png"));
    EXPECT_EQ(d->txt_TagSRC->text(), QStringLiteral("./RaravParts/new.png"));
    d->chk_FileRename->setChecked(false);
    EXPECT_EQ(d->txt_TagSRC->text(), QStringLiteral("./RaravParts/tall.png"));

    d->chk_AddDiv->setChecked(true);
    d->chk_TagOther->setChecked(true);
    d->txt_TagOther->setText(QStringLiteral("class=\"p\""));
    d->chk_Resist->setChecked(false);
    d->Btn_OK->click();
    EXPECT_EQ(body(), QStringLiteral("one <div align=\"center\"><IMG SRC=\"./RaravParts/tall.png\" class=\"p\"></div>word two"));
    EXPECT_FALSE(Files::exists(Shell::state().DataPath + QStringLiteral("RaravParts/tall.png")));
    EXPECT_EQ(RaravIni::read(Shell::state().RaravIniFile, RaravIni::TagOtherText), QStringLiteral("class=\"p\""));
}

// The attribute texts OK remembers are one line each in rarav.ini: one with a
// pasted line break is refused before the tag goes in, with the dialog still
// open to mend it; a file that cannot take them says so once the tag is in.
TEST_F(ImageDialog, AttributeTextsThatCannotBeRememberedAreToldAbout) {
    frmHTMLMakeImage* d = openDialog();
    ASSERT_TRUE(d);
    d->chk_Resist->setChecked(false);
    d->chk_TagOther->setChecked(true);
    const QString iniBefore = QString::fromLatin1(tmp.read(QStringLiteral("rarav.ini")).toHex());
    for (QLineEdit* box : {d->txt_AddDiv, d->txt_TagOther}) {
        box->setText(QStringLiteral("class=\"a\"\r\nid=\"b\""));
        ScopedPrompts p;
        p->expectMessage(Prompts::kLineBreakRefused, Prompts::vbOK, Prompts::vbExclamation);
        d->Btn_OK->click();
        EXPECT_EQ(frmHTMLMakeImage::current(), d);
        EXPECT_EQ(body(), QStringLiteral("one word two"));
        EXPECT_EQ(QString::fromLatin1(tmp.read(QStringLiteral("rarav.ini")).toHex()), iniBefore);
        box->setText(QStringLiteral("class=\"a\""));
    }

    QFile::remove(Shell::state().RaravIniFile);
    QDir().mkpath(Shell::state().RaravIniFile);  // a folder where the file is to be written
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("設定ファイルを保存できませんでした。"), Prompts::vbOK, Prompts::vbExclamation);
    d->Btn_OK->click();
    EXPECT_EQ(body(), QStringLiteral("one <IMG SRC=\"\" class=\"a\">word two"));
    EXPECT_FALSE(frmHTMLMakeImage::current());
}

// OK remembers the two attribute texts in one write, and only the one the
// user changed: a write failing part-way (a full disk) leaves both as they
// were, where the first had been stored alone; a text another program stored
// while the dialog was open stays.
TEST_F(ImageDialog, TheAttributeTextsAreRememberedTogetherAndOnlyWhereChanged) {
    const QString ini = Shell::state().RaravIniFile;
    const QString odd = QStringLiteral("〜¥−🍣 \"<&\\");
    RaravIni::Changes().set(RaravIni::AddDivText, "ab").set(RaravIni::TagOtherText, "cd").write(ini);
    const QByteArray before = tmp.read(QStringLiteral("rarav.ini"));
    {
        frmHTMLMakeImage* d = openDialog();
        ASSERT_TRUE(d);
        d->chk_Resist->setChecked(false);
        d->txt_AddDiv->setText(QStringLiteral("xy"));  // keeps the file's size
        d->txt_TagOther->setText(QStringLiteral("class=\"") + odd + QStringLiteral("\""));
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("設定ファイルを保存できませんでした。"), Prompts::vbOK, Prompts::vbExclamation);
        onFullDisk([&] {
            d->Btn_OK->click();
            return true;
        }, before.size());
        EXPECT_TRUE(p->allAnswered());
        EXPECT_EQ(tmp.read(QStringLiteral("rarav.ini")), before);
    }
    editor->txtContents->setPlainText(QStringLiteral("one word two"));
    frmHTMLMakeImage* d = openDialog();
    ASSERT_TRUE(d);
    d->chk_Resist->setChecked(false);
    Profile::writeString(ini, "ImageTag", "TagOtherText", QStringLiteral("id=\"theirs\""));
    d->txt_AddDiv->setText(QStringLiteral("title=\"") + odd + QStringLiteral("\""));
    d->Btn_OK->click();
    EXPECT_FALSE(frmHTMLMakeImage::current());
    EXPECT_EQ(RaravIni::read(ini, RaravIni::AddDivText), QStringLiteral("title=\"") + odd + QStringLiteral("\""));
    EXPECT_EQ(RaravIni::read(ini, RaravIni::TagOtherText), QStringLiteral("id=\"theirs\""));
}

// The entry deleted from the calendar while the dialog stands open: OK puts
// nothing into the emptied editor, marks nothing changed and registers no
// picture, so the next date click asks nothing.
TEST_F(ImageDialog, OkAfterTheEntryWasDeletedLeavesTheEmptyEditorAlone) {
    const QString path = picture(QStringLiteral("sky.png"), 10, 10);
    editor->Btn1Click_ToolBar();
    frmHTMLMakeImage* d = openDialog();
    ScopedPrompts p;
    p->expectOpenFile(path);
    d->Btn_Open->click();
    p->expectMessage(QStringLiteral("番目の日記を削除します。"), Prompts::vbYes, Prompts::vbYesNo);
    calender->Btn_Delete_Click();
    ASSERT_FALSE(editor->txtContents->isEnabled());
    d->Btn_OK->click();
    EXPECT_EQ(body(), QString());
    EXPECT_FALSE(editor->ChangeYesNo);
    EXPECT_FALSE(Files::exists(Shell::state().DataPath + QStringLiteral("RaravParts/sky.png")));
    click(2006, 5, 4);  // no question to save
}

}  // namespace

namespace {

// A renamed file that would leave the parts folder, or make folders in it, is
// refused before anything happens: the tag stays out of the body, the dialog
// stays open for a better name, and every file (database included) is as it was.
TEST_F(ImageDialog, RenamesOutsideThePartsFolderAreRefusedAndChangeNothing) {
    const QString path = picture(QStringLiteral("cat.png"), 10, 10);
    Files::makeFolder(Shell::state().DataPath + QStringLiteral("RaravParts/"));
    frmHTMLMakeImage* d = openDialog();
    ASSERT_TRUE(d);
    {
        ScopedPrompts p;
        p->expectOpenFile(path);
        d->Btn_Open->click();
    }
    d->chk_Resist->setChecked(true);
    d->chk_FileRename->setChecked(true);
    Database(Shell::state().databasePath())
        .exec(QStringLiteral("INSERT INTO FileDB (FileName, Day, Number) VALUES ('Cat.png', '2006/05/01', 1)"));
    const auto before = folderSnapshot(tmp.path());
    const QString unusable = QStringLiteral("はファイル名に使えません。");
    const QString misread = QStringLiteral("はページやサーバーで使えない文字（/）");
    // A name the server cannot be sent is refused here too: once the tag was
    // in the body, the registration refused it and the page showed no picture.
    const QString unsendable = QStringLiteral("はサーバーに送れない文字");
    const std::pair<const char*, QString> cases[] = {
        {"../../rarav.mdb", misread}, {"../x.png", misread}, {"sub/x.png", misread},
        {"..", unusable},              {"", QStringLiteral("ファイル名が空です。")},
        {"猫〜.png", unsendable},      {"🍣.png", unsendable},
        // One on the server with a registered picture, which it would replace.
        {"CAT.png", QStringLiteral("登録済みの「Cat.png」と大文字・小文字だけが違います")},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        d->txt_RenamedFileName->setText(QString::fromUtf8(name));
        ScopedPrompts p;
        p->expectMessage(message);
        d->Btn_OK->click();
        EXPECT_EQ(frmHTMLMakeImage::current(), d);
        EXPECT_EQ(body(), QStringLiteral("one word two"));
        EXPECT_FALSE(editor->ChangeYesNo);
        EXPECT_EQ(folderSnapshot(tmp.path()), before);
    }

    // The picture's own name, when it is not renamed, is checked alike.
    const QString sushi = picture(QStringLiteral("寿司🍣.png"), 10, 10);
    {
        ScopedPrompts p;
        p->expectOpenFile(sushi);
        d->Btn_Open->click();
        d->chk_FileRename->setChecked(false);
        const auto withSushi = folderSnapshot(tmp.path());
        p->expectMessage(unsendable);
        d->Btn_OK->click();
        EXPECT_EQ(frmHTMLMakeImage::current(), d);
        EXPECT_EQ(body(), QStringLiteral("one word two"));
        EXPECT_EQ(folderSnapshot(tmp.path()), withSushi);
    }

    // Corrected, the same dialog registers the picture.
    d->chk_FileRename->setChecked(true);
    d->txt_RenamedFileName->setText(QStringLiteral("x.png"));
    d->Btn_OK->click();
    EXPECT_TRUE(Files::exists(Shell::state().DataPath + QStringLiteral("RaravParts/x.png")));
    EXPECT_FALSE(frmHTMLMakeImage::current());
}

// A diary that refuses the registration (here a trigger another client
// left) is told in the program's words with the diary's path, not SQLite's;
// the tag is in the body and the dialog closes as after any failed copy.
TEST_F(ImageDialog, ARefusedRegistrationIsToldInTheProgramsWords) {
    const QString cat = picture(QStringLiteral("cat.png"), 4, 4);
    Files::makeFolder(Shell::state().DataPath + QStringLiteral("RaravParts/"));
    const QString db = Shell::state().databasePath();
    Database(db).exec(QStringLiteral(
        "CREATE TRIGGER no_insert BEFORE INSERT ON FileDB BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    frmHTMLMakeImage* d = openDialog();
    ASSERT_TRUE(d);
    d->chk_Resist->setChecked(true);
    d->chk_FileRename->setChecked(false);
    d->txt_FilePath->setText(cat);
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("画像ファイルの登録に失敗しました。\r\n日記のデータベース（rarav.mdb）のトリガーが変更を拒んだため、"
                                    "登録できません。\r\nrefused\r\n") + db,
                     Prompts::vbOK, Prompts::vbCritical);
    d->Btn_OK->click();
    EXPECT_FALSE(p->shown.join(QString()).contains(QStringLiteral("SQL")));
    EXPECT_TRUE(body().contains(QStringLiteral("cat.png")));
}

// Every hostile name, typed as the new name or the picture's own, with the
// registration on or off (the tag names the picture either way): refused
// naming what is wrong, the body, the dialog and every file as they were; or
// put into the tag whole and registered under that name inside the parts
// folder.
TEST_F(ImageDialog, HostileNamesAreRefusedOrPutIntoTheTagWhole) {
    QMap<QString, QString> pictures;
    for (const HostileName& h : hostileNames())
        if (h.canBeAFile() && !h.kept()) pictures.insert(h.name, tmp.write(QStringLiteral("pics/") + h.name, "png"));
    const QString cat = picture(QStringLiteral("cat.png"), 4, 4);
    Files::makeFolder(Shell::state().DataPath + QStringLiteral("RaravParts/"));
    const auto before = folderSnapshot(tmp.path());
    for (const HostileName& h : hostileNames()) {
        if (h.kept()) continue;
        SCOPED_TRACE(h.name.toStdString());
        for (const bool own : {false, true}) {
            if (own && !pictures.contains(h.name)) continue;
            for (const bool registering : {true, false}) {
                frmHTMLMakeImage* d = openDialog();
                ASSERT_TRUE(d);
                d->chk_Resist->setChecked(registering);
                d->txt_FilePath->setText(own ? pictures.value(h.name) : cat);
                d->chk_FileRename->setChecked(!own);
                if (!own) d->txt_RenamedFileName->setText(h.name);
                ScopedPrompts p;
                p->expectMessage(h.named.first(), Prompts::vbOK, Prompts::vbExclamation);
                d->Btn_OK->click();
                expectRefusalNames(h, p->shown.last());
                EXPECT_EQ(frmHTMLMakeImage::current(), d);
                EXPECT_EQ(body(), QStringLiteral("one word two"));
                EXPECT_FALSE(editor->ChangeYesNo);
                EXPECT_EQ(folderSnapshot(tmp.path()), before);
            }
        }
    }
    frmHTMLMakeImage::unloadIfLoaded();
    for (const HostileName& h : hostileNames()) {
        if (!h.kept()) continue;
        SCOPED_TRACE(h.name.toStdString());
        frmHTMLMakeImage* d = openDialog();
        d->txt_FilePath->setText(cat);
        d->chk_FileRename->setChecked(true);
        d->txt_RenamedFileName->setText(h.name);
        d->Btn_OK->click();
        EXPECT_TRUE(body().contains(QStringLiteral("<IMG SRC=\"./RaravParts/") + h.name + QStringLiteral("\">")))
            << body().toStdString();
        EXPECT_TRUE(Files::exists(Shell::state().DataPath + QStringLiteral("RaravParts/") + h.name));
    }
}

// Answers every picture dialog with one path and every message with OK,
// keeping what was shown: a picture swapped meanwhile may show either
// answer, and the dialog must give one at once.
struct AnyAnswer : ScriptedPrompter {
    QString picture;
    int message(const QString& prompt, int, const QString&) override {
        shown << prompt;
        return Prompts::vbOK;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return picture; }
};

// Another program swaps a FIFO in for the picture, back and forth, while the
// user opens it: the preview never waits for a writer that will not come.
// A second thread plays that writer only so that a reader that waited is
// freed, finds nothing and says so, instead of hanging the test.
TEST_F(ImageDialog, APictureSwappedForAFifoNeverHoldsThePreview) {
    const QString real = picture(QStringLiteral("real 〜¥−🍣.png"), 8, 8);
    const QByteArray fifo = QFile::encodeName(tmp.file(QStringLiteral("pics/fifo.png")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QByteArray shown = QFile::encodeName(tmp.file(QStringLiteral("pics/shown \"<&\\.png")));
    const QByteArray toReal = QFile::encodeName(tmp.file(QStringLiteral("pics/to real")));
    const QByteArray toFifo = QFile::encodeName(tmp.file(QStringLiteral("pics/to fifo")));
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), shown.constData()), 0);

    std::atomic<bool> done{false};
    QThread* swapper = QThread::create([&] {
        for (bool toTheFifo = true; !done; toTheFifo = !toTheFifo) {
            const QByteArray& link = toTheFifo ? toFifo : toReal;
            ::unlink(link.constData());
            if (::symlink(toTheFifo ? fifo.constData() : QFile::encodeName(real).constData(), link.constData()) == 0)
                ::rename(link.constData(), shown.constData());
        }
    });
    QThread* writer = QThread::create([&] {
        while (!done) {
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            QThread::yieldCurrentThread();
        }
    });
    swapper->start();
    writer->start();

    frmHTMLMakeImage* d = openDialog();
    ASSERT_TRUE(d);
    auto* answers = new AnyAnswer;
    answers->picture = QFile::decodeName(shown);
    auto previous = Prompts::install(std::unique_ptr<Prompts::Prompter>(answers));
    for (int i = 0; i < 300; ++i) d->Btn_Open->click();
    const QStringList messages = answers->shown;
    Prompts::install(std::move(previous));
    done = true;
    swapper->wait();
    writer->wait();
    delete swapper;
    delete writer;

    for (const QString& m : messages) EXPECT_EQ(m, QStringLiteral("イメージファイルのパスが不正です。"));
    // However the race went (a busy machine may give the swapper no turn),
    // the dialog is not left stuck: the picture back in place is shown.
    ::unlink(shown.constData());
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), shown.constData()), 0);
    ScopedPrompts p;
    p->expectOpenFile(QFile::decodeName(shown));
    d->Btn_Open->click();
    EXPECT_EQ(d->lbl_Size->text(), QStringLiteral("Size : 8 x 8"));
}

// A file of a terabyte (sparse, with a PNG's first bytes) is no picture, and
// is told so without being taken into memory whole, which would fail and end
// the program with the entry being written; a picture after it still shows.
TEST_F(ImageDialog, AHugeFileIsToldNoPictureWithoutBeingReadWhole) {
    const QString real = picture(QStringLiteral("real 〜¥−🍣.png"), 8, 8);
    const QString huge = tmp.file(QStringLiteral("pics/huge \"<&\\.png"));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("\x89PNG\r\n\x1a\n"), 8);
    ASSERT_TRUE(file.resize(qint64(1) << 40));
    file.close();
    frmHTMLMakeImage* d = openDialog();
    ASSERT_TRUE(d);
    ScopedPrompts p;
    p->expectOpenFile(huge).expectMessage(QStringLiteral("イメージの取得に失敗しました"));
    d->Btn_Open->click();
    EXPECT_EQ(d->lbl_Size->text(), QStringLiteral("Size : "));
    p->expectOpenFile(real);
    d->Btn_Open->click();
    EXPECT_EQ(d->lbl_Size->text(), QStringLiteral("Size : 8 x 8"));
}

}  // namespace
