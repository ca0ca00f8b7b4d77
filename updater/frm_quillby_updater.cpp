/*
 * A small window that applies a program update in the folder given to Form_Load and shows its
 * progress. Form_Load must run before Update, since it sets MyPath and the version shown in the
 * title. Btn_Update_Click passes Updater::applyUpdate the folder, the delete-after-update choice
 * and a callback into appendStatus, so progress text reaches the status box during the run.
 * running_ marks the run; closeEvent reads it to refuse closing, while setControlsEnabled locks
 * the buttons over the same span.
 */
#include "updater/frm_quillby_updater.h"

#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "core/c_execute.h"
#include "core/shared_state.h"
#include "updater/update_apply.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

QuillbyUpdater::QuillbyUpdater() {
    setObjectName(QStringLiteral("QuillbyUpdater"));
    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    chkDelAfterUpdate = new QCheckBox(QStringLiteral("Update後Patchを削除する。"), this);
    chkDelAfterUpdate->setObjectName(QStringLiteral("chkDelAfterUpdate"));
    Btn_Update = new QPushButton(QStringLiteral("Update"), this);
    Btn_Update->setObjectName(QStringLiteral("Btn_Update"));
    Btn_Exit = new QPushButton(QStringLiteral("Exit"), this);
    Btn_Exit->setObjectName(QStringLiteral("Btn_Exit"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkDelAfterUpdate, 1);
    buttons->addWidget(Btn_Update);
    buttons->addWidget(Btn_Exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtStatus, 1);
    layout->addLayout(buttons);
    resize(420, 300);

    connect(Btn_Update, &QPushButton::clicked, this, &QuillbyUpdater::Btn_Update_Click);
    connect(Btn_Exit, &QPushButton::clicked, this, &QuillbyUpdater::Btn_Exit_Click);
}

void QuillbyUpdater::Form_Load(const QString& myPath) {
    // withSlash lets later code append file names directly, as MyPath + Updater::kProgram does.
    MyPath = ProgramFolder::withSlash(myPath);
    version_ = Shell::versionText();
    setWindowTitle(QStringLiteral("Quillby Updater Version ") + version_);
    Updater::recordOwnVersion();
    chkDelAfterUpdate->setChecked(true);
    // The archive library is linked into this program, so it is always found.
    status_.clear();
    appendStatus(QStringLiteral("Quillby Updater Ver") + version_ + QStringLiteral("\r\nThis program needs \"liblhasa\". \r\n") +
                 QStringLiteral("\"liblhasa\" is found!\r\n"));
}

void QuillbyUpdater::Btn_Update_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setControlsEnabled(false);
    running_ = true;
    // The locked controls are shown before the run, which may first wait
    // for the main program or undo an interrupted update.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Each exit path below clears running_ and restores the override cursor before any message
    // box, so the box shows a normal cursor and the window can be closed again.
    bool updated = false;
    try {
        updated = Updater::applyUpdate(MyPath, chkDelAfterUpdate->isChecked(),
                                       [this](const QString& text) { appendStatus(text); });
    } catch (const std::exception&) {
        running_ = false;
        QApplication::restoreOverrideCursor();
        Prompts::MsgBox(QStringLiteral("Unlha32.dllをインストールしていない可能性があります。\r\n"
                                       "インストールしている場合はバグの可能性がありますので、作者にご連絡下さい。"),
                        Prompts::vbCritical, Updater::kApplicationTitle);
        setControlsEnabled(true);
        return;
    }
    running_ = false;
    QApplication::restoreOverrideCursor();
    // The offer to start the program is made only when applyUpdate reported an update; otherwise
    // the controls are simply unlocked.
    if (updated && Prompts::MsgBox(QStringLiteral("Quillbyを起動しますか？"), Prompts::vbYesNo,
                                   QStringLiteral("QuillbyUpdater")) == Prompts::vbYes) {
        // An installed program lies on the search path rather than here.
        const QString program = MyPath + Updater::kProgram;
        cExecute().ShellX(QFileInfo(program).isFile() ? program : Updater::kProgram, 2, false);
        close();
        return;
    }
    setControlsEnabled(true);
}

void QuillbyUpdater::Btn_Exit_Click() { close(); }

// Ignoring the event while running_ keeps the window open until applyUpdate returns, which also
// covers the window's own close button that setControlsEnabled does not lock.
void QuillbyUpdater::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// status_ keeps the whole log with its CR LF breaks; the box is refilled from it with LF breaks
// and scrolled to its end, so the latest line stays in view.
void QuillbyUpdater::appendStatus(const QString& text) {
    status_ += text;
    txtStatus->setPlainText(Files::toLf(status_));
    txtStatus->verticalScrollBar()->setValue(txtStatus->verticalScrollBar()->maximum());
}

void QuillbyUpdater::setControlsEnabled(bool enabled) {
    Btn_Update->setEnabled(enabled);
    Btn_Exit->setEnabled(enabled);
    chkDelAfterUpdate->setEnabled(enabled);
}
