#include "design/frm_customize.h"

#include "design/design_preview.h"
#include "design/design_set.h"
#include "design/design_sets.h"
#include "design/frm_html_browser.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "core/browser_pages.h"
#include "core/combo_boxes.h"
#include "core/path_parts.h"
#include "core/text_file.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "core/window_place.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

using WindowPlace::kTwipsPerPixel;
const QString kAskSave = QStringLiteral("変更されていますが、保存しますか？");

const char* const kCategories[] = {
    "全般", "Head", "Head(分割用)", "Body", "上下追加テキスト", "上下追加テキスト(分割用)", "上下追加テキスト(Log)",
    "上下追加テキスト(分割用Log)", "Calender", "本文", "ページ間移動リンク", "左側フレーム", "左側フレーム(Head)",
    "左側フレーム(上下追加テキスト)",
};

QString iniFile() { return Shell::state().RaravIniFile; }

}  // namespace

frmCustomize::frmCustomize(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmCustomize"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("カスタマイズ"));
    setMouseTracking(true);
    buildWindow();
    wireChangeTracking();
    blocks_.setBeforeWrite([this](const QString& path) { beforeWrite(path); });
    blocks_.setAfterWrite([this](const QString& path) { afterWrite(path); });
}

frmCustomize::~frmCustomize() {
    if (htmlBrowser_) delete htmlBrowser_.data();
}

void frmCustomize::Form_Load() {
    loading_ = true;
    changed_ = false;
    settingsChanged_ = false;
    committed_ = false;
    Shell::SharedState& s = Shell::state();
    dataPath_ = s.DataPath;
    blocks_.setDataPath(dataPath_);
    CurrentPageName = QStringLiteral("optGeneral");
    // Modal: out of sight, a place stored on a larger or a second display
    // would hold the whole program.
    move(WindowPlace::onPrimaryScreen({RaravIni::read(iniFile(), RaravIni::CustomizeWindowPosLeft) / kTwipsPerPixel,
                                       RaravIni::read(iniFile(), RaravIni::CustomizeWindowPosTop) / kTwipsPerPixel}));
    for (QGroupBox* pageFrame : {optGeneral, OptHead, optBody, optCalender, optHeadFoot, optContents, optCalenderFrame,
                                 optPageMoveLink})
        pageFrame->hide();

    // A missing list leaves the colour fields without names to pick.
    QStringList names;
    for (const QString& line : Files::toLf(TextFile::ReadTextFile(colorNameFile())).split(QLatin1Char('\n'))) {
        const QString name = line.section(QLatin1Char(','), 0, 0).trimmed();
        if (!name.isEmpty()) names << name;
    }
    for (const ColorField& c : std::as_const(colorFields)) {
        const QSignalBlocker block(c.field);
        c.field->clear();
        c.field->addItems(names);
        c.field->setCurrentIndex(-1);
    }

    livePreview_ = RaravIni::read(iniFile(), RaravIni::CustomizeRealTime) == 1 && Files::exists(s.CustIniFile);
    // A session that never closed (the program was killed) left its record:
    // this session carries it on, so that its Cancel gives back the files as
    // they were before either, and its OK keeps them as they are.
    session_.setFolder(DesignSets::sessionFolder(s.MyPath, dataPath_));
    session_.adoptLeftover();
    takeBackup(s.CustIniFile);
    setAtOpening_ = s.CustIniFile;
    if (Shell::hooks().setEnabled) Shell::hooks().setEnabled(false);

    ListCustomizeSets();
    {
        const QSignalBlocker block(cmbCategory);
        cmbCategory->clear();
        for (const char* caption : kCategories) cmbCategory->addItem(QString::fromUtf8(caption));
        cmbCategory->setCurrentIndex(0);
    }
    cmbCategory_Click();
    LoadCustomizeSettings();

    DesignPreview::prepare(dataPath_);
    if (RaravIni::read(iniFile(), RaravIni::CustomizeRealTime) == 1) {
        frmHTMLBrowser* browser = loadPreviewWindow();
        browser->show();
        browser->Navigate(DesignPreview::pagePath(dataPath_));
    }

    cmbSelectCustomize->setCurrentIndex(cmbSelectCustomize->findText(DesignSets::nameOf(s.CustIniFile)));
    ComboBoxes::SetComboDropHeight(cmbCategory, 14);
    loading_ = false;
    setEnabled(true);
    show();
    // Placed again at the size showing its pages gave it, the preview following.
    WindowPlace::moveWhollyOnScreen(this, pos());
}

