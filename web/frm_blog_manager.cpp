/*
 * Edits one blog account: the login name, the password and the posting and viewing addresses kept
 * in the accounts file. showModal builds the window, runs Form_Load and then waits in exec.
 * Form_Load lists the blogs found in the data folder's BlogTemplate/ and restores the last blog.
 * cmbBlog_Click then fills the boxes from that blog's stored account and keeps what it showed in
 * shown_ and shownPassword_. Edits enable Save only outside such fills. Save checks the input,
 * then writes only what differs from that baseline; done stores the window's place and the chosen
 * blog on every close.
 */
#include "web/frm_blog_manager.h"

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "core/pub_encrypt.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "core/window_place.h"
#include "web/blog_accounts.h"
#include "web/blog_description.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using WindowPlace::kTwipsPerPixel;

QString u8(const char* text) { return QString::fromUtf8(text); }

QLineEdit* textBox(QWidget* parent, const char* name, const char* tip) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    if (tip) box->setToolTip(u8(tip));
    return box;
}

// Loading flag for the span of a fill, restored on every way out.
struct LoadingScope {
    // The flag is held by reference. The value it had before the scope is kept so that nested
    // scopes unwind correctly: Form_Load sets it true, and cmbBlog_Click, called inside, sets it
    // true again and restores true rather than false when it returns.
    bool& flag;
    bool previous;
    explicit LoadingScope(bool& f) : flag(f), previous(f) { flag = true; }
    ~LoadingScope() { flag = previous; }
};

}  // namespace

// The constructor only builds widgets, so Form_Load must run before exec to fill them and place
// the window.
void frmBlogManager::showModal() {
    frmBlogManager w(Prompts::owner());
    w.Form_Load();
    w.exec();
}

