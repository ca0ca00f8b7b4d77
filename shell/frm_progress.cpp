/*
 * Keeps at most one progress dialog alive through a function-local static pointer, made on demand
 * by instance() and cleared when a close is accepted and again in the destructor. The window
 * deletes itself on close, so callers must go back through instance() instead of holding the
 * pointer. Closing is refused while EnableBatsuBtn is false; Btn_OK_Click and unload() set it true
 * first, so those two paths always close.
 */
#include "shell/frm_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Returning a reference to the static lets instance, exists, closeEvent and the destructor all
// read and reset the same pointer.
frmProgress*& theWindow() {
    static frmProgress* w = nullptr;
    return w;
}
}  // namespace

frmProgress* frmProgress::instance() {
    if (!theWindow()) theWindow() = new frmProgress();
    return theWindow();
}

bool frmProgress::exists() { return theWindow() != nullptr; }

void frmProgress::unload() {
    if (!theWindow()) return;
    theWindow()->EnableBatsuBtn = true;
    theWindow()->close();
}

frmProgress::frmProgress() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("ProgressWindow"));
    // With deletion on close the static pointer would dangle unless cleared, which closeEvent and
    // the destructor both do.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QApplication::windowIcon());
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setReadOnly(true);
    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setReadOnly(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Btn_OK = new QPushButton(QStringLiteral("OK"), this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtTitle);
    layout->addWidget(txtText, 1);
    layout->addWidget(ProgressBar1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Cancel);
    buttons->addWidget(Btn_OK);
    layout->addLayout(buttons);
    connect(Btn_OK, &QPushButton::clicked, this, &frmProgress::Btn_OK_Click);

    // Somewhat larger than the old 311 x 136 pixels, which had no room for
    // today's fonts and margins.
    setFixedSize(360, 200);
    // Centres the window on the primary screen's usable area; with no screen it stays where Qt put
    // it.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    EnableBatsuBtn = false;
}

frmProgress::~frmProgress() {
    // The comparison matters because WA_DeleteOnClose deletes through deleteLater, so a newer
    // window may already be in the pointer when this destructor runs.
    if (theWindow() == this) theWindow() = nullptr;
}

void frmProgress::Btn_OK_Click() {
    EnableBatsuBtn = true;
    close();
}

void frmProgress::closeEvent(QCloseEvent* event) {
    if (!EnableBatsuBtn) {
        event->ignore();
        return;
    }
    // Clearing here, not only in the destructor, lets instance() make a fresh window at once,
    // before this one is deleted.
    if (theWindow() == this) theWindow() = nullptr;
    event->accept();
}

void frmProgress::reject() {
    close();
}
