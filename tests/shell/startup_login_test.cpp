/*
 * Checks the multi-user part of start-up. When a user list (quillbyuser.ini) in the program folder
 * names a user, MDIForm_Load shows frmLogin, and the accepted user decides UserPath and DataPath;
 * a list with no usable user leads to a single-user start in UserData. The fixture copies the
 * program folder into a temp folder. restart() ends the window and resets the shared state as a
 * new process would, so a second load in the same folder can be checked. Modal dialogs are
 * answered by callbacks registered with onNextModal before the call that opens them, and message
 * boxes by the fixture's ScopedPrompts.
 */
#include "modal_helper.h"
#include "core/browser_pages.h"
#include "shell/frm_login.h"
#include "shell/frm_user_manager.h"
#include "shell/main_menus.h"
#include "shell/main_window.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class StartupLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        Shell::state() = Shell::SharedState();
        // The copy goes straight into the temp folder's root, so files written through t, such as
        // the user list, land in the program folder.
        myPath = copyProgramFolder(t.path());
        Shell::state().MyPath = myPath;
    }
    void TearDown() override {
        // instance() would create a window, so exists() is checked first; some tests have already
        // deleted it.
        if (MDIFormTop::exists()) {
            MDIFormTop::instance()->MDIForm_Unload();
            delete MDIFormTop::instance();
        }
        Shell::state() = Shell::SharedState();
    }
    void writeUserList() {
        // One user, taro, who is also the previous user; the tests log in as taro with the
        // password abc.
        t.writeText(QStringLiteral("quillbyuser.ini"),
                    QStringLiteral("[taro]\nID=taro\nPass=dcb\n[Previous]\nID=taro\n"));
    }
    // Must be called before the load that opens frmLogin. It fills both fields, then clicks Login,
    // or Cancel when ok is false.
    static void login(const QString& user, const QString& password, bool ok = true) {
        onNextModal<frmLogin>([=](frmLogin* d) {
            d->txtUID->setText(user);
            d->txtPassword->setText(password);
            ok ? d->Btn_Login->click() : d->Btn_Cancel->click();
        });
    }

    // Ends the running program and starts a new one in the same folder.
    void restart() {
        // Unload runs before delete so shut-down work happens as at a real exit; the new state
        // keeps only MyPath, as a new process in the same folder would.
        MDIFormTop::instance()->MDIForm_Unload();
        delete MDIFormTop::instance();
        Shell::state() = Shell::SharedState();
        Shell::state().MyPath = myPath;
    }
    void useProgramFolder(const QString& name) {
        // Makes a new program copy in a named subfolder, used for paths with unusual characters or
        // nesting.
        myPath = copyProgramFolder(t.file(name));
        Shell::state().MyPath = myPath;
    }

    TempFolder t;
    ScopedPrompts p;
    QString myPath;
};

// A program folder whose path CP932 cannot hold, or holds only as bytes that
// read back as other characters (the wave dash, the yen sign): the settings
// keep the real path, so the second start asks nothing and uses the same data.
TEST_F(StartupLoginTest, ProgramFolderWithANameOutsideCp932SingleUser) {
    // Each name gets a full start and a restart in its own copy of the program folder.
    for (const QString& name : {QStringLiteral("josé"), QStringLiteral("wave〜dash¥")}) {
        useProgramFolder(name);
        ASSERT_TRUE(MDIFormTop::instance()->MDIForm_Load()) << name.toStdString();
        const QString userData = myPath + QStringLiteral("UserData/");
        EXPECT_EQ(Shell::state().DataPath, userData);
        // rarav.ini is written as UTF-8 with a byte order mark, so the path with these characters
        // is stored without loss.
        EXPECT_TRUE(t.read(name + QStringLiteral("/UserData/rarav.ini")).startsWith("\xEF\xBB\xBF"));
        restart();
        // The second start must ask nothing; ScopedPrompts holds no expectation here.
        ASSERT_TRUE(MDIFormTop::instance()->MDIForm_Load()) << name.toStdString();
        EXPECT_EQ(Shell::state().DataPath, userData);
        EXPECT_EQ(Shell::state().UserPath, userData);
        restart();
    }
    // A folder with a question mark in place of the accented letter would be the trace of a lossy
    // path conversion.
    EXPECT_FALSE(QFileInfo::exists(t.file(QStringLiteral("jos?"))));
}

