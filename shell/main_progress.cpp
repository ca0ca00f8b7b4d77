/*
 * Two adapters drive the one shared frmProgress window. The upload one passes each call straight
 * to the window's instance. The download one fills the window in start(), wires Cancel to a flag
 * that cancelled() reports, and lets go of Cancel again in finish() or its destructor.
 */
#include "shell/main_progress.h"

#include "shell/frm_progress.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

// instance() makes the window when none exists yet, so building this object is enough to bring it
// to the front.
ProgressWindowUpload::ProgressWindowUpload() {
    frmProgress* w = frmProgress::instance();
    w->show();
    w->raise();
}
void ProgressWindowUpload::setCaption(const QString& caption) { frmProgress::instance()->setWindowTitle(caption); }
void ProgressWindowUpload::setTitle(const QString& title) { frmProgress::instance()->txtTitle->setText(title); }
void ProgressWindowUpload::setText(const QString& text) { frmProgress::instance()->txtText->setPlainText(text); }
QString ProgressWindowUpload::text() const { return frmProgress::instance()->txtText->toPlainText(); }
void ProgressWindowUpload::setMaximum(int maximum) { frmProgress::instance()->ProgressBar1->setMaximum(maximum); }
void ProgressWindowUpload::setValue(int value) { frmProgress::instance()->ProgressBar1->setValue(value); }
void ProgressWindowUpload::setOkEnabled(bool enabled) { frmProgress::instance()->Btn_OK->setEnabled(enabled); }
void ProgressWindowUpload::setEnableBatsuBtn(bool enabled) { frmProgress::instance()->EnableBatsuBtn = enabled; }
// Runs pending events so clicks and repaints are handled during a long upload that does not return
// to the event loop.
void ProgressWindowUpload::yield() { QCoreApplication::processEvents(); }
void ProgressWindowUpload::repaint() { frmProgress::instance()->repaint(); }
void ProgressWindowUpload::unload() { frmProgress::unload(); }

void ProgressWindowDownload::start(const QString& title, const QString& text) {
    frmProgress* w = frmProgress::instance();
    w->txtTitle->setText(title);
    w->txtText->setPlainText(text);
    w->Btn_OK->setEnabled(false);
    cancelled_ = false;
    // A window left from an earlier download keeps its button: one connection.
    w->Btn_Cancel->disconnect();
    // The slot captures this: it must be disconnected before this object goes, which the
    // destructor and finish() do through releaseCancel.
    QObject::connect(w->Btn_Cancel, &QPushButton::clicked, w->Btn_Cancel, [this, button = w->Btn_Cancel] {
        cancelled_ = true;
        button->setEnabled(false);
    });
    w->Btn_Cancel->setEnabled(true);
    w->Btn_Cancel->show();
    w->show();
    w->raise();
}
void ProgressWindowDownload::setText(const QString& text) { frmProgress::instance()->txtText->setPlainText(text); }
namespace {
void releaseCancel(frmProgress* w) {
    w->Btn_Cancel->disconnect();
    w->Btn_Cancel->hide();
}
}  // namespace

ProgressWindowDownload::~ProgressWindowDownload() {
    // Checked first so that tearing down never makes a window only to release its button.
    if (frmProgress::exists()) releaseCancel(frmProgress::instance());
}

void ProgressWindowDownload::finish(const QString& text) {
    frmProgress* w = frmProgress::instance();
    w->txtText->setPlainText(text);
    releaseCancel(w);
    w->Btn_OK->setEnabled(true);
}