QString frmCustomize::colorNameFile() const { return Shell::state().MyPath + QStringLiteral("colorname.csv"); }
QString frmCustomize::backupPath() const { return DesignSets::backupPath(Shell::state().MyPath); }

// The backup is of the set it was last taken for, or there is none: one left
// from before (another set, a full disk) would be copied over this set by a
// No at the next switch or by closing, and OK would keep that copy.
// A set that an unfinished session left edited is backed up as it was before
// that session, never as the edits.
void frmCustomize::takeBackup(const QString& set) {
    QByteArray before;
    bool taken = false;
    if (session_.before(set, &before)) taken = Files::writeAtomic(backupPath(), before);
    else if (!session_.isRecorded(set)) taken = Files::copyFile(set, backupPath());
    if (!taken) Files::removeFile(backupPath());
}

QString frmCustomize::categoryCaption() const { return cmbCategory->currentText(); }

// Back to the first category's page. Only renaming the shown page, as the
// set switch once did, left the old page on screen beside the next one chosen.
void frmCustomize::showFirstCategory() {
    if (cmbCategory->currentIndex() != 0) cmbCategory->setCurrentIndex(0);
    else CurrentPageName = QStringLiteral("optGeneral");
}

void frmCustomize::MarkChanged() { markChanged(true); }

void frmCustomize::markChanged(bool ofSettings) {
    if (loading_) return;
    changed_ = true;
    if (ofSettings) settingsChanged_ = true;
    Btn_Apply->setEnabled(true);
}

void frmCustomize::ListCustomizeSets() {
    const QSignalBlocker block(cmbSelectCustomize);
    cmbSelectCustomize->clear();
    cmbSelectCustomize->addItems(DesignSets::names(dataPath_));
    cmbSelectCustomize->setCurrentIndex(-1);
}

// ---- Reading and writing the set ----

void frmCustomize::LoadCustomizeSettings() {
    loadedSet_ = Shell::state().CustIniFile;
    const DesignSet::Values values = DesignSet::read(loadedSet_);
    for (const DesignSet::Setting& s : DesignSet::settings()) {
        const QString value = values.value(s.id());
        switch (s.form) {
        case DesignSet::Form::Flag:
            // As the pages read it: a box that hid a stored 2 would have
            // the next Apply write 0, and the pages would lose, say, their genres.
            findChild<QCheckBox*>(s.control)->setChecked(DesignSet::flagIsOn(value.toInt(), s.reading));
            break;
        case DesignSet::Form::Colour:
            findChild<QComboBox*>(s.control)->setEditText(value);
            break;
        case DesignSet::Form::Text:
        case DesignSet::Form::Integer:
            findChild<QLineEdit*>(s.control)->setText(value);
            break;
        case DesignSet::Form::Choice: {
            const int option = DesignSet::optionFor(s.choice, value);
            if (option >= 0) {
                findChild<QRadioButton*>(s.choice.options.at(option))->setChecked(true);
                break;
            }
            // A value the group does not offer (none stored, "center") shows
            // no option: the one left from the set shown before would be
            // written into this set by the next Apply, over its own value.
            for (const QString& name : s.choice.options) {
                auto* button = findChild<QRadioButton*>(name);
                button->setAutoExclusive(false);
                button->setChecked(false);
                button->setAutoExclusive(true);
            }
            break;
        }
        }
    }
    Btn_Apply->setEnabled(false);
    ListUpDownTexts();
    ListHeadTexts();
    ShowHeadText();
    // The rules also ran on every loaded value that changed; these cover the unchanged ones.
    UpdateBorderControls();
    UpdateTitleListControls();
    UpdatePageMoveControls();
    UpdateHTMLTypeControls();
}

