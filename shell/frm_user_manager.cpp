/*
 * Modal dialog over the user list file kept in MyPath: it creates and deletes users, changes the
 * logged-in user's password, changes a user's folder and moves single-user data into a user's
 * folder. Actions that need the selected user's identity ask for that user's password through
 * frmPassword before writing through UserList. Failures report the reason read right after the
 * failed write. Creation goes in stages (reserve the name, set the password, make the folder,
 * record the folder), and each failing stage calls withdrawId. Most actions end by refilling the
 * combo box from the list.
 */
#include "shell/frm_user_manager.h"

#include "platform/files.h"
#include "platform/prompts.h"
#include "core/file_messages.h"
#include "core/file_dialogs.h"
#include "shell/frm_login.h"
#include "core/pub_encrypt.h"
#include "core/shared_state.h"
#include "core/user_list.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using Prompts::MsgBox;

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kWrongPassword = QStringLiteral("パスワードが一致しませんでした。\r\n");

// Thin wrappers so that every refusal carries the critical icon and every success the information
// icon.
void refuse(const QString& text) { MsgBox(text, Prompts::vbCritical); }
void inform(const QString& text) { MsgBox(text, Prompts::vbInformation); }
// A user list that could not be written is said so, with why: the change
// did not happen. The reason is taken before anything else writes the list
// (a withdrawn name), which would leave its own.
QString unwrittenReason(const QString& listFile) { return FileMessages::lastWriteReason(listFile); }
// The reason goes on its own line only when there is one; an empty why gives just the file
// message.
void refuseUnwritten(const QString& listFile, const QString& why) {
    refuse(QStringLiteral("書き込みできません。(%1)").arg(listFile) +
           (why.isEmpty() ? QString() : QStringLiteral("\r\n(%1)").arg(why)));
}

// Names become INI sections and folder names: characters that would break
// either, and the reserved section, are refused.
bool isUsableName(const QString& name) {
    // Path separators, INI bracket, key and comment characters, the quote, and control characters
    // below 0x20 are all refused. So are "." and "..", "Previous" in any letter case, and names
    // with outer spaces, since " bob".trimmed() differs from " bob".
    static const QString bad = QStringLiteral("/\\[]=;\"");
    for (QChar c : name)
        if (bad.contains(c) || c.unicode() < 0x20) return false;
    return name != QLatin1String(".") && name != QLatin1String("..") &&
           name.compare(QLatin1String("Previous"), Qt::CaseInsensitive) != 0 && name.trimmed() == name;
}

// Every action button has the same arrow caption; the label in its row says what it does.
QPushButton* arrowButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral("→"), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
}  // namespace