TEST_F(StartupLoginTest, ProgramFolderWithAnAccentedNameMultiUser) {
    useProgramFolder(QStringLiteral("josé"));
    t.writeText(QStringLiteral("josé/quillbyuser.ini"), QStringLiteral("[taro]\nID=taro\nPass=dcb\n[Previous]\nID=taro\n"));
    login(QStringLiteral("taro"), QStringLiteral("abc"));
    ASSERT_TRUE(MDIFormTop::instance()->MDIForm_Load());
    // A logged-in user's folder is the program folder plus the user ID, for both paths.
    const QString taro = myPath + QStringLiteral("taro/");
    EXPECT_EQ(Shell::state().UserPath, taro);
    EXPECT_EQ(Shell::state().DataPath, taro);
    restart();
    login(QStringLiteral("taro"), QStringLiteral("abc"));
    ASSERT_TRUE(MDIFormTop::instance()->MDIForm_Load());
    EXPECT_EQ(Shell::state().UserPath, taro);
    EXPECT_EQ(Shell::state().DataPath, taro);
    EXPECT_FALSE(QFileInfo::exists(t.file(QStringLiteral("jos?"))));
}

TEST_F(StartupLoginTest, AcceptedLoginStartsInTheUsersFolder) {
    writeUserList();
    login(QStringLiteral("taro"), QStringLiteral("abc"));
    ASSERT_TRUE(MDIFormTop::instance()->MDIForm_Load());
    const auto& s = Shell::state();
    EXPECT_TRUE(s.IsLogin);
    EXPECT_EQ(s.UserID, QStringLiteral("taro"));
    EXPECT_EQ(s.UserPath, myPath + QStringLiteral("taro/"));
    // The window title names the logged-in user at its end.
    EXPECT_TRUE(MDIFormTop::instance()->windowTitle().endsWith(QStringLiteral(" [User:taro]")));
}

TEST_F(StartupLoginTest, RefusedOrCancelledLoginEndsTheProgram) {
    writeUserList();
    // This password differs from abc only in letter case and is refused with a critical message.
    login(QStringLiteral("taro"), QStringLiteral("ABC"));
    p->expectMessage(QStringLiteral("不正なユーザもしくはパスワードです。\r\nQuillbyを終了します。"), Prompts::vbOK,
                     Prompts::vbCritical);
    EXPECT_FALSE(MDIFormTop::instance()->MDIForm_Load());
    // The window from the failed load is deleted so the next load builds a new one.
    delete MDIFormTop::instance();

    login(QStringLiteral("taro"), QStringLiteral("abc"), false);
    EXPECT_FALSE(MDIFormTop::instance()->MDIForm_Load());
    // A cancelled login ends start-up before the user's folder is made.
    EXPECT_FALSE(QFileInfo(myPath + QStringLiteral("taro")).exists());
}

// A pasted name that would add a user with another user's folder: the list
// keeps its bytes, and nobody is logged in.
TEST_F(StartupLoginTest, PastedNameWithLineBreaksAddsNoUser) {
    writeUserList();
    const QByteArray before = t.read(QStringLiteral("quillbyuser.ini"));
    // The pasted text holds CR LF and a section header; if it were written to the list, it would
    // add a user mallory whose Path is taro's folder.
    const QString pasted =
        QStringLiteral("nobody\r\n[mallory]\r\nID=mallory\r\nPass=\r\nPath=") + myPath + QStringLiteral("taro/");
    onNextModal<frmLogin>([=](frmLogin* d) {
        d->txtUID->setText(pasted);
        d->Btn_Login->click();
        // The line-break warning keeps the dialog from accepting, and the test then cancels.
        EXPECT_FALSE(d->IsOK);
        d->Btn_Cancel->click();
    });
    p->expectMessage(Prompts::kLineBreakRefused, Prompts::vbOK, Prompts::vbExclamation);
    EXPECT_FALSE(MDIFormTop::instance()->MDIForm_Load());
    EXPECT_FALSE(Shell::state().IsLogin);
    EXPECT_EQ(t.read(QStringLiteral("quillbyuser.ini")), before);

    // Nor does a name that is no user write anything.
    delete MDIFormTop::instance();
    // mallory was never added, so this login is refused like any unknown name, and the list's
    // bytes stay unchanged.
    login(QStringLiteral("mallory"), QString());
    p->expectMessage(QStringLiteral("不正なユーザもしくはパスワードです。\r\nQuillbyを終了します。"));
    EXPECT_FALSE(MDIFormTop::instance()->MDIForm_Load());
    EXPECT_EQ(t.read(QStringLiteral("quillbyuser.ini")), before);
}

