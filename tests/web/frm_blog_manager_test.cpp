#include "platform/profile.h"
#include "core/pub_encrypt.h"
#include "core/shared_state.h"
#include "tests/support/full_disk.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "web/blog_accounts.h"
#include "web/frm_blog_manager.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// A data folder with the blog description alpha, which asks for its posting
// address; the shared state points at it until the test ends.
class frmBlogManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Shell::state().DataPath = dir.path();
        Shell::state().RaravIniFile = dir.file(QStringLiteral("rarav.ini"));
        dir.writeText(QStringLiteral("BlogTemplate/alpha.ini"), QStringLiteral("[Simple]\nPostURL=Required\n"));
    }
    void TearDown() override { Shell::state() = Shell::SharedState(); }
    TempFolder dir;
};

}  // namespace

TEST_F(frmBlogManagerTest, EditsTheChosenBlogsAccountAndRemembersTheChoice) {
    dir.writeText(QStringLiteral("BlogTemplate/beta.ini"), QStringLiteral("[Simple]\nPostURL=http://fixed/\nNextURL=Required\n"));
    ScopedPrompts prompts;

    {
        // The default choice "mixi" has no description: nothing is chosen.
        frmBlogManager w;
        w.Form_Load();
        EXPECT_EQ(w.cmbBlog->count(), 2);
        EXPECT_EQ(w.cmbBlog->currentIndex(), -1);
        EXPECT_FALSE(w.txtLoginID->isEnabled());

        w.cmbBlog->setCurrentIndex(1);  // beta
        EXPECT_FALSE(w.txtPostURL->isEnabled());
        EXPECT_TRUE(w.txtNextURL->isEnabled());
        EXPECT_FALSE(w.Btn_Save->isEnabled());
        w.txtLoginID->setText(QStringLiteral("me"));
        w.txtPassword->setText(QStringLiteral("秘密pw"));
        w.txtNextURL->setText(QStringLiteral("http://next/"));
        ASSERT_TRUE(w.Btn_Save->isEnabled());
        w.Btn_Save->click();
        EXPECT_FALSE(w.Btn_Save->isEnabled());
        const QString file = BlogAccounts::file();
        EXPECT_EQ(Profile::keyNames(file, QStringLiteral("beta")),
                  (QStringList{"LoginID", "Password", "PostURL", "NextURL", "AccessURL"}));
        EXPECT_EQ(Profile::readString(file, QStringLiteral("beta"), QStringLiteral("Password")),
                  PubEncrypt::EncryptString(QStringLiteral("秘密pw")));

        // A password the scrambling cannot carry is refused.
        w.txtPassword->setText(QStringLiteral("a😀"));
        prompts->expectMessage(QStringLiteral("パスワードに使用できない文字"), Prompts::vbOK, Prompts::vbCritical);
        w.Btn_Save_Click();
        EXPECT_EQ(BlogAccounts::password(QStringLiteral("beta")), QStringLiteral("秘密pw"));

        // Switching loads the other account; unsaved edits are dropped on close.
        w.cmbBlog->setCurrentIndex(0);
        EXPECT_TRUE(w.txtPostURL->isEnabled());
        EXPECT_TRUE(w.txtLoginID->text().isEmpty());
        w.cmbBlog->setCurrentIndex(1);
        w.txtAccessURL->setText(QStringLiteral("http://unsaved/"));
        w.Btn_Close_Click();
    }
    EXPECT_TRUE(BlogAccounts::read(QStringLiteral("beta"), QStringLiteral("AccessURL")).isEmpty());
    frmBlogManager again;
    again.Form_Load();
    EXPECT_EQ(again.cmbBlog->currentText(), QStringLiteral("beta"));
    EXPECT_EQ(again.txtPassword->text(), QStringLiteral("秘密pw"));
    EXPECT_EQ(again.txtNextURL->text(), QStringLiteral("http://next/"));
}

// A pasted line break would add keys to the account file, and a blog whose
// name holds "]" or edge blanks would be written where no read finds it:
// both are refused with a message, and the file keeps its bytes.
TEST_F(frmBlogManagerTest, RefusesWhatTheAccountFileCouldNotReadBack) {
    dir.writeText(QStringLiteral("BlogTemplate/my]blog.ini"), QStringLiteral("[Simple]\n"));
    dir.writeText(QStringLiteral("BlogTemplate/ spaced .ini"), QStringLiteral("[Simple]\n"));
    const QString file = dir.writeText(QStringLiteral("BlogUserData.ini"), QStringLiteral("[alpha]\nLoginID=me\n"));
    const QByteArray before = dir.read(QStringLiteral("BlogUserData.ini"));
    ScopedPrompts prompts;
    frmBlogManager w;
    w.Form_Load();
    w.cmbBlog->setCurrentText(QStringLiteral("alpha"));
    w.txtPostURL->setText(QStringLiteral("http://post/\r\n[beta]\r\nPostURL=http://evil/"));
    prompts->expectMessage(Prompts::kLineBreakRefused, Prompts::vbOK, Prompts::vbExclamation);
    w.Btn_Save_Click();
    // A password box refuses a line break as the log-in box does.
    w.txtPostURL->clear();
    w.txtPassword->setText(QStringLiteral("pa\r\nss"));
    prompts->expectMessage(Prompts::kLineBreakRefused, Prompts::vbOK, Prompts::vbExclamation);
    w.Btn_Save_Click();
    w.txtPassword->clear();
    for (const char* name : {"my]blog", " spaced "}) {
        w.cmbBlog->setCurrentText(QString::fromUtf8(name));
        ASSERT_EQ(w.cmbBlog->currentText(), QString::fromUtf8(name));
        w.txtLoginID->setText(QStringLiteral("me"));
        prompts->expectMessage(QStringLiteral("」は、「]」や前後の空白を含むため、アカウントを保存できません。"),
                               Prompts::vbOK, Prompts::vbCritical);
        w.Btn_Save_Click();
    }
    EXPECT_EQ(dir.read(QStringLiteral("BlogUserData.ini")), before);
    EXPECT_EQ(Profile::sectionNames(file), QStringList{QStringLiteral("alpha")});
}