frmBlogManager::frmBlogManager(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBlogManager"));
    setWindowTitle(QStringLiteral("Blog Manager"));
    auto* layout = new QVBoxLayout(this);
    cmbBlog = new QComboBox(this);
    cmbBlog->setObjectName(QStringLiteral("cmbBlog"));
    cmbBlog->setToolTip(u8("ブログを切り替えます。"));
    layout->addWidget(cmbBlog);

    auto* form = new QFormLayout;
    txtLoginID = textBox(this, "txtLoginID", "ログインIDを入力します。");
    txtPassword = textBox(this, "txtPassword", "パスワードを入力します。");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPostURL = textBox(this, "txtPostURL", "投稿用のURLを入力します。必要の無いブログは入力する必要はありません。");
    txtNextURL = textBox(this, "txtNextURL",
                         "ログイン画面が切り替わったとき、自動的に投稿画面が切り替わらない場合、投稿画面のURLを入力します。"
                         "通常は、投稿URLと同じものを入力すればOKです。");
    txtAccessURL = textBox(this, "txtAccessURL", nullptr);
    form->addRow(QStringLiteral("Login ID"), txtLoginID);
    form->addRow(QStringLiteral("Password"), txtPassword);
    form->addRow(u8("投稿URL"), txtPostURL);
    form->addRow(u8("投稿URL2"), txtNextURL);
    form->addRow(u8("閲覧用URL"), txtAccessURL);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    Btn_Save = new QPushButton(u8("保存"), this);
    Btn_Close = new QPushButton(u8("閉じる"), this);
    Btn_Save->setAutoDefault(false);
    Btn_Close->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(Btn_Save);
    buttons->addWidget(Btn_Close);
    layout->addLayout(buttons);

    // setCurrentIndex in Form_Load also arrives here through this signal; the explicit call after
    // it covers the case where the index does not change.
    connect(cmbBlog, &QComboBox::currentIndexChanged, this, [this] { cmbBlog_Click(); });
    // textChanged also fires for the setText calls of a fill; MarkChanged ignores those through
    // loading_.
    for (QLineEdit* box : {txtLoginID, txtPassword, txtPostURL, txtNextURL, txtAccessURL})
        connect(box, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    connect(Btn_Save, &QPushButton::clicked, this, [this] { Btn_Save_Click(); });
    connect(Btn_Close, &QPushButton::clicked, this, [this] { Btn_Close_Click(); });
}

void frmBlogManager::Form_Load() {
    LoadingScope loading(loading_);
    ListBlogTemplates();
    Btn_Save->setEnabled(false);
    const QString& ini = Shell::state().RaravIniFile;
    // Modal: out of sight, a place stored on a larger or a second display
    // would hold the whole program.
    move(WindowPlace::onPrimaryScreen({RaravIni::read(ini, RaravIni::BlogManagerLeft) / kTwipsPerPixel,
                                       RaravIni::read(ini, RaravIni::BlogManagerTop) / kTwipsPerPixel}));
    // A stored blog without a description leaves no selection and the boxes
    // disabled.
    cmbBlog->setCurrentIndex(cmbBlog->findText(RaravIni::read(ini, RaravIni::BlogManagerBlog)));
    // When the stored blog is not found, findText gives -1. The index then stays at the -1 that
    // ListBlogTemplates left, so no signal fires, and this call is what empties and disables the
    // boxes.
    cmbBlog_Click();
}

void frmBlogManager::ListBlogTemplates() {
    // Adding the first item to an empty combo box makes it current and would signal cmbBlog_Click,
    // loading that blog's account before the stored one is chosen.
    const QSignalBlocker quiet(cmbBlog);
    cmbBlog->clear();
    const QString folder = Shell::state().DataPath + QStringLiteral("BlogTemplate/");
    // chopped(4) drops the ".ini" matched by the filter, so "Foo.ini" is listed as "Foo".
    for (const QString& name : Files::listFiles(folder, QStringLiteral("*.ini"))) cmbBlog->addItem(name.chopped(4));
    cmbBlog->setCurrentIndex(-1);
}

// A box whose address the blog's description does not mark as required is disabled, painted in the
// button colour and emptied. Because shown_ is taken from the boxes after this, the box then
// matches the baseline at Save and no change is sent for that key.
void frmBlogManager::setAddressBox(QLineEdit* box, bool required, const QString& text) {
    box->setEnabled(required);
    QPalette colours = box->palette();
    colours.setColor(QPalette::Base, palette().color(required ? QPalette::Base : QPalette::Button));
    box->setPalette(colours);
    box->setText(required ? text : QString());
}

void frmBlogManager::cmbBlog_Click() {
    LoadingScope loading(loading_);
    const QString blog = cmbBlog->currentText();
    const bool chosen = !blog.isEmpty();
    // With no blog chosen, an empty default account fills the boxes and all of them are disabled.
    const BlogAccount account = chosen ? BlogAccount::load(blog) : BlogAccount();
    for (QLineEdit* box : {txtLoginID, txtPassword, txtAccessURL}) box->setEnabled(chosen);
    txtLoginID->setText(account.LoginID);
    txtPassword->setText(account.Password);
    const QString description = BlogDescription::pathOf(blog);
    // The Simple section of the blog's description must hold exactly kBlogRequired for the key.
    // With no blog chosen, the description file is not read.
    auto required = [&](const char* key) {
        return chosen && Profile::readString(description, QStringLiteral("Simple"), QLatin1String(key)) == kBlogRequired;
    };
    setAddressBox(txtPostURL, required("PostURL"), account.PostURL);
    setAddressBox(txtNextURL, required("NextURL"), account.NextURL);
    txtAccessURL->setText(account.AccessURL);
    // The baseline comes from the boxes just filled, not from the file, and leaves the password
    // out. The password shown is kept separately to tell whether the user retyped it.
    shown_ = chosen ? RaravIni::ShownSettings(BlogAccounts::file(), accountShown(blog, false)) : RaravIni::ShownSettings();
    shownPassword_ = txtPassword->text();
}

RaravIni::Changes frmBlogManager::accountShown(const QString& name, bool withPassword) const {
    const QString blog = BlogAccounts::section(name);
    RaravIni::Changes account;
    account.set({blog, QStringLiteral("LoginID"), txtLoginID->text()});
    // The password is stored scrambled; the other keys are stored as typed.
    if (withPassword) account.set({blog, QStringLiteral("Password"), PubEncrypt::EncryptString(txtPassword->text())});
    account.set({blog, QStringLiteral("PostURL"), txtPostURL->text()});
    account.set({blog, QStringLiteral("NextURL"), txtNextURL->text()});
    account.set({blog, QStringLiteral("AccessURL"), txtAccessURL->text()});
    return account;
}

void frmBlogManager::MarkChanged() {
    if (!loading_) Btn_Save->setEnabled(true);
}

// Every check comes before the write. Each refusal returns with Save still enabled, so the user
// can correct the input and try again.
void frmBlogManager::Btn_Save_Click() {
    const QString blog = cmbBlog->currentText();
    if (blog.isEmpty()) return;
    if (const QString refused = BlogAccounts::nameRefusal(blog); !refused.isEmpty()) {
        Prompts::MsgBox(refused, Prompts::vbCritical);
        return;
    }
    if (!Prompts::refuseLineBreaks({txtLoginID->text(), txtPassword->text(), txtPostURL->text(), txtNextURL->text(),
                                    txtAccessURL->text()}))
        return;
    // A password the scrambling cannot carry would be read back wrong.
    if (!PubEncrypt::CanEncrypt(txtPassword->text())) {
        Prompts::MsgBox(BlogAccounts::kPasswordNotStorable, Prompts::vbCritical);
        return;
    }
    // One write for the keys: a write failing half-way (a full disk) would
    // otherwise leave a new log-in name beside the old password, and the next
    // post would log in with neither account.
    const RaravIni::Changes now = accountShown(blog, txtPassword->text() != shownPassword_);
    if (!shown_.changesTo(now).write(BlogAccounts::file())) {
        // With why: a full disk is told apart from a data folder this
        // account may not write.
        Prompts::MsgBox(BlogAccounts::notWrittenText(), Prompts::vbCritical);
        return;
    }
    // The baseline moves to what was written, so a second Save without edits writes nothing.
    shown_.written(now);
    shownPassword_ = txtPassword->text();
    Btn_Save->setEnabled(false);
}

void frmBlogManager::Btn_Close_Click() { reject(); }

// Positions are multiplied by kTwipsPerPixel, the reverse of the division in Form_Load.
void frmBlogManager::Form_QueryUnload() {
    const QString& ini = Shell::state().RaravIniFile;
    RaravIni::Changes()
        .set(RaravIni::BlogManagerLeft, x() * kTwipsPerPixel)
        .set(RaravIni::BlogManagerTop, y() * kTwipsPerPixel)
        .set(RaravIni::BlogManagerBlog, cmbBlog->currentText())
        .write(ini);
}

// Accept, reject and closing the window all pass through done, so the place and the blog are
// stored on every way out.
void frmBlogManager::done(int result) {
    Form_QueryUnload();
    QDialog::done(result);
}