frmUserManager::frmUserManager(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmUserManager"));
    setWindowTitle(QStringLiteral("User Manager"));
    setModal(true);
    txtUID = new QComboBox(this);
    txtUID->setObjectName(QStringLiteral("txtUID"));
    txtUID->setEditable(true);
    Btn_MakeUser = arrowButton(this, "Btn_MakeUser");
    Btn_ChangePassword = arrowButton(this, "Btn_ChangePassword");
    Btn_DeleteUser = arrowButton(this, "Btn_DeleteUser");
    Btn_ChangeUserPath = arrowButton(this, "Btn_ChangeUserPath");
    Btn_SingleToComplex = arrowButton(this, "Btn_SingleToComplex");
    Btn_SingleToComplex->setToolTip(QStringLiteral("シングルユーザー時のデータを指定したユーザーへ移行します。"));
    Btn_OK = new QPushButton(QStringLiteral("OK"), this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Selected User"), this), 0, 0);
    grid->addWidget(txtUID, 0, 1);
    // Each pair becomes one grid row, label in column 0 and button in column 1, starting at row 1
    // under the user box; OK takes the row after the last pair.
    const std::pair<const char*, QPushButton*> rows[] = {
        {"新しいユーザーの作成", Btn_MakeUser},
        {"パスワードの変更（ログインしているユーザー）", Btn_ChangePassword},
        {"ユーザーの削除", Btn_DeleteUser},
        {"ユーザーパスの変更", Btn_ChangeUserPath},
        {"シングル→マルチユーザー移行ツール", Btn_SingleToComplex},
    };
    int row = 1;
    for (const auto& [caption, button] : rows) {
        // The captions are UTF-8 narrow literals, hence fromUtf8 rather than a Latin-1 conversion.
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(button, row++, 1);
    }
    grid->addWidget(Btn_OK, row, 1);

    connect(Btn_MakeUser, &QPushButton::clicked, this, &frmUserManager::Btn_MakeUser_Click);
    connect(Btn_ChangePassword, &QPushButton::clicked, this, &frmUserManager::Btn_ChangePassword_Click);
    connect(Btn_DeleteUser, &QPushButton::clicked, this, &frmUserManager::Btn_DeleteUser_Click);
    connect(Btn_ChangeUserPath, &QPushButton::clicked, this, &frmUserManager::Btn_ChangeUserPath_Click);
    connect(Btn_SingleToComplex, &QPushButton::clicked, this, &frmUserManager::Btn_SingleToComplex_Click);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);

    RefreshUserList();
    // With no list file there is no user to act on, so only creation stays enabled.
    if (!Files::exists(listFile())) {
        for (QPushButton* b : {Btn_ChangePassword, Btn_DeleteUser, Btn_SingleToComplex, Btn_ChangeUserPath})
            b->setEnabled(false);
    }
    // Password change acts on the logged-in user, not the selected one, so with nobody logged in
    // it has nothing to change.
    if (Shell::state().UserID.isEmpty()) Btn_ChangePassword->setEnabled(false);
}

// Derived from MyPath on every call, so a changed MyPath is followed without reopening the dialog.
QString frmUserManager::listFile() const { return UserList::fileIn(Shell::state().MyPath); }
// The box is editable, so this may be a typed name that is not in the list.
QString frmUserManager::selected() const { return txtUID->currentText(); }

void frmUserManager::RefreshUserList() {
    txtUID->clear();
    txtUID->addItems(UserList::users(listFile()));
}

// Returns -1 when the dialog was cancelled, 1 when the password matches the selected user, 0
// otherwise; callers treat -1 as a silent stop.
int frmUserManager::checkSelectedPassword() {
    frmPassword dialog(this);
    // Checking a password needs a single entry, so the confirmation box is hidden.
    dialog.hideConfirmation();
    dialog.exec();
    if (!dialog.IsOK) return -1;
    return UserList::checkLogin(listFile(), selected(), dialog.Password) ? 1 : 0;
}