// A logged-in user's site is saved where the save dialog opens, the data
// folder. Ending the program removes the pages written for the browser and
// the information report, and keeps the site: gone, the next upload was
// refused for the missing pages.
TEST_F(StartupLoginTest, ShutDownKeepsTheSiteSavedInTheDataFolder) {
    writeUserList();
    login(QStringLiteral("taro"), QStringLiteral("abc"));
    ASSERT_TRUE(MDIFormTop::instance()->MDIForm_Load());
    const QString data = Shell::state().DataPath;
    ASSERT_EQ(Shell::state().FilePath, data);
    // The save dialog is answered with a file in the data folder, which is where it opens for a
    // logged-in user.
    p->expectSaveFile(data + QStringLiteral("diary.htm"));
    MDIFormTop::instance()->menus->item(QStringLiteral("MnuSaveHTML"))->trigger();
    ASSERT_TRUE(QFileInfo::exists(data + QStringLiteral("diary.htm")));
    // Beside the saved page come a feed, a page of the user's own and an information report.
    t.write(QStringLiteral("taro/diary_RSS200.xml"), "feed");
    t.write(QStringLiteral("taro/own notes.htm"), "the user's own page");
    t.write(QStringLiteral("taro/QuillbyInfo_result.htm"), "report");
    // The preview page lives in the folder BrowserPages derives from the data path.
    const QString preview = BrowserPages::folder(data) + QStringLiteral("tmp.htm");
    ASSERT_TRUE(QFileInfo::exists(preview));

    // The unload inside restart() is the shut-down under test.
    restart();
    for (const char* kept : {"diary.htm", "diary_RSS200.xml", "own notes.htm"})
        EXPECT_TRUE(QFileInfo::exists(data + QLatin1String(kept))) << kept;
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("QuillbyInfo_result.htm")));
    EXPECT_FALSE(QFileInfo::exists(preview));
}

TEST_F(StartupLoginTest, AListWithNobodyInItStartsSingleUser) {
    // The section has a Path but no ID, so it counts as no user: no login dialog appears, and
    // start-up goes single-user.
    t.writeText(QStringLiteral("quillbyuser.ini"), QStringLiteral("[taro]\nPath=/x/\n[Previous]\nID=taro\n"));
    ASSERT_TRUE(MDIFormTop::instance()->MDIForm_Load());
    EXPECT_FALSE(Shell::state().IsLogin);
    EXPECT_EQ(Shell::state().UserPath, myPath + QStringLiteral("UserData/"));
}

// The first user's making killed while its password dialog is open leaves
// the list as it was at that moment: the program still starts, single-user,
// without a log-in box nobody could pass; making the user again finishes it.
TEST_F(StartupLoginTest, AFirstUserWhoseMakingWasKilledLocksNobodyOut) {
    QByteArray leftByAKill;
    {
        frmUserManager m;
        p->expectInput(QStringLiteral("ユーザー名を入力してください。"), QStringLiteral("first"));
        onNextModal<frmPassword>([&](frmPassword* d) {
            // The snapshot is taken while the password dialog is open, which is the list a kill at
            // that moment would leave; the test then cancels.
            leftByAKill = t.read(QStringLiteral("quillbyuser.ini"));
            d->Btn_Cancel->click();
        });
        m.Btn_MakeUser_Click();
    }
    ASSERT_FALSE(leftByAKill.isEmpty());
    // Writing the snapshot back stands for the killed making.
    t.write(QStringLiteral("quillbyuser.ini"), leftByAKill);

    bool loginShown = false;
    // The timer is kept so it can be removed if no login dialog opens, and cannot then answer a
    // later dialog.
    QPointer<QTimer> guard = onNextModal<frmLogin>([&](frmLogin* d) {
        loginShown = true;
        d->Btn_Cancel->click();
    });
    EXPECT_TRUE(MDIFormTop::instance()->MDIForm_Load());
    // If the timer is already gone, data() is null and delete does nothing.
    delete guard.data();
    EXPECT_FALSE(loginShown);
    EXPECT_FALSE(Shell::state().IsLogin);
    EXPECT_EQ(Shell::state().UserPath, myPath + QStringLiteral("UserData/"));

    restart();
    {
        frmUserManager m;
        p->expectInput(QStringLiteral("ユーザー名を入力してください。"), QStringLiteral("first"))
            .expectMessage(QStringLiteral("新しいユーザー「first」を作成しました。"));
        onNextModal<frmPassword>([](frmPassword* d) {
            d->txtPassword->setText(QStringLiteral("pw"));
            d->txtNewPassword->setText(QStringLiteral("pw"));
            d->Btn_OK->click();
        });
        // Making the same user again with a password completes the entry, and logging in then
        // works.
        m.Btn_MakeUser_Click();
    }
    restart();
    login(QStringLiteral("first"), QStringLiteral("pw"));
    ASSERT_TRUE(MDIFormTop::instance()->MDIForm_Load());
    EXPECT_TRUE(Shell::state().IsLogin);
    // Every scripted prompt was used, none left over.
    EXPECT_TRUE(p->allAnswered());
}

