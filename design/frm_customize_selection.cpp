/*
 * Lets the user choose the active design set in a modal dialog, then shows the main preview again.
 * Form_Load has to run before exec: it places the dialog where it last closed and fills the list
 * with the data folder's sets, selecting the one the shared state names. OK passes the choice to
 * DesignSets::chooseActiveSet and leaves the dialog open if that fails. Every way of ending the
 * dialog goes through done, which stores the position in rarav.ini.
 */
#include "design/frm_customize_selection.h"

#include "design/design_sets.h"
#include "design/frm_customize.h"
#include "platform/prompts.h"
#include "core/browser_pages.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "core/window_place.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using WindowPlace::kTwipsPerPixel;
}

frmCustomizeSelection::frmCustomizeSelection(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCustomizeSelection"));
    setWindowTitle(QStringLiteral("カスタマイズセットの選択"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("使用するカスタマイズセットを選択してください。"), this));
    cmbSelectCustomize = new QComboBox(this);
    cmbSelectCustomize->setObjectName(QStringLiteral("cmbSelectCustomize"));
    layout->addWidget(cmbSelectCustomize);
    auto* buttons = new QHBoxLayout;
    Btn_OK = new QPushButton(QStringLiteral("OK"), this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    layout->addLayout(buttons);
    connect(Btn_OK, &QPushButton::clicked, this, &frmCustomizeSelection::Btn_OK_Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &frmCustomizeSelection::Btn_Cancel_Click);
}

void frmCustomizeSelection::Form_Load() {
    const Shell::SharedState& s = Shell::state();
    // rarav.ini holds the position in twips, so it is divided by kTwipsPerPixel to get pixels for
    // the move.
    WindowPlace::moveWhollyOnScreen(this, {RaravIni::read(s.RaravIniFile, RaravIni::CstSlctWindowPosLeft) / kTwipsPerPixel,
                                       RaravIni::read(s.RaravIniFile, RaravIni::CstSlctWindowPosTop) / kTwipsPerPixel});
    cmbSelectCustomize->clear();
    cmbSelectCustomize->addItems(DesignSets::names(s.DataPath));
    // Where the current set's name is not in the list, findText gives -1 and nothing is selected.
    cmbSelectCustomize->setCurrentIndex(cmbSelectCustomize->findText(DesignSets::nameOf(s.CustIniFile)));
}

void frmCustomizeSelection::Btn_OK_Click() {
    // An empty list (no set at all) records nothing. A choice rarav.ini
    // cannot hold stays in the open dialog.
    if (!DesignSets::chooseActiveSet(cmbSelectCustomize->currentText())) {
        Prompts::MsgBox(RaravIni::notSavedMessage(Shell::state().RaravIniFile), Prompts::vbExclamation);
        return;
    }
    accept();
}

void frmCustomizeSelection::Btn_Cancel_Click() { reject(); }

// QDialog sends accept, reject and Escape through done, so the position is saved whichever way the
// dialog ends.
void frmCustomizeSelection::done(int result) {
    const QString ini = Shell::state().RaravIniFile;
    // Stored as twips again, the same unit Form_Load divides back into pixels.
    RaravIni::Changes()
        .set(RaravIni::CstSlctWindowPosLeft, x() * kTwipsPerPixel)
        .set(RaravIni::CstSlctWindowPosTop, y() * kTwipsPerPixel)
        .write(ini);
    QDialog::done(result);
}

namespace DesignWindows {

void MnuCustomizeSelect_Click() {
    {
        // The scope ends the dialog's life before the main window navigates.
        frmCustomizeSelection dialog;
        dialog.Form_Load();
        dialog.exec();
    }
    // Whatever the dialog did, the main preview is shown again.
    const Shell::SharedState& s = Shell::state();
    Shell::setStatusText(QStringLiteral("Webページ表示中..."));
    if (Shell::hooks().navigateBrowser)
        Shell::hooks().navigateBrowser(BrowserPages::page(QStringLiteral("tmp.htm#")) + s.EnterDay);
}

}  // namespace DesignWindows