void frmCustomize::Btn_Apply_Click() { storeSet(); }

bool frmCustomize::storeSet() {
    const bool written = applySettings(true);
    blocks_.takeSaved();
    // Without the live preview an Apply commits what the window wrote:
    // closing keeps it, also after a later pick of a block, which writes its
    // key at once and clears the commit.
    if (written && !livePreview_) session_.commitAll();
    return written;
}

// A control that shows what the set file holds, as the window reads it, is
// not written: the file keeps its own value, which the pages read as they
// did (a missing DayList Type is a list to them, a missing PageMoveLink
// Language English, while the window shows neither so). A set other than the
// one the controls came from, or none yet, takes every value.
bool frmCustomize::applySettings(bool withPreview, bool provisional) {
    DesignSet::Values values;
    const QString file = Shell::state().CustIniFile;
    const bool whole = file != loadedSet_ || !Files::exists(file);
    const DesignSet::Values stored = whole ? DesignSet::Values() : DesignSet::read(file);
    for (const DesignSet::Setting& s : DesignSet::settings()) {
        const QString held = stored.value(s.id());
        switch (s.form) {
        case DesignSet::Form::Flag: {
            const bool on = findChild<QCheckBox*>(s.control)->isChecked();
            if (whole || DesignSet::flagIsOn(held.toInt(), s.reading) != on)
                values[s.id()] = on ? QStringLiteral("1") : QStringLiteral("0");
            break;
        }
        case DesignSet::Form::Colour:
        case DesignSet::Form::Text:
        case DesignSet::Form::Integer: {
            const QString text = s.form == DesignSet::Form::Colour ? findChild<QComboBox*>(s.control)->currentText()
                                                                   : findChild<QLineEdit*>(s.control)->text();
            if (whole || text != held) values[s.id()] = text;
            break;
        }
        case DesignSet::Form::Choice: {
            int chosen = -1;
            for (int i = 0; i < s.choice.options.size(); ++i)
                if (findChild<QRadioButton*>(s.choice.options.at(i))->isChecked()) chosen = i;
            if (whole || chosen != DesignSet::optionFor(s.choice, held))
                values[s.id()] = DesignSet::wordFor(s.choice, chosen);
            break;
        }
        }
    }
    if (!Prompts::refuseLineBreaks(values.values())) return false;
    // Nothing to write leaves the file alone, also out of the session's record:
    // a set only shown is never given back over what another program wrote.
    bool written = true;
    if (!values.isEmpty()) {
        beforeWrite(file);
        written = DesignSet::write(file, values);
        afterWrite(file);
    }
    if (!written)
        Prompts::MsgBox(DesignSets::setNotSaved(file), Prompts::vbExclamation);
    // A failed write leaves the window changed, so that Apply can be tried
    // again and Cancel still asks.
    if (!saveTextBlocks(provisional) || !written) {
        changed_ = true;
        Btn_Apply->setEnabled(true);
        return false;
    }
    Btn_Apply->setEnabled(false);
    if (!livePreview_) {
        committed_ = true;
        changed_ = false;
        settingsChanged_ = false;
    }
    const QString caption = categoryCaption();
    if (withPreview && livePreview_ &&
        (caption == QLatin1String("Head") || caption == QStringLiteral("上下追加テキスト(Log)") ||
         caption == QStringLiteral("上下追加テキスト")))
        showPreview();
    return true;
}

// ---- Preview ----

frmHTMLBrowser* frmCustomize::loadPreviewWindow() {
    if (!htmlBrowser_) {
        htmlBrowser_ = new frmHTMLBrowser;
        // Before the window is first shown it has not yet taken the size that
        // showing gives it; the preview is as high as that.
        if (!isVisible() && !testAttribute(Qt::WA_Resized)) adjustSize();
        htmlBrowser_->Form_Load(QRect(frameGeometry().topLeft(), QSize(frameGeometry().width(), height())));
    }
    return htmlBrowser_;
}

