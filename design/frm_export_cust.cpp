/*
 * Exports a chosen design set to an exchange file, either as a backup INI or as a CST for handing
 * on, with an author name, URL and e-mail attached. The caller builds the dialog, calls Form_Load
 * and then exec. Form_Load places the window, fills the author boxes from the program's INI file,
 * keeps a copy of them in author_ and lists the design sets. Btn_Exec_Click exports the set,
 * reports the result in the status bar, writes back only the author fields the user altered and
 * closes. Every way of closing ends in done, which stores the window position.
 */
#include "design/frm_export_cust.h"

#include "design/design_sets.h"
#include "design/exchange_file.h"
#include "platform/field_text.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "core/window_place.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
using WindowPlace::kTwipsPerPixel;

// Sets the object name and returns the same pointer, so a widget can be created, named and
// assigned in one line.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
}  // namespace

frmExportCust::frmExportCust(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmExportCust"));
    setWindowTitle(QStringLiteral("カスタマイズファイルのエクスポート"));
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cmbCustomize = named(new QComboBox(this), "cmbCustomize");
    form->addRow(QStringLiteral("カスタマイズセット"), cmbCustomize);
    layout->addLayout(form);

    auto* kind = new QGroupBox(QStringLiteral("出力形式"), this);
    auto* kindLayout = new QHBoxLayout(kind);
    // The object names match the member names, so the controls can be found by name like those of
    // the other design windows.
    optIni = named(new QRadioButton(QStringLiteral("バックアップ用（INI）"), kind), "optIni");
    optCst = named(new QRadioButton(QStringLiteral("配布用（CST）"), kind), "optCst");
    kindLayout->addWidget(optIni);
    kindLayout->addWidget(optCst);
    // INI is the format chosen when the dialog opens; the two buttons share one group box, so
    // checking one clears the other.
    optIni->setChecked(true);
    layout->addWidget(kind);

    auto* author = new QGroupBox(QStringLiteral("作者"), this);
    auto* authorForm = new QFormLayout(author);
    txtName = named(new QLineEdit(author), "txtName");
    txtURL = named(new QLineEdit(author), "txtURL");
    txtEmail = named(new QLineEdit(author), "txtEmail");
    authorForm->addRow(QStringLiteral("名前"), txtName);
    authorForm->addRow(QStringLiteral("URL"), txtURL);
    authorForm->addRow(QStringLiteral("e-mail"), txtEmail);
    layout->addWidget(author);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Btn_Exec = named(new QPushButton(QStringLiteral("実行"), this), "Btn_Exec");
    Btn_Cancel = named(new QPushButton(QStringLiteral("キャンセル"), this), "Btn_Cancel");
    buttons->addWidget(Btn_Exec);
    buttons->addWidget(Btn_Cancel);
    layout->addLayout(buttons);
    connect(Btn_Exec, &QPushButton::clicked, this, &frmExportCust::Btn_Exec_Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &frmExportCust::Btn_Cancel_Click);
    FieldText::takeAnyLength(this);
}

// Form_Load must run before exec, because the constructor leaves the author boxes, the set list
// and the window place empty.
void frmExportCust::Form_Load() {
    const QString ini = Shell::state().RaravIniFile;
    // Modal: out of sight, a place stored on a larger or a second display
    // would hold the whole program.
    WindowPlace::moveWhollyOnScreen(this, {RaravIni::read(ini, RaravIni::ExportCustLeft) / kTwipsPerPixel,
                                       RaravIni::read(ini, RaravIni::ExportCustTop) / kTwipsPerPixel});
    txtName->setText(RaravIni::read(ini, RaravIni::ExportCustName));
    txtURL->setText(RaravIni::read(ini, RaravIni::ExportCustURL));
    txtEmail->setText(RaravIni::read(ini, RaravIni::ExportCustEMail));
    // The copy is taken after the three boxes are filled, so it matches what the user first sees
    // and an untouched box later counts as unchanged.
    author_ = RaravIni::ShownSettings(ini, authorShown());
    ListCustomizeSets();
    // The first set is selected, or none when the folder holds no matching file; an empty list
    // gives the export an empty set name.
    cmbCustomize->setCurrentIndex(cmbCustomize->count() > 0 ? 0 : -1);
}

void frmExportCust::ListCustomizeSets() {
    // Clearing first keeps a second call from listing every set twice.
    cmbCustomize->clear();
    // Every "*.ini" of the folder, "RSS.ini" included: any of them can be handed on.
    const QString folder = DesignSets::folder(Shell::state().DataPath);
    for (const QString& file : Files::listFiles(folder, QStringLiteral("*.ini")))
        cmbCustomize->addItem(DesignSets::nameOf(file));
}

void frmExportCust::Btn_Exec_Click() {
    // If any author field holds a line break, the export is not started and the dialog stays open
    // for correction.
    if (!Prompts::refuseLineBreaks({txtName->text(), txtURL->text(), txtEmail->text()})) return;
    // The two options pick the format word passed to the exporter; an empty word is passed only if
    // neither option is checked.
    const QString kind = optIni->isChecked()   ? QStringLiteral("INI")
                         : optCst->isChecked() ? QStringLiteral("CST")
                                               : QString();
    const bool ok = ExchangeFile::ExportCustomizeFile(cmbCustomize->currentText(), kind, txtName->text(), txtURL->text(),
                                                  txtEmail->text());
    // The beep and the status text come on success and on failure alike, and the dialog closes in
    // both cases.
    QApplication::beep();
    Shell::setStatusText(ok ? QStringLiteral("カスタマイズファイルの出力に成功しました。")
                            : QStringLiteral("カスタマイズファイルの出力に失敗しました。"));
    const QString ini = Shell::state().RaravIniFile;
    // Only the author fields whose text differs from the copy taken in Form_Load are written, and
    // they are written even when the export failed.
    author_.changesTo(authorShown()).write(ini);
    accept();
}

RaravIni::Changes frmExportCust::authorShown() const {
    return RaravIni::Changes()
        .set(RaravIni::ExportCustName, txtName->text())
        .set(RaravIni::ExportCustURL, txtURL->text())
        .set(RaravIni::ExportCustEMail, txtEmail->text());
}

void frmExportCust::Btn_Cancel_Click() { reject(); }

// Runs for accept, reject and the close button alike, so the position is stored however the dialog
// ends; a left edge of 100 pixels is written as 100 * kTwipsPerPixel twips.
void frmExportCust::done(int result) {
    const QString ini = Shell::state().RaravIniFile;
    RaravIni::Changes()
        .set(RaravIni::ExportCustLeft, x() * kTwipsPerPixel)
        .set(RaravIni::ExportCustTop, y() * kTwipsPerPixel)
        .write(ini);
    QDialog::done(result);
}

namespace DesignWindows {

// The dialog lives on the stack only for the call, and exec blocks until it closes.
void mnuExportCust_Click() {
    frmExportCust dialog;
    dialog.Form_Load();
    dialog.exec();
}

}  // namespace DesignWindows
