#include "design/frm_customize.h"

#include "design/design_preview.h"
#include "design/design_set.h"
#include "design/design_sets.h"
#include "design/frm_html_browser.h"
#include "platform/field_text.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "core/combo_boxes.h"
#include "core/diary_messages.h"
#include "core/file_messages.h"
#include "core/text_file.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "core/window_place.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

using WindowPlace::kTwipsPerPixel;

const char* const kCategories[] = {
    "全般", "Head", "Head(分割用)", "Body", "上下追加テキスト", "上下追加テキスト(分割用)", "上下追加テキスト(Log)",
    "上下追加テキスト(分割用Log)", "Calender", "本文", "ページ間移動リンク", "左側フレーム", "左側フレーム(Head)",
    "左側フレーム(上下追加テキスト)",
};

}  // namespace

frmCustomize::frmCustomize(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmCustomize"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("カスタマイズ"));
    setMouseTracking(true);
    buildWindow();
    FieldText::takeAnyLength(this);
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

QString frmCustomize::iniFile() const { return Shell::state().RaravIniFile; }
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
    synced_ = asLoaded_ = controlStates();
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

QHash<QString, QString> frmCustomize::controlStates() const {
    QHash<QString, QString> states;
    for (const DesignSet::Setting& s : DesignSet::settings()) {
        QString state;
        switch (s.form) {
        case DesignSet::Form::Flag:
            state = findChild<QCheckBox*>(s.control)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case DesignSet::Form::Colour:
            state = findChild<QComboBox*>(s.control)->currentText();
            break;
        case DesignSet::Form::Text:
        case DesignSet::Form::Integer:
            state = findChild<QLineEdit*>(s.control)->text();
            break;
        case DesignSet::Form::Choice: {
            int chosen = -1;
            for (int i = 0; i < s.choice.options.size(); ++i)
                if (findChild<QRadioButton*>(s.choice.options.at(i))->isChecked()) chosen = i;
            state = QString::number(chosen);
            break;
        }
        }
        states.insert(s.id(), state);
    }
    return states;
}

// A control that shows what the set file holds, as the window reads it, is
// not written: the file keeps its own value, which the pages read as they
// did (a missing DayList Type is a list to them, a missing PageMoveLink
// Language English, while the window shows neither so). Nor is one the user
// left as the window last read or wrote it: a text editor's change made to
// the file meanwhile stays. A set other than the one the controls came
// from, or none yet, takes every value.
bool frmCustomize::applySettings(bool withPreview, bool provisional) {
    DesignSet::Values values;
    const QString file = Shell::state().CustIniFile;
    const bool whole = file != loadedSet_ || !Files::exists(file);
    const DesignSet::Values stored = whole ? DesignSet::Values() : DesignSet::read(file);
    const QHash<QString, QString> states = controlStates();
    for (const DesignSet::Setting& s : DesignSet::settings()) {
        const QString held = stored.value(s.id());
        const QString state = states.value(s.id());
        if (!whole && synced_.value(s.id()) == state) continue;
        switch (s.form) {
        case DesignSet::Form::Flag: {
            const bool on = state == QLatin1String("1");
            if (whole || DesignSet::flagIsOn(held.toInt(), s.reading) != on)
                values[s.id()] = on ? QStringLiteral("1") : QStringLiteral("0");
            break;
        }
        case DesignSet::Form::Colour:
        case DesignSet::Form::Text:
        case DesignSet::Form::Integer:
            if (whole || state != held) values[s.id()] = state;
            break;
        case DesignSet::Form::Choice: {
            const int chosen = state.toInt();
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
    QString why;
    if (!values.isEmpty()) {
        beforeWrite(file);
        written = DesignSet::write(file, values);
        // Taken before the session's record is written, which leaves a
        // reason of its own.
        if (!written) why = FileMessages::lastWriteReason(file);
        afterWrite(file);
    }
    if (!written)
        Prompts::MsgBox(DesignSets::setNotSaved(file, why), Prompts::vbExclamation);
    // A failed write leaves the window changed, so that Apply can be tried
    // again and Cancel still asks.
    if (written) synced_ = states;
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
    try {
        DesignPreview::write(dataPath_);
    } catch (const RuntimeError& e) {
        afterWrite(DesignPreview::pagePath(dataPath_));
        // A diary another program holds, or one this account may not write,
        // is told in the program's words, as the editor tells it.
        throw RuntimeError(e.number, DiaryMessages::failureText(e, QStringLiteral("プレビュー"), Shell::state().databasePath()));
    }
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