void frmCustomize::showPreview() {
    beforeWrite(DesignPreview::pagePath(dataPath_));
    DesignPreview::write(dataPath_);
    afterWrite(DesignPreview::pagePath(dataPath_));
    loadPreviewWindow()->Navigate(DesignPreview::pagePath(dataPath_));
}

void frmCustomize::RefreshPreview() {
    if (!livePreview_ || loading_) return;
    // The set file always holds what the window shows while the preview is live.
    applySettings(false, true);
    showPreview();
}

void frmCustomize::Form_MouseMove() {
    if (RaravIni::read(iniFile(), RaravIni::CustomizeRealTime) != 1) return;
    const QRect frame = frameGeometry();
    loadPreviewWindow()->move(frame.x() + frame.width(), frame.y());
}

void frmCustomize::mouseMoveEvent(QMouseEvent* event) {
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

void frmCustomize::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The preview follows however the window was moved, once it exists.
    if (htmlBrowser_ && !loading_) Form_MouseMove();
}

// ---- Commit, cancel, close ----

void frmCustomize::Btn_OK_Click() {
    committed_ = true;
    // What could not be written stays in the open window, not lost by closing it.
    if (!storeSet()) {
        committed_ = false;
        return;
    }
    Shell::SharedState& s = Shell::state();
    // The set being edited, which differs from the list's name after a set was
    // overwritten under another name. Where rarav.ini cannot name it, the
    // window stays open with its backup: the next start would show the set
    // named before, and a Cancel now gives back what was there.
    if (!RaravIni::write(iniFile(), RaravIni::CustomizeIniFileName, s.CustIniFile)) {
        committed_ = false;
        Prompts::MsgBox(RaravIni::notSavedMessage(Shell::state().RaravIniFile), Prompts::vbExclamation);
        return;
    }
    session_.commitAll();
    Files::removeFile(backupPath());
    RaravIni::write(iniFile(), RaravIni::CustomizeWindowPosLeft, x() * kTwipsPerPixel);
    RaravIni::write(iniFile(), RaravIni::CustomizeWindowPosTop, y() * kTwipsPerPixel);
    if (Shell::hooks().saveTmpFile) Shell::hooks().saveTmpFile();
    Shell::setStatusText(QStringLiteral("Webページ表示中..."));
    if (Shell::hooks().navigateBrowser)
        Shell::hooks().navigateBrowser(BrowserPages::folder(dataPath_) + QStringLiteral("tmp.htm#") + s.EnterDay);
    close();
}

void frmCustomize::Btn_Cancel_Click() {
    if (changed_ && Prompts::MsgBox(kAskSave, Prompts::vbYesNo) == Prompts::vbYes) {
        Btn_OK_Click();
        return;
    }
    close();
}

void frmCustomize::closeEvent(QCloseEvent* event) {
    Form_QueryUnload();
    event->accept();
}

void frmCustomize::Form_QueryUnload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (Shell::hooks().setEnabled) Shell::hooks().setEnabled(true);
    Shell::SharedState& s = Shell::state();
    // Everything the window wrote and no commit took over goes back: sets,
    // blocks and the preview page, and nothing it did not write.
    if (committed_) session_.commitAll();
    else giveBack();
    if (Files::exists(backupPath()) && !committed_) {
        if (s.CustIniFile != setAtOpening_) s.CustIniFile = RaravIni::read(iniFile(), RaravIni::CustomizeIniFileName);
        Files::removeFile(backupPath());
    }
    session_.finish();
    QDir().rmdir(DesignSets::sessionRoot(s.MyPath));  // only once no data folder has a record left
    if (htmlBrowser_) htmlBrowser_->close();
}

bool frmCustomize::giveBack(const QStringList& paths) {
    const QStringList failed = paths.isEmpty() ? session_.restore() : session_.restore(paths);
    // What the preview saved into a block is now gone with the rest.
    if (paths.isEmpty()) blocks_.takeSaved();
    if (failed.isEmpty()) return true;
    Prompts::MsgBox(DesignSets::setNotGivenBack(failed.join(QLatin1Char('\n'))), Prompts::vbExclamation);
    return false;
}

// ---- Switching, creating and deleting sets ----

