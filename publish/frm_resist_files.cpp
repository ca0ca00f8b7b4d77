/*
 * Lets the user register a parts file for one entry or for every page, see the registrations and
 * remove them, with all storage done by the Publish registry calls. The constructor lays out and
 * wires the widgets, then Form_Load fills the day choices and the list. Registering and removing
 * reload only the list, so the day box keeps its text. Registry failures are caught as
 * RuntimeError and shown, and the dialog stays open. Every close passes through done, which saves
 * the browse folder.
 */
#include "publish/frm_resist_files.h"

#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "publish/parts_registry.h"
#include "core/diary_messages.h"
#include "core/file_dialogs.h"
#include "core/ini_file.h"
#include "core/path_parts.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

namespace {

const QString kTitle = QStringLiteral("Resist Files");

// Shows the wait cursor while the object lives. The destructor restores it even when a registry
// call throws, so no handler leaves the cursor stuck.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

frmResistFiles::frmResistFiles(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Resist Other Files"));
    setModal(true);
    txtOpenFile = new QLineEdit(this);
    BtnOpenFolder = new QToolButton(this);
    BtnOpenFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmbResisterdDay = new QComboBox(this);
    cmbResisterdDay->setEditable(true);
    BtnResist = new QPushButton(QStringLiteral("Resist"), this);
    ResisterdList = new QListWidget(this);
    // Rows sort by their text, so the list order is not the order the registry returned. Each row
    // carries its own parts for removal.
    ResisterdList->setSortingEnabled(true);
    BtnDelete = new QToolButton(this);
    BtnDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* frame = new QGroupBox(QStringLiteral("Resist File"), this);
    auto* fl = new QGridLayout(frame);
    fl->addWidget(new QLabel(QStringLiteral("登録するファイル"), frame), 0, 0);
    fl->addWidget(txtOpenFile, 0, 1);
    fl->addWidget(BtnOpenFolder, 0, 2);
    fl->addWidget(new QLabel(QStringLiteral("登録する日"), frame), 1, 0);
    fl->addWidget(cmbResisterdDay, 1, 1);
    fl->addWidget(BtnResist, 1, 2);
    auto* grid = new QGridLayout(this);
    grid->addWidget(frame, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("登録されているファイル"), this), 1, 0);
    grid->addWidget(ResisterdList, 2, 0, 1, 2);
    grid->addWidget(BtnDelete, 3, 0, Qt::AlignLeft);
    grid->addWidget(BtnCancel, 3, 1, Qt::AlignRight);