void frmUserManager::Btn_MakeUser_Click() {
    const QString name = Prompts::InputBox(QStringLiteral("ユーザー名を入力してください。"));
    // Empty means cancelled or blank, and both stop without a message; a name with line breaks is
    // refused by refuseLineBreaks.
    if (name.isEmpty() || !Prompts::refuseLineBreaks({name})) return;
    const QString list = listFile();
    if (!isUsableName(name)) {
        refuse(QStringLiteral("ユーザー名に使用できない文字が含まれています。"));
        return;
    }
    // A user whose making was killed in the password dialog has no password
    // anyone could give: making it again is the way to finish or remove it.
    if (UserList::userExists(list, name) && !UserList::isHalfMade(list, name)) {
        refuse(QStringLiteral("すでにそのユーザーは存在します。"));
        RefreshUserList();
        return;
    }
    // Any further refusal from UserList, judged against MyPath and DataPath, comes back as a
    // non-empty message.
    if (const QString why = UserList::newUserRefusal(Shell::state().MyPath, Shell::state().DataPath, name);
        !why.isEmpty()) {
        refuse(why);
        return;
    }
    // The name is reserved before the password dialog, so it is held while the user types.
    if (!UserList::reserveId(list, name)) {
        const QString why = unwrittenReason(list);
        UserList::withdrawId(list, name);
        refuseUnwritten(list, why);
        RefreshUserList();
        return;
    }
    frmPassword dialog(this);
    dialog.setWindowTitle(QStringLiteral("パスワードの入力"));
    dialog.exec();
    // A cancelled or mismatched entry makes no user: one without a password
    // could log in with an empty box.
    if (!dialog.IsOK || dialog.Password != dialog.NewPassword) {
        // Both a cancel and a mismatch end silently here, whereas the password change reports a
        // mismatch.
        UserList::withdrawId(list, name);
    } else if (!PubEncrypt::CanEncrypt(dialog.Password)) {
        UserList::withdrawId(list, name);
        refuse(QStringLiteral("パスワードに使用できない文字が含まれています。"));
    } else {
        // Plain concatenation assumes MyPath ends in a separator: MyPath "C:/rarav/" and name
        // "bob" give "C:/rarav/bob/".
        const QString folder = Shell::state().MyPath + name + QLatin1Char('/');
        // The password is written before any folder is made, so a failure here leaves no new
        // folder behind.
        if (!UserList::setPassword(list, name, dialog.Password)) {
            const QString why = unwrittenReason(list);
            UserList::withdrawId(list, name);
            refuseUnwritten(list, why);
            RefreshUserList();
            return;
        }
        if (Files::isFolder(folder)) {
            inform(QStringLiteral("ユーザーフォルダはすでに存在するので、そのまま使用します。"));
        } else if (!Files::makeFolder(folder)) {
            // Its first login could make none either, and would end there.
            // The reason is taken before the withdrawal writes the list.
            const QString notMade =
                FileMessages::withLastWriteReason(QStringLiteral("ユーザーフォルダを作成できません。\r\n") + folder, folder);
            UserList::withdrawId(list, name);
            refuse(notMade);
            RefreshUserList();
            return;
        }
        // The folder is recorded last; if that write fails the name is withdrawn, but a folder
        // made just above stays on disk.
        if (!UserList::setUserFolder(list, name, folder)) {
            const QString why = unwrittenReason(list);
            UserList::withdrawId(list, name);
            refuseUnwritten(list, why);
        } else {
            inform(QStringLiteral("新しいユーザー「") + name + QStringLiteral("」を作成しました。"));
        }
    }
    // Reached after cancels and refusals too, so the box always matches the list.
    RefreshUserList();
}

void frmUserManager::Btn_ChangePassword_Click() {
    // The logged-in user, not the box's selection, is the one whose password changes.
    const QString user = Shell::state().UserID;
    if (user.isEmpty()) {
        refuse(QStringLiteral("ユーザー名が空白の場合は、パスワードの変更はできません。"));
        return;
    }
    frmPassword dialog(this);
    dialog.setWindowTitle(QStringLiteral("新しいパスワードの入力"));
    dialog.exec();
    if (!dialog.IsOK) return;
    if (dialog.Password != dialog.NewPassword) {
        refuse(QStringLiteral("入力したパスワードが一致しません。") + kCrLf + QStringLiteral("変更はキャンセルします。"));
    } else if (!PubEncrypt::CanEncrypt(dialog.Password)) {
        refuse(QStringLiteral("パスワードに使用できない文字が含まれています。"));
    } else {
        if (UserList::setPassword(listFile(), user, dialog.Password))
            inform(QStringLiteral("パスワードの変更が完了しました！"));
        else
            refuseUnwritten(listFile(), unwrittenReason(listFile()));
    }
}

void frmUserManager::Btn_DeleteUser_Click() {
    const QString user = selected();
    if (user.isEmpty()) {
        refuse(QStringLiteral("ユーザーを選択してください。"));
        return;
    }
    // A cancel (-1) matches none of the branches below, so nothing is shown.
    const int check = checkSelectedPassword();
    if (check == 0) {
        refuse(kWrongPassword + QStringLiteral("ユーザーの削除を中止します。"));
    } else if (check == 1 && !UserList::removeUser(listFile(), user) && UserList::userExists(listFile(), user)) {
        // The user can still log in; a password left behind alone is no one's.
        refuseUnwritten(listFile(), unwrittenReason(listFile()));
    } else if (check == 1) {
        inform(QStringLiteral("ユーザーの削除が完了しました。") + kCrLf +
               QStringLiteral("ユーザーフォルダはご自分で削除してください。"));
        // Deleting the account now logged in needs a restart to take effect.
        if (user == Shell::state().UserID) inform(QStringLiteral("Quillbyを再起動してください。"));
    }
    RefreshUserList();
}