void frmCustomize::cmbSelectCustomize_Click() {
    if (loading_ || cmbSelectCustomize->currentIndex() < 0) return;
    Shell::SharedState& s = Shell::state();
    if (changed_) {
        if (Prompts::MsgBox(kAskSave, Prompts::vbYesNo) == Prompts::vbYes) {
            // The old set keeps the changes, also when the window closes without OK.
            const bool written = applySettings(true);
            blocks_.takeSaved();
            if (!written) {
                // Switching now would drop what could not be written.
                const QSignalBlocker block(cmbSelectCustomize);
                cmbSelectCustomize->setCurrentIndex(cmbSelectCustomize->findText(DesignSets::nameOf(s.CustIniFile)));
                return;
            }
            session_.commitAll();
        } else if (!giveBack()) {
            // Switched all the same, the set and its blocks would keep what
            // the No declined, and an OK later would leave it there.
            const QSignalBlocker block(cmbSelectCustomize);
            cmbSelectCustomize->setCurrentIndex(cmbSelectCustomize->findText(DesignSets::nameOf(s.CustIniFile)));
            return;
        } else {
            Files::removeFile(backupPath());
        }
    }
    // Declined edits of text blocks go with the set they were made in.
    dropBlockEdits();
    loading_ = true;
    changed_ = false;
    settingsChanged_ = false;
    committed_ = false;
    showFirstCategory();
    s.CustIniFile = DesignSets::setPath(dataPath_, cmbSelectCustomize->currentText());
    if (livePreview_) takeBackup(s.CustIniFile);
    LoadCustomizeSettings();
    loading_ = false;
    RefreshPreview();
}

void frmCustomize::Btn_New_Click() {
    const QString name = Prompts::InputBox(
        QStringLiteral("新しいカスタマイズセットの名前を入力してください。\n(ファイル名に使用できない文字は使用しないでください。)"),
        Prompts::kDefaultTitle, QStringLiteral("カスタマイズセット"));
    auto report = [](const QString& text, bool messageFirst) {
        if (messageFirst) Prompts::MsgBox(text, Prompts::vbInformation);
        Shell::setStatusText(text);
        if (!messageFirst) Prompts::MsgBox(text, Prompts::vbInformation);
    };
    if (name.isEmpty()) {
        Prompts::MsgBox(QStringLiteral("名前の入力がなかったため中止します。"), Prompts::vbInformation);
        Shell::setStatusText(QStringLiteral("中止しました。"));
        return;
    }
    if (const QString refusal = DesignSets::nameRefusal(dataPath_, name); !refusal.isEmpty()) {
        Prompts::MsgBox(refusal, Prompts::vbExclamation);
        Shell::setStatusText(QStringLiteral("中止しました。"));
        return;
    }
    Shell::SharedState& s = Shell::state();
    const QString path = DesignSets::setPath(dataPath_, name);
    const QString former = s.CustIniFile;
    // With the live preview the former set already holds the window's
    // settings; they now go to the named set, so the former one gets its
    // backup back. Where that copy fails (a full disk) nothing is made: the
    // new set's backup would replace the former one's, and the former set
    // would keep for good what was moved away from it.
    auto giveBackFormer = [&] {
        if (!livePreview_ || !session_.isRecorded(former) || giveBack({former})) return true;
        Shell::setStatusText(QStringLiteral("中止しました。"));
        return false;
    };
    // A set that could not be written is not announced and stays unnamed.
    auto failed = [&](bool created) {
        if (created) Files::removeFile(path);
        s.CustIniFile = former;
        Shell::setStatusText(QStringLiteral("中止しました。"));
    };
    if (!Files::exists(path)) {
        if (!giveBackFormer()) return;
        s.CustIniFile = path;
        if (!applySettings(true)) return failed(true);
        // The new set, and the blocks saved with it, are what the user made.
        blocks_.takeSaved();
        session_.commitAll();
        loadedSet_ = path;
        changed_ = false;
        settingsChanged_ = false;
        ListCustomizeSets();
        cmbSelectCustomize->setCurrentIndex(cmbSelectCustomize->findText(name));
        report(QStringLiteral("新しいカスタマイズセットを作成しました。"), true);
        return;
    }
    if (Prompts::MsgBox(QStringLiteral("すでにその名前のカスタマイズセットはあります。\n上書きしますか？"), Prompts::vbYesNo) ==
        Prompts::vbYes) {
        if (!giveBackFormer()) return;
        s.CustIniFile = path;
        if (!applySettings(true)) return failed(false);
        blocks_.takeSaved();
        // The user chose to overwrite: a No later on leaves the set as just
        // written, not as the one it replaced.
        session_.commitAll();
        loadedSet_ = path;
        if (livePreview_) takeBackup(path);
        report(QStringLiteral("既存のカスタマイズセットに上書きしました。"), false);
    } else {
        Prompts::MsgBox(QStringLiteral("中止します。"), Prompts::vbInformation);
        Shell::setStatusText(QStringLiteral("中止しました。"));
    }
}

