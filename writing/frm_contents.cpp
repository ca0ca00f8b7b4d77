#include "writing/frm_contents.h"
#include "core/diary_messages.h"
#include "core/combo_boxes.h"

#include "platform/clock.h"
#include "platform/field_text.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "writing/changed_elsewhere.h"
#include "writing/entry_store.h"
#include "writing/html_tags.h"
#include "writing/loading_scope.h"
#include "writing/wait_cursor.h"
#include "writing/writing_icons.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

namespace {

QPointer<frmContents>& theEditor() {
    static QPointer<frmContents> editor;
    return editor;
}

const QString kNoEntryCaption = QStringLiteral("日記作成");
const QString kErrorText = QStringLiteral("エラーが発生しました。速やかに作者に問い合わせて下さい。");
const QString kSwitchQuestion = QStringLiteral("更新されていますが、保存されていません。\r\n保存しますか？");

// The design's "ＭＳ Ｐゴシック" does not exist on Linux; it stands for
// whichever Japanese proportional gothic is installed.
void substituteDesignFont() {
    static bool done = false;
    if (done) return;
    done = true;
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                                QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic"),
                                QStringLiteral("IPAexGothic"), QStringLiteral("Sans Serif")});
}

EntryStore store() { return EntryStore(Shell::state().databasePath()); }

// A stored text as a field hands it back after showing it, with CR LF: the
// field makes a line end of a paragraph separator (and of its two frame
// marks) as of any other, so a text another program stored with them reads
// back changed though nothing was edited.
QString asFieldGivesBack(const QString& stored) {
    QString text = Files::toLf(stored);
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1)) c = QLatin1Char('\n');
    return Files::toCrLf(text);
}

}  // namespace

frmContents* frmContents::instance() {
    if (!theEditor()) theEditor() = new frmContents();
    return theEditor();
}

bool frmContents::exists() { return !theEditor().isNull(); }

void frmContents::showWindow() {
    if (Shell::hooks().showChild) Shell::hooks().showChild(this);
}

frmContents::frmContents(QWidget* parent) : QWidget(parent) {
    initWritingIcons();
    substituteDesignFont();
    setObjectName(QStringLiteral("frmContents"));
    if (!theEditor()) theEditor() = this;
    buildControls();
    Form_Load();
}

frmContents::~frmContents() = default;

void frmContents::Form_Load() {
    ComboBoxes::SetComboDropHeight(ComboTag, 15);
    ComboGenre->setMaxVisibleItems(20);
    const int fontSize = RaravIni::read(Shell::state().RaravIniFile, RaravIni::ContentsFontSize);
    if (fontSize > 0) {
        QFont f = txtContents->font();
        f.setPointSize(fontSize);
        txtContents->setFont(f);
    }
    fieldStack_->setCurrentIndex(0);
    txtContents->setEnabled(true);
    txtExtend->setEnabled(false);
    txtExcerpt->setEnabled(false);

    Loading = true;
    ComboWeather->addItems({QStringLiteral("-"), QStringLiteral("晴"), QStringLiteral("曇"), QStringLiteral("雨"),
                            QStringLiteral("雪"), QStringLiteral("雷")});
    ComboPrivate->addItems({QStringLiteral("公開"), QStringLiteral("非公開")});
    ComboTag->addItems(HtmlTags::itemNames());
    ComboTag->setCurrentIndex(0);
    showTagNamesWhole();
    try {
        LoadGenreList();
    } catch (const RuntimeError&) {
        // Without a list the genre is still typed by hand.
    }
    Contents_Initialize();
    setMarker(!Shell::state().EnterDay.isEmpty() && OldRaravChecker(Shell::state().EnterDay));
    InitUndoRedo();
    Loading = false;
    ChangeYesNo = false;
}

QAction* frmContents::toolbarButton(int index) const {
    return index >= 1 && index <= 6 ? buttons_[index - 1] : nullptr;
}

