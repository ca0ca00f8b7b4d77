// frmCustomize: the end of a session, which keeps or gives back what the
// window wrote, and switching, creating and deleting design sets.
#include "design/frm_customize.h"

#include "design/design_sets.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "core/browser_pages.h"
#include "core/path_parts.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "core/window_place.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QSignalBlocker>

namespace {

using WindowPlace::kTwipsPerPixel;
const QString kAskSave = QStringLiteral("変更されていますが、保存しますか？");

}  // namespace

// ---- Commit, cancel, close ----

void frmCustomize::Btn_OK_Click() {
    committed_ = true;
    // What could not be written stays in the open window, not lost by closing
    // it; nor is it kept by a later close without OK when the preview failed
    // after the set was written (the diary held by another program), which
    // throws past this.
    bool stored = false;
    try {
        stored = storeSet();
    } catch (...) {
        committed_ = false;
        throw;
    }
    if (!stored) {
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
    RaravIni::Changes()
        .set(RaravIni::CustomizeWindowPosLeft, x() * kTwipsPerPixel)
        .set(RaravIni::CustomizeWindowPosTop, y() * kTwipsPerPixel)
        .write(iniFile());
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
    // The set given back no longer holds what the preview wrote there: a
    // window that stays on it (a failed 新規) writes those values again.
    if (session_.isRecorded(loadedSet_) && (paths.isEmpty() || paths.contains(loadedSet_))) synced_ = asLoaded_;
    const QStringList failed = paths.isEmpty() ? session_.restore() : session_.restore(paths);
    // What the preview saved into a block is now gone with the rest.
    if (paths.isEmpty()) blocks_.takeSaved();
    if (failed.isEmpty()) return true;
    Prompts::MsgBox(DesignSets::setNotGivenBack(failed.join(QLatin1Char('\n'))), Prompts::vbExclamation);
    return false;
}

// ---- Switching, creating and deleting sets ----

// Writes the set the window shows; what follows its write (after) runs also
// when the set was written and only its preview failed (the diary held),
// which is then thrown on.
bool frmCustomize::storeSetThen(const std::function<void()>& after) {
    bool written = false;
    try {
        written = applySettings(true);
    } catch (...) {
        after();
        throw;
    }
    if (written) after();
    return written;
}

void frmCustomize::cmbSelectCustomize_Click() {
    if (loading_ || cmbSelectCustomize->currentIndex() < 0) return;
    Shell::SharedState& s = Shell::state();
    if (changed_) {
        auto stayOnSet = [&] {
            const QSignalBlocker block(cmbSelectCustomize);
            cmbSelectCustomize->setCurrentIndex(cmbSelectCustomize->findText(DesignSets::nameOf(s.CustIniFile)));
        };
        if (Prompts::MsgBox(kAskSave, Prompts::vbYesNo) == Prompts::vbYes) {
            // The old set keeps the changes, also when the window closes without OK.
            bool written = false;
            try {
                written = applySettings(true);
            } catch (...) {
                // The preview failed after the write (the diary held): the
                // window stays on the set it shows, or the next edits, made
                // under the other set's name, would go into this one.
                blocks_.takeSaved();
                stayOnSet();
                throw;
            }
            blocks_.takeSaved();
            if (!written) {
                // Switching now would drop what could not be written.
                stayOnSet();
                return;
            }
            session_.commitAll();
        } else if (!giveBack()) {
            // Switched all the same, the set and its blocks would keep what
            // the No declined, and an OK later would leave it there.
            stayOnSet();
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
        // The new set, and the blocks saved with it, are what the user made.
        auto made = [&] {
            blocks_.takeSaved();
            session_.commitAll();
            loadedSet_ = path;
            changed_ = false;
            settingsChanged_ = false;
            ListCustomizeSets();
            cmbSelectCustomize->setCurrentIndex(cmbSelectCustomize->findText(name));
        };
        // Written, its preview failed (the diary held): the set is made all
        // the same and shown, or the window went on writing into it under
        // the former set's name, and a No on closing removed it.
        if (!storeSetThen(made)) return failed(true);
        report(QStringLiteral("新しいカスタマイズセットを作成しました。"), true);
        return;
    }
    if (Prompts::MsgBox(QStringLiteral("すでにその名前のカスタマイズセットはあります。\n上書きしますか？"), Prompts::vbYesNo) ==
        Prompts::vbYes) {
        if (!giveBackFormer()) return;
        s.CustIniFile = path;
        // The user chose to overwrite: a No later on leaves the set as just
        // written, not as the one it replaced, also when its preview failed.
        auto overwritten = [&] {
            blocks_.takeSaved();
            session_.commitAll();
            loadedSet_ = path;
            if (livePreview_) takeBackup(path);
        };
        if (!storeSetThen(overwritten)) return failed(false);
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