    connect(BtnResist, &QPushButton::clicked, this, &frmResistFiles::BtnResist_Click);
    connect(BtnDelete, &QToolButton::clicked, this, &frmResistFiles::BtnDelete_Click);
    connect(BtnOpenFolder, &QToolButton::clicked, this, &frmResistFiles::BtnOpenFolder_Click);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

// Forwards without touching the dialog, and a RuntimeError from the registry reaches the caller.
void frmResistFiles::ResistFile(const QString& iptFileFullPath, const QString& ResistDay, qint64 ResistDayNumber) {
    Publish::ResistFile(iptFileFullPath, ResistDay, ResistDayNumber);
}

void frmResistFiles::ResistFile2(const QString& iptFileFullPath, const QString& renamedFileName,
                                 const QString& ResistDay, qint64 ResistDayNumber) {
    Publish::ResistFile2(iptFileFullPath, renamedFileName, ResistDay, ResistDayNumber);
}

void frmResistFiles::Form_Load() {
    BusyPointer busy;
    showRegistered(true);
}

// A diary that cannot be read (a table another client dropped, a damaged
// file) is told, the list left empty and the window open.
void frmResistFiles::showRegistered(bool days) {
    try {
        // The days are read first. If reading them throws, the registrations are not read and the
        // catch leaves the list empty.
        if (days) LoadDayList();
        LoadRegisteredList();
    } catch (const RuntimeError& e) {
        ResisterdList->clear();
        Prompts::MsgBox(DiaryMessages::failureText(e, QStringLiteral("一覧を表示"), Shell::state().databasePath()),
                        Prompts::vbCritical, kTitle);
    }
}

void frmResistFiles::LoadDayList() {
    cmbResisterdDay->clear();
    cmbResisterdDay->addItems(Publish::registeredDays());
    cmbResisterdDay->setCurrentIndex(0);
}

void frmResistFiles::LoadRegisteredList() {
    ResisterdList->clear();
    for (const Publish::PartRegistration& reg : Publish::partRegistrations()) {
        auto* item = new QListWidgetItem(reg.line());
        // The parts are kept beside the line: a name may hold " : ".
        item->setData(Qt::UserRole, QStringList{reg.Day, QString::number(reg.Number), reg.FileName, QString::number(reg.FileID)});
        ResisterdList->addItem(item);
    }
}

void frmResistFiles::BtnResist_Click() {
    if (txtOpenFile->text().isEmpty()) return;
    const QString typed = cmbResisterdDay->currentText().trimmed();
    QString day = typed;
    qint64 number = 0;
    // "ALL" is passed on as the day with number 0 and does not have to match the day-and-number
    // form.
    if (typed != QLatin1String("ALL")) {
        // Every number the list offers: another client stores numbers past
        // 32767, and past an int, which cut short named another entry.
        static const QRegularExpression form(QStringLiteral("^(\\d{4}/\\d{2}/\\d{2})\\s*:\\s*(-?\\d{1,19})$"));
        const auto match = form.match(typed);
        bool whole = false;
        // Worked case: "yyyy/mm/dd : 12" matches, captures the day and 12, and toLongLong sets
        // whole. A 19-digit value above 9223372036854775807 still matches the pattern but fails
        // the conversion, which leaves whole false. A text that does not match at all also leaves
        // whole false, so both cases reach the message below.
        if (match.hasMatch()) number = match.captured(2).toLongLong(&whole);
        if (!whole) {
            Prompts::MsgBox(QStringLiteral("登録する日は「ALL」か一覧の「日付 : 番号」を選んでください。"),
                            Prompts::vbExclamation, kTitle);
            return;
        }
        day = match.captured(1);
    }
    try {
        // The cursor is restored as this block ends, including when it unwinds from a throw, so
        // the error box shows with the normal cursor.
        BusyPointer busy;
        Publish::ResistFile(txtOpenFile->text(), day, number);
    } catch (const RuntimeError& e) {
        Prompts::MsgBox(DiaryMessages::failureText(e, QStringLiteral("登録"), Shell::state().databasePath()), Prompts::vbCritical, kTitle);
        return;
    }
    showRegistered();
}

void frmResistFiles::BtnDelete_Click() {
    using namespace Prompts;
    // The question is asked first. With no selected row the handler then returns without a word.
    if (MsgBox(QStringLiteral("本当に削除しますか？"), vbYesNo, kTitle) != vbYes) return;
    QListWidgetItem* item = ResisterdList->currentItem();
    if (!item || !item->isSelected()) return;
    const QStringList parts = item->data(Qt::UserRole).toStringList();
    try {
        BusyPointer busy;
        // The parts go back in the order LoadRegisteredList stored them: day, number, file name,
        // file ID. A missing entry reads as an empty string, and its number converts to 0.
        Publish::removePartRegistration({parts.value(0), parts.value(1).toLongLong(), parts.value(2), parts.value(3).toLongLong()});
    } catch (const RuntimeError& e) {
        MsgBox(DiaryMessages::failureText(e, QStringLiteral("削除"), Shell::state().databasePath()), vbCritical, kTitle);
        return;
    }
    showRegistered();
}

void frmResistFiles::BtnOpenFolder_Click() {
    const QString filter = QStringLiteral(
        "Resist Files(*.gif,*.jpg,*.png,*.css)|*.gif;*.jpg;*.png;*.css|GIF Files(*.gif)|*.gif|"
        "JPG Files(*.jpg)|*.jpg|PNG Files(*.png)|*.png|CSS Files(*.css)|*.css|ALL Files(*.*)|*.*");
    // When the box is empty, the browse starts in the folder saved at the last close. Otherwise it
    // starts in the folder of the file already typed or chosen.
    const QString start =
        txtOpenFile->text().isEmpty()
            ? IniFile::TrimNull(RaravIni::read(Shell::state().RaravIniFile, RaravIni::FileResistDefaultLoadPath))
            : PathParts::GetFolderPath(txtOpenFile->text());
    const QString chosen = IniFile::TrimNull(FileDialogs::ShowOpenDialog(filter, start));
    if (!chosen.isEmpty()) txtOpenFile->setText(chosen);
}

void frmResistFiles::Form_Unload() {
    RaravIni::write(Shell::state().RaravIniFile, RaravIni::FileResistDefaultLoadPath,
                    PathParts::GetFolderPath(txtOpenFile->text()));
}

// Accept, reject and the window's close button all end here, so the folder is saved whichever way
// the dialog closes.
void frmResistFiles::done(int result) {
    Form_Unload();
    QDialog::done(result);
}
