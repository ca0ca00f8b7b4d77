/*
 * Lets the user pick one import group and delete all of its entries. showWindow keeps a single
 * window behind a guarded pointer, which turns null once the window, deleted on close, is gone.
 * The constructor builds the widgets and fills the combo box from the import groups of the current
 * database. OK deletes the chosen group, then rebuilds the genre list, reporting each outcome on
 * its own before closing; Cancel just closes.
 */
#include "writing/frm_delete_import_rarav.h"

#include "platform/prompts.h"
#include "core/diary_messages.h"
#include "core/shared_state.h"
#include "writing/frm_contents.h"
#include "writing/genre_list.h"
#include "writing/import_groups.h"
#include "writing/wait_cursor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Guarded pointer: the window deletes itself on close and this then reads null, so exists() turns
// false and showWindow builds a fresh window.
QPointer<frmDeleteImportRarav> openWindow;
}  // namespace

frmDeleteImportRarav* frmDeleteImportRarav::showWindow() {
    if (!openWindow) openWindow = new frmDeleteImportRarav();
    openWindow->show();
    openWindow->raise();
    openWindow->activateWindow();
    return openWindow;
}

bool frmDeleteImportRarav::exists() { return !openWindow.isNull(); }

frmDeleteImportRarav::frmDeleteImportRarav(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Importした日記を一括で削除します"));
    LabelSetsumei = new QLabel(this);
    LabelSetsumei->setWordWrap(true);
    CmbRaravGroup = new QComboBox(this);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelSetsumei);
    layout->addWidget(CmbRaravGroup);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOK_Click(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancel_Click(); });
    Form_Load();
}

void frmDeleteImportRarav::Form_Load() {
    LabelSetsumei->setText(
        QStringLiteral("Importした日記を一括で削除します。\n"
                       "下のコンボボックスから削除したいグループを選択し、OKボタンを押してください。\n"
                       "グループ名の書式は、[ インポートした日付 + インポートしたプログラム名 ] となります。"));
    LoadImportGroups();
}

void frmDeleteImportRarav::LoadImportGroups() {
    CmbRaravGroup->clear();
    WaitCursor wait;
    // Each item shows the group's name and keeps its key as item data; the key, not the name, is
    // what gets deleted.
    for (const ImportGroups::Group& g : ImportGroups::list(Shell::state().databasePath()))
        CmbRaravGroup->addItem(g.name, g.key);
    // With no current item, DeleteSelectedGroup sees no group and refuses, so the user must pick
    // one explicitly.
    CmbRaravGroup->setCurrentIndex(-1);
}

bool frmDeleteImportRarav::DeleteSelectedGroup() {
    // An item whose key is empty counts as no choice, the same as an index of -1.
    const QByteArray group = CmbRaravGroup->currentIndex() < 0 ? QByteArray() : CmbRaravGroup->currentData().toByteArray();
    if (group.isEmpty()) {
        Prompts::MsgBox(QStringLiteral("削除するグループが選択されていないため、終了します。"), Prompts::vbInformation);
        return false;
    }
    WaitCursor wait;
    ImportGroups::remove(Shell::state().databasePath(), group);
    return true;
}

void frmDeleteImportRarav::BtnOK_Click() {
    // Read once, so both failure messages name the same database.
    const QString database = Shell::state().databasePath();
    try {
        if (!DeleteSelectedGroup()) {
            // Nothing was chosen: after the message the window closes rather than waiting.
            close();
            return;
        }
    } catch (const RuntimeError& e) {
        // The window stays with the group chosen, to try again.
        Prompts::MsgBox(DiaryMessages::failureText(e, QStringLiteral("削除"), database), Prompts::vbCritical);
        return;
    }
    // The group is gone whatever becomes of the genre list: a list that
    // cannot be made again is told as such, never as a deletion that failed.
    try {
        frmContents::RebuildGenreList();
        Prompts::MsgBox(QStringLiteral("完了！"));
    } catch (const RuntimeError& e) {
        Prompts::MsgBox(QStringLiteral("グループの日記は削除しましたが、ジャンルの一覧を作り直せませんでした。\r\n") +
                            DiaryMessages::failureText(e, QStringLiteral("ジャンルの一覧の作成"), database),
                        Prompts::vbExclamation);
    }
    close();
}

void frmDeleteImportRarav::BtnCancel_Click() { close(); }