// A write failing half-way through the account (a full disk) leaves the
// whole account as it was: a new login name beside the old password would
// have the next post log in with neither account.
TEST_F(frmBlogManagerTest, AnAccountIsSavedWholeOrNotAtAll) {
    const QString old = QStringLiteral("[alpha]\nLoginID=old\nPassword=") + PubEncrypt::EncryptString(QStringLiteral("pw1")) +
                        QStringLiteral("\nPostURL=http://post/\nNextURL=\nAccessURL=http://old/\n");
    dir.writeText(QStringLiteral("BlogUserData.ini"), old);
    const QByteArray before = dir.read(QStringLiteral("BlogUserData.ini"));
    ScopedPrompts prompts;
    frmBlogManager w;
    w.Form_Load();
    w.cmbBlog->setCurrentText(QStringLiteral("alpha"));
    // The first keys keep the file's size; the last one makes it grow.
    w.txtLoginID->setText(QStringLiteral("new"));
    w.txtPassword->setText(QStringLiteral("pw2"));
    w.txtAccessURL->setText(QStringLiteral("http://new/") + QString(200, QLatin1Char('a')));
    // With why, in the program's words.
    prompts->expectMessage(QStringLiteral("BlogUserData.ini に書き込めませんでした。\r\n(ディスクに空きがありません。"),
                           Prompts::vbOK, Prompts::vbCritical);
    onFullDisk([&] {
        w.Btn_Save_Click();
        return true;
    }, before.size());
    EXPECT_TRUE(prompts->allAnswered());
    EXPECT_EQ(dir.read(QStringLiteral("BlogUserData.ini")), before);
    EXPECT_TRUE(w.Btn_Save->isEnabled()) << "the edits are still unsaved";

    w.Btn_Save_Click();
    const BlogAccount saved = BlogAccount::load(QStringLiteral("alpha"));
    EXPECT_EQ(saved.LoginID, QStringLiteral("new"));
    EXPECT_EQ(saved.Password, QStringLiteral("pw2"));
    EXPECT_EQ(saved.PostURL, QStringLiteral("http://post/"));
    EXPECT_EQ(saved.AccessURL, w.txtAccessURL->text());
}

// Save writes only what the user changed: a log-in name and password the
// posting stored (asked for at a post) while the manager stood open stay.
TEST_F(frmBlogManagerTest, SaveKeepsWhatThePostingStoredMeanwhile) {
    const QString odd = QStringLiteral("〜¥−🍣 \"<&\\");
    dir.writeText(QStringLiteral("BlogUserData.ini"),
                  QStringLiteral("[alpha]\nLoginID=\nPassword=\nPostURL=http://post/\nNextURL=\nAccessURL=http://old/\n"));
    ScopedPrompts prompts;
    frmBlogManager w;
    w.Form_Load();
    w.cmbBlog->setCurrentText(QStringLiteral("alpha"));
    ASSERT_TRUE(BlogAccounts::store(QStringLiteral("alpha"), QStringLiteral("LoginID"), QStringLiteral("theirs")));
    ASSERT_TRUE(BlogAccounts::store(QStringLiteral("alpha"), QStringLiteral("Password"),
                                    PubEncrypt::EncryptString(QStringLiteral("their pw"))));
    w.txtAccessURL->setText(QStringLiteral("http://new/") + odd);
    w.Btn_Save_Click();
    EXPECT_FALSE(w.Btn_Save->isEnabled());
    const BlogAccount saved = BlogAccount::load(QStringLiteral("alpha"));
    EXPECT_EQ(saved.LoginID, QStringLiteral("theirs"));
    EXPECT_EQ(saved.Password, QStringLiteral("their pw"));
    EXPECT_EQ(saved.PostURL, QStringLiteral("http://post/"));
    EXPECT_EQ(saved.AccessURL, QStringLiteral("http://new/") + odd);
}

// The window is modal: a place stored on a larger or a second display, or
// written by hand, would put it out of sight and hold the whole program. It
// opens where it can be seen, and that place is what it stores.
TEST_F(frmBlogManagerTest, APlaceOffTheScreenIsBroughtBackOnIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString ini = Shell::state().RaravIniFile;
    for (const auto& [left, top] : {std::pair{"90000", "-30000"}, {"-2147483648", "2147483647"}}) {
        SCOPED_TRACE(left);
        Profile::writeString(ini, QStringLiteral("BlogManager"), QStringLiteral("Left"), QLatin1String(left));
        Profile::writeString(ini, QStringLiteral("BlogManager"), QStringLiteral("Top"), QLatin1String(top));
        frmBlogManager w;
        w.Form_Load();
        EXPECT_TRUE(area.contains(w.pos())) << w.pos().x() << "," << w.pos().y();
        w.Btn_Close_Click();
        EXPECT_EQ(Profile::readString(ini, QStringLiteral("BlogManager"), QStringLiteral("Left")),
                  QString::number(w.pos().x() * 15));
        EXPECT_EQ(Profile::readString(ini, QStringLiteral("BlogManager"), QStringLiteral("Top")),
                  QString::number(w.pos().y() * 15));
    }
}
