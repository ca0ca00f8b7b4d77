/*
 * Two modal dialogs. frmLogin asks for a user ID and password, starting with the ID the user list
 * file last remembered. frmPassword asks for a password and, unless hideConfirmation is called, a
 * second one in a confirmation box. Each OK button refuses any text holding a line break, then
 * sets IsOK, copies the boxes into public fields and accepts; Cancel clears IsOK and rejects.
 * Callers read IsOK and the fields after the dialog closes, since no password is checked in this
 * file.
 */
#include "shell/frm_login.h"

#include "core/user_list.h"
#include "platform/prompts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each box is made a child of parent, so the dialog deletes it. Its echo mode shows masked
// characters in place of the typed text.
QLineEdit* passwordBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    return box;
}
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
}  // namespace

// listFile_ is the user list: it is read for the remembered ID here and written by a successful
// log-in click.
frmLogin::frmLogin(const QString& listFile, QWidget* parent) : QDialog(parent), listFile_(listFile) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Quillby - Login"));
    setModal(true);
    txtUID = new QLineEdit(this);
    txtUID->setObjectName(QStringLiteral("txtUID"));
    txtPassword = passwordBox(this, "txtPassword");
    Btn_Login = button(this, "Btn_Login", QStringLiteral("Log-in"));
    Btn_Cancel = button(this, "Btn_Cancel", QStringLiteral("Cancel"));
    Btn_Login->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User ID"), txtUID);
    form->addRow(QStringLiteral("Password"), txtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Login);
    buttons->addWidget(Btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(Btn_Login, &QPushButton::clicked, this, &frmLogin::Btn_Login_Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &frmLogin::Btn_Cancel_Click);

    txtUID->setText(UserList::previousId(listFile_));
    // With an ID already filled in, only the password is left to type, so the cursor starts there.
    if (!txtUID->text().isEmpty()) txtPassword->setFocus();
}

void frmLogin::Btn_Login_Click() {
    // When a box holds a line break, the dialog stays open and IsOK, UID and Password keep their
    // earlier values.
    if (!Prompts::refuseLineBreaks({txtUID->text(), txtPassword->text()})) return;
    // IsOK and the fields are set before accept(), so a caller reading them after the dialog
    // returns sees this log-in. Whether the password is right is left to that caller.
    IsOK = true;
    // A name that is no user is not remembered: the list gains no section
    // from what anyone types here.
    if (UserList::userExists(listFile_, txtUID->text())) UserList::setPreviousId(listFile_, txtUID->text());
    UID = txtUID->text();
    Password = txtPassword->text();
    accept();
}

void frmLogin::Btn_Cancel_Click() {
    IsOK = false;
    reject();
}

frmPassword::frmPassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password入力"));
    setModal(true);
    txtPassword = passwordBox(this, "txtPassword");
    txtNewPassword = passwordBox(this, "txtNewPassword");
    LabelPassConfirm = new QLabel(QStringLiteral("パスワード（確認用）"), this);
    LabelPassConfirm->setObjectName(QStringLiteral("LabelPassConfirm"));
    Btn_OK = button(this, "Btn_OK", QStringLiteral("OK"));
    Btn_Cancel = button(this, "Btn_Cancel", QStringLiteral("Cancel"));
    Btn_OK->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("パスワード"), txtPassword);
    form->addRow(LabelPassConfirm, txtNewPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(Btn_OK, &QPushButton::clicked, this, &frmPassword::Btn_OK_Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &frmPassword::Btn_Cancel_Click);
}

// Used when only one password is wanted. The hidden box is never typed in, so NewPassword comes
// back as "".
void frmPassword::hideConfirmation() {
    LabelPassConfirm->hide();
    txtNewPassword->hide();
}

// No comparison of the two boxes is made here; the caller receives both.
void frmPassword::Btn_OK_Click() {
    // As the log-in box: a password chosen with a line break could never be
    // typed there, and one checked with it is no one's.
    if (!Prompts::refuseLineBreaks({txtPassword->text(), txtNewPassword->text()})) return;
    IsOK = true;
    Password = txtPassword->text();
    NewPassword = txtNewPassword->text();
    accept();
}

void frmPassword::Btn_Cancel_Click() {
    IsOK = false;
    reject();
}