// A user list edited by hand to give a user a folder holding the program
// folder (its parent, through a link or not) ends the log-in with the reason:
// nothing of the diary is written there.
TEST_F(StartupLoginTest, AHandWrittenFolderHoldingTheProgramIsNotUsed) {
    useProgramFolder(QStringLiteral("programs/Rarav"));
    // The canonical parent of the program folder, so the check is against its real location.
    const QString parent = QFileInfo(myPath + QStringLiteral("..")).canonicalFilePath();
    TempFolder elsewhere;
    // A link elsewhere to the parent tests that the check sees through links and odd characters.
    ASSERT_TRUE(QFile::link(parent, elsewhere.file(QStringLiteral("up 🍣"))));
    // Three forms of the same folder: the absolute parent, the link with a trailing slash, and a
    // relative "..".
    for (const QString& folder : {parent, elsewhere.file(QStringLiteral("up 🍣/")), QStringLiteral("..")}) {
        t.writeText(QStringLiteral("programs/Rarav/quillbyuser.ini"),
                    QStringLiteral("[taro]\nID=taro\nPass=dcb\nPath=") + folder + "\n");
        login(QStringLiteral("taro"), QStringLiteral("abc"));
        // Only part of the message is matched; the folder's name comes before it.
        p->expectMessage(QStringLiteral("はQuillbyのフォルダを含むので、使えません。"));
        EXPECT_FALSE(MDIFormTop::instance()->MDIForm_Load()) << folder.toStdString();
        EXPECT_TRUE(p->allAnswered()) << folder.toStdString();
        // Nothing of the diary's settings or database is written into the refused folder.
        EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("/rarav.ini")));
        EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("/rarav.mdb")));
        restart();
    }
}

TEST_F(StartupLoginTest, LayoutLanguageAndMenusAtTheEndOfStartUp) {
    // The window-position and start-up-form options are on, the menus are set to English, and the
    // data folder is preset so no folder prompt comes up.
    t.writeText(QStringLiteral("UserData/rarav.ini"),
                QStringLiteral("[Initialize]\nWindowPosition=1\nShowStartUpForm=1\n[ALL]\nMenuLanguage=English\nDataPath=") +
                    myPath + QStringLiteral("UserData/\n"));
    t.writeText(QStringLiteral("update.txt"), QStringLiteral("[Update]\nVersion=180\n"));
    MDIFormTop* top = MDIFormTop::instance();
    ASSERT_TRUE(top->MDIForm_Load());
    // Exactly three MDI child windows are open once load returns.
    EXPECT_EQ(top->mdiArea->subWindowList().size(), 3);
    EXPECT_EQ(top->menus->item(QStringLiteral("MnuFile"))->text(), QStringLiteral("&File"));
    EXPECT_TRUE(top->menus->item(QStringLiteral("MnuQuillbyUpdater"))->isEnabled());
    EXPECT_FALSE(top->menus->item(QStringLiteral("mnuQuillbyMemo"))->isEnabled());
    EXPECT_TRUE(top->menus->item(QStringLiteral("MnuNoPlugin"))->isVisible());
    EXPECT_FALSE(top->menus->item(QStringLiteral("MnuPING"))->isVisible());
    // No StartForm may still be visible among the top-level widgets when load returns.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("StartForm") && w->isVisible());
}

}  // namespace