void frmUserManager::Btn_ChangeUserPath_Click() {
    const QString user = selected();
    if (user.isEmpty()) {
        refuse(QStringLiteral("ユーザーを選択してください。"));
        return;
    }
    // Without a logged-in user the folder can only be changed from the options window.
    if (Shell::state().UserID.isEmpty()) {
        refuse(QStringLiteral("ユーザー名が空白の場合は、ユーザー管理でのフォルダの変更はできません。") + kCrLf +
               QStringLiteral("オプションからフォルダの変更をしてください。"));
        return;
    }
    const int check = checkSelectedPassword();
    if (check < 0) return;
    if (check == 0) {
        refuse(kWrongPassword + QStringLiteral("ユーザーパスの変更を中止します。"));
        return;
    }
    const QString folder = FileDialogs::BrowseFolder(QStringLiteral("ユーザーパスの指定"));
    // An empty result, cancelled or not valid, is refused with a message rather than ignored.
    if (folder.isEmpty()) {
        refuse(QStringLiteral("パスが不正なため、ユーザーパスの変更を中止します。"));
        return;
    }
    if (!Prompts::refuseLineBreaks({folder})) return;
    // Two accounts on one folder would share one diary, and a single-user
    // move into it would write over the other user's files. The data folder
    // in use is the logged-in user's own.
    const auto& s = Shell::state();
    // For the logged-in user an empty string replaces DataPath, so that user's own folder is not
    // counted as another's.
    if (const QString why = UserList::changedFolderRefusal(s.MyPath, user == s.UserID ? QString() : s.DataPath, user,
                                                           folder);
        !why.isEmpty()) {
        refuse(why);
        return;
    }
    if (UserList::setUserFolder(listFile(), user, folder))
        inform(QStringLiteral("ユーザーパスの変更が完了しました。"));
    else
        refuseUnwritten(listFile(), unwrittenReason(listFile()));
}

void frmUserManager::Btn_SingleToComplex_Click() {
    const QString user = selected();
    if (user.isEmpty()) {
        refuse(QStringLiteral("データを移行するユーザーが選択されていません。"));
        return;
    }
    const QString& myPath = Shell::state().MyPath;
    // Checked before the password is asked, so no password is requested for a move that cannot
    // happen.
    if (const QString why = UserList::singleUserMoveRefusal(myPath, UserList::userFolder(myPath, user));
        !why.isEmpty()) {
        refuse(why);
        return;
    }
    const int check = checkSelectedPassword();
    if (check < 0) return;
    if (check == 0) {
        refuse(kWrongPassword + QStringLiteral("データの移行を中止します。"));
        return;
    }
    const QString question = QStringLiteral("選択しているユーザー(") + user +
                             QStringLiteral(")にシングルユーザー時のデータを移行します。") + kCrLf +
                             QStringLiteral("基本的に上書きとなるので、データの消失にご注意下さい（現在のファイルは「_BackUp」として残します。");
    // Only an explicit Yes goes on; No and closing the box both stop.
    if (MsgBox(question, Prompts::vbYesNo) != Prompts::vbYes) return;
    if (!UserList::moveSingleUserData(myPath, UserList::userFolder(myPath, user))) {
        refuse(QStringLiteral("データの移行に失敗しました。"));
        return;
    }
    inform(QStringLiteral("完了しました！"));
    // Data moved into the account now in use needs a restart.
    if (user == Shell::state().UserID)
        inform(QStringLiteral("現在ログインしたユーザーにデータを移行したので、Quillbyを再起動してください。"));
}