void frmCustomize::Btn_Delete_Click() {
    const QString name = cmbSelectCustomize->currentText();
    if (Prompts::MsgBox(QStringLiteral("カスタマイズセット「") + name + QStringLiteral("」を消去します。\nよろしいですか？"),
                        Prompts::vbYesNo) != Prompts::vbYes) {
        Shell::setStatusText(QStringLiteral("消去を中止しました。"));
        return;
    }
    Shell::SharedState& s = Shell::state();
    const QString path = DesignSets::setFileIn(PathParts::GetFolderPath(s.CustIniFile) + QLatin1Char('/'), name);
    // A set that stays on the disk is not reported gone, and the window stays
    // on it with every edit it holds.
    if (Files::exists(path) && !Files::removeFile(path)) {
        Prompts::MsgBox(QStringLiteral("カスタマイズセット「") + name + QStringLiteral("」を消去できませんでした。\n") + path,
                        Prompts::vbExclamation);
        Shell::setStatusText(QStringLiteral("消去を中止しました。"));
        return;
    }
    loading_ = true;
    committed_ = false;
    // Edits of text blocks not applied go with the set: none is written into
    // the set shown next.
    dropBlockEdits();
    showFirstCategory();
    session_.commit(path);  // a deletion is final: closing does not bring the set back
    Shell::setStatusText(QStringLiteral("カスタマイズセット「") + name + QStringLiteral("」を消去しました。"));
    ListCustomizeSets();
    cmbSelectCustomize->setCurrentIndex(0);
    // With no set left the window goes on with the default name, which the next Apply creates.
    const QString next = cmbSelectCustomize->count() ? cmbSelectCustomize->currentText() : QStringLiteral("Customize");
    s.CustIniFile = DesignSets::setPath(dataPath_, next);
    // rarav.ini is to name a set that exists, and the list shows it; the set
    // made in the deleted one's place stays.
    if (!Files::exists(s.CustIniFile) && applySettings(false)) {
        session_.commit(s.CustIniFile);
        ListCustomizeSets();
        const QSignalBlocker block(cmbSelectCustomize);
        cmbSelectCustomize->setCurrentIndex(cmbSelectCustomize->findText(next));
    }
    takeBackup(s.CustIniFile);
    // rarav.ini still naming the deleted set would give the pages no set at
    // the next start.
    if (!RaravIni::write(iniFile(), RaravIni::CustomizeIniFileName, s.CustIniFile))
        Prompts::MsgBox(RaravIni::notSavedMessage(Shell::state().RaravIniFile), Prompts::vbExclamation);
    LoadCustomizeSettings();
    RefreshPreview();
    changed_ = false;
    settingsChanged_ = false;
    loading_ = false;
}

namespace DesignWindows {

namespace {
QPointer<frmCustomize>& openWindow() {
    static QPointer<frmCustomize> w;
    return w;
}
}  // namespace

frmCustomize* customizeWindow() { return openWindow(); }

void MnuCustomize_Click() {
    if (frmCustomize* w = openWindow()) {
        w->raise();
        w->activateWindow();
        return;
    }
    openWindow() = new frmCustomize;
    openWindow()->Form_Load();
}

}  // namespace DesignWindows