void frmContents::setSaveButtons(bool enabled) {
    buttons_[0]->setEnabled(enabled);
    buttons_[1]->setEnabled(enabled);
}

void frmContents::setInsertButtons(bool enabled) {
    for (int i = 3; i < 6; ++i) buttons_[i]->setEnabled(enabled);
    ComboTag->setEnabled(enabled);
}

void frmContents::setMarker(bool otherYears) {
    picPrevRaravExist->setVisible(otherYears);
    picPrevRaravExistNone->setVisible(!otherYears);
}

void frmContents::setCaption() {
    setWindowTitle(Shell::state().EnterDay + QStringLiteral("分の日記[") + ComboNumber->currentText() +
                   QStringLiteral("/") + ComboNumber->itemText(ComboNumber->count() - 1) + QStringLiteral("]"));
}

void frmContents::Contents_Initialize() {
    LoadingScope loading(Loading);
    setWindowTitle(kNoEntryCaption);
    txtContents->clear();
    txtTitle->clear();
    ComboWeather->setCurrentIndex(0);
    if (ComboGenre->count() > 0) ComboGenre->setCurrentIndex(0);
    ComboNumber->clear();
    ComboNumberTag.clear();
    shownEntry.reset();
    ComboPrivate->setCurrentIndex(0);
    for (QWidget* w : {static_cast<QWidget*>(txtContents), static_cast<QWidget*>(txtExtend),
                       static_cast<QWidget*>(txtExcerpt), static_cast<QWidget*>(txtTitle),
                       static_cast<QWidget*>(ComboGenre), static_cast<QWidget*>(ComboWeather),
                       static_cast<QWidget*>(ComboNumber), static_cast<QWidget*>(ComboPrivate)})
        w->setEnabled(false);
    TabStrip1->setCurrentIndex(0);
    setMarker(false);
    setSaveButtons(false);
    setInsertButtons(false);
}

void frmContents::Contents_Enable() {
    LoadingScope loading(Loading);
    setCaption();
    for (QWidget* w : {static_cast<QWidget*>(txtContents), static_cast<QWidget*>(txtExtend),
                       static_cast<QWidget*>(txtExcerpt), static_cast<QWidget*>(txtTitle),
                       static_cast<QWidget*>(ComboGenre), static_cast<QWidget*>(ComboWeather),
                       static_cast<QWidget*>(ComboNumber), static_cast<QWidget*>(ComboPrivate)})
        w->setEnabled(true);
    setMarker(OldRaravChecker(Shell::state().EnterDay));
    setSaveButtons(false);
    setInsertButtons(false);
}

bool frmContents::OldRaravChecker(const QString& FindDay) {
    try {
        return store().hasOtherYears(FindDay);
    } catch (const RuntimeError&) {
        // Only the marker depends on it; the entry stays usable.
        return false;
    }
}

void frmContents::AddComboNumber(int Num) {
    ComboNumber->clear();
    for (int i = 1; i <= Num; ++i) ComboNumber->addItem(QString::number(i));
}

void frmContents::clearFields() {
    const QString firstGenre = ComboGenre->count() > 0 ? ComboGenre->itemText(0) : QString();
    setFields(QString(), QString(), QString(), QString(), QString(), firstGenre, false);
}

void frmContents::setFields(const QString& title, const QString& contents, const QString& extend,
                            const QString& excerpt, const QString& weather, const QString& genre, bool isPrivate) {
    LoadingScope loading(Loading);
    txtContents->setPlainText(Files::toLf(contents));
    txtExtend->setPlainText(Files::toLf(extend));
    txtExcerpt->setPlainText(Files::toLf(excerpt));
    txtTitle->setText(title);
    int w = weather.isEmpty() ? 0 : ComboWeather->findText(weather);
    if (w < 0) {
        // A word written by another program: kept, so that a save stores it again.
        ComboWeather->addItem(weather);
        w = ComboWeather->count() - 1;
    }
    ComboWeather->setCurrentIndex(w);
    // A stored empty genre stays empty: the pages show no genre name for it.
    const int g = ComboGenre->findText(genre, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (g >= 0)
        ComboGenre->setCurrentIndex(g);
    else
        ComboGenre->setCurrentText(genre);
    ComboPrivate->setCurrentIndex(isPrivate ? 1 : 0);
}

bool frmContents::askSaveBeforeLeaving(int number) {
    if (!ChangeYesNo) return true;
    if (Prompts::MsgBox(kSwitchQuestion, Prompts::vbYesNo) == Prompts::vbYes)
        return number >= 1 ? saveEntry(number) : Btn1Click_ToolBar();
    ChangeYesNo = false;
    return true;
}

void frmContents::ComboNumber_Click() {
    if (Loading) return;
    WaitCursor wait;
    if (!askSaveBeforeLeaving(ComboNumberTag.toInt())) {
        // The edits belong to the number in the tag; stay there.
        LoadingScope loading(Loading);
        ComboNumber->setCurrentText(ComboNumberTag);
        return;
    }
    const int number = ComboNumber->currentText().toInt();
    std::optional<Entry> entry;
    try {
        // The entry the list shows under the number, as the calendar listed
        // the day: a row that shares its number with another, or has none the
        // list can name, is reached under a number of its own.
        const QList<Entry> entries = store().entriesOf(Shell::state().EnterDay);
        const qsizetype at = listedNumbers(entries).indexOf(number);
        if (at >= 0) entry = entries.at(at);
    } catch (const RuntimeError& e) {
        Prompts::MsgBox(kErrorText + QStringLiteral("\r\n") + DiaryMessages::failureText(e, QStringLiteral("表示"), Shell::state().databasePath()),
                        Prompts::vbInformation);
        LoadingScope loading(Loading);
        ComboNumber->setCurrentText(ComboNumberTag);
        return;
    }
    txtTitle->setEnabled(true);
    txtContents->setEnabled(true);
    setCaption();
    // A number without a row is a new entry: it starts blank rather than
    // under another entry's text.
    if (entry)
        setFields(entry->title, entry->contents, entry->extend, entry->excerpt, entry->weather, entry->genre,
                  entry->isPrivate);
    else
        clearFields();
    ComboTag->setEnabled(false);
    ChangeYesNo = false;
    txtTitle->setFocus();
    setSaveButtons(false);
    ComboNumberTag = ComboNumber->currentText();
    shownEntry = entry;
    InitUndoRedo();
}

bool frmContents::Btn1Click_ToolBar() { return saveEntry(ComboNumber->currentText().toInt()); }

bool frmContents::saveEntry(int number) {
    if (txtTitle->text().isEmpty()) {
        Prompts::MsgBox(QStringLiteral("タイトルを入力してください！"), Prompts::vbCritical, kNoEntryCaption);
        return false;
    }
    // The genre is a line of the genre list, which the search chooses from.
    if (!Prompts::refuseLineBreaks({ComboGenre->currentText()})) return false;
    const auto& s = Shell::state();
    Entry e;
    e.day = s.EnterDay;
    e.number = number;
    e.title = txtTitle->text();
    e.contents = Files::toCrLf(FieldText::of(txtContents));
    e.extend = Files::toCrLf(FieldText::of(txtExtend));
    e.excerpt = Files::toCrLf(FieldText::of(txtExcerpt));
    if (shownEntry) {
        // A field left as it was loaded hands back the text as it was read, so
        // that the store can tell it unedited (it then keeps bytes another
        // program stored that were shown as replacement characters).
        for (auto field : {&Entry::contents, &Entry::extend, &Entry::excerpt})
            if (e.*field == asFieldGivesBack((*shownEntry).*field)) e.*field = (*shownEntry).*field;
    }
    e.weather = ComboWeather->currentText();
    e.genre = ComboGenre->currentText();
    e.isPrivate = ComboPrivate->currentIndex() == 1;
    // The row is written over only while it holds what the fields were read
    // from, or what the user saw of it when choosing to write over it.
    std::optional<Entry> base = shownEntry;
    Entry stored;
    for (;;) {
        EntryStore::Saved saved;
        try {
            if (e.day.isEmpty() || number < 1)
                throw RuntimeError(ErrorNumber::InvalidArgument, QStringLiteral("no entry is open"));
            WaitCursor wait;
            saved = store().save(e, Clock::now(), base);
        } catch (const RuntimeError& failure) {
            // The reason lets the user act (a full disk, a locked or read-only
            // file); a diary another program holds is told in our words.
            Prompts::MsgBox(kErrorText + QStringLiteral("\r\n") + DiaryMessages::failureText(failure, QStringLiteral("保存"), Shell::state().databasePath()),
                            Prompts::vbInformation);
            return false;
        }
        if (saved.stored) {
            stored = *saved.stored;
            break;
        }
        const Entry& theirs = *saved.changedElsewhere;
        switch (ChangedElsewhere::ask(e.day, QString::number(number), *base, theirs)) {
        case ChangedElsewhere::Choice::WriteMine: base = theirs; break;
        case ChangedElsewhere::Choice::SaveAsNew: base.reset(); break;
        case ChangedElsewhere::Choice::KeepTheirs:
            Shell::setStatusText(QStringLiteral("日記の保存を中止しました。"));
            return false;
        }
    }
    // The list names the entry anew only when its row came to another
    // number: one shown under a number of its own (its stored number is
    // another row's too, or none the list can name) stays where it is.
    const bool moved = shownEntry ? stored.number != shownEntry->number : stored.number != number;
    shownEntry = stored;
    if (moved) showStoredNumber(stored.number);
    Shell::setStatusText(s.EnterDay + QStringLiteral("の日記を保存しました。"));
    ChangeYesNo = false;
    try {
        if (AddGenreToCsv()) {
            LoadingScope loading(Loading);
            LoadGenreList();
            ComboGenre->setCurrentText(e.genre);
        }
    } catch (const RuntimeError& failure) {
        // The entry is stored; only the genre list missed it, and the reason
        // (a full disk, a folder without write permission) lets the user act.
        Prompts::MsgBox(QStringLiteral("日記は保存しましたが、ジャンル「") + e.genre +
                            QStringLiteral("」をジャンルの一覧に加えられませんでした。\r\n") + failure.description,
                        Prompts::vbExclamation);
    }
    setSaveButtons(false);
    return true;
}

void frmContents::showStoredNumber(int number) {
    const QString text = QString::number(number);
    if (number < 1 || text == ComboNumberTag) return;
    // Another program took the number the entry was shown under, or moved the
    // entry to another: the list names the one it has now.
    LoadingScope loading(Loading);
    const bool shown = ComboNumber->currentText() == ComboNumberTag;
    if (ComboNumber->findText(text) < 0) {
        int at = 0;
        while (at < ComboNumber->count() && ComboNumber->itemText(at).toInt() < number) ++at;
        ComboNumber->insertItem(at, text);
    }
    ComboNumberTag = text;
    if (shown) {
        ComboNumber->setCurrentText(text);
        setCaption();
    }
}

bool frmContents::Form_Unload() {
    if (ChangeYesNo &&
        Prompts::MsgBox(QStringLiteral("変更されています。保存しますか？"), Prompts::vbYesNo) == Prompts::vbYes &&
        !Btn1Click_ToolBar())
        return false;
    return true;
}

void frmContents::closeEvent(QCloseEvent* event) {
    if (!Form_Unload()) {
        event->ignore();
        return;
    }
    // The window is only hidden; opened again it starts as a fresh load does.
    {
        LoadingScope loading(Loading);
        Contents_Initialize();
        txtExtend->clear();
        txtExcerpt->clear();
    }
    ChangeYesNo = false;
    InitUndoRedo();
    event->accept();
}
