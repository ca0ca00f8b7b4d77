/*
 * Drives the main window's start-up (MDIForm_Load) and shut-down in a fresh copy of the program
 * folder, with a fixed clock, and checks what start-up creates, which prompts it raises and when
 * it gives up. SetUp resets the shared Shell state, points MyPath at the copy and fixes the clock.
 * TearDown deletes the window singleton and resets both again, so every test gets a new window.
 * The dialogs a test expects are declared up front through ScopedPrompts.
 */
#include "platform/clock.h"
#include "platform/database.h"
#include "shell/main_window.h"
#include "core/ini_file.h"
#include "core/rarav_ini.h"
#include "core/window_place.h"
#include "writing/frm_calender.h"

#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/updater_lock_holder.h"
#include "tests/web/fake_http_source.h"
#include "shell/single_instance.h"
#include "web/update_check.h"

#include <QCalendarWidget>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs start-up in a fresh copy of the build's program folder.
class MainWindowStart : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy goes into a "prog" subfolder of the temp folder, so tests can make folders
        // beside it, such as "diary".
        myPath = copyProgramFolder(t.path() + "prog");
        // The state is replaced before MyPath is set, so no value from an earlier test reaches
        // start-up.
        Shell::state() = Shell::SharedState();
        Shell::state().MyPath = myPath;
        // A fixed clock makes Today predictable; the first-start test checks it in yyyy/MM/dd
        // form.
        Clock::set(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    }
    void TearDown() override {
        // Deleting the singleton makes the next test's instance() call build a new window.
        delete MDIFormTop::instance();
        Shell::state() = Shell::SharedState();
        Clock::reset();
    }
    TempFolder t;
    QString myPath;
};

TEST_F(MainWindowStart, FirstStartSetsUpTheUserFolderAndState) {
    ScopedPrompts prompts;
    MDIFormTop* top = MDIFormTop::instance();
    // With no UserData folder yet, this is a first start: the user folder is created under the
    // program folder and also serves as the data folder.
    ASSERT_TRUE(top->MDIForm_Load());
    const auto& s = Shell::state();
    EXPECT_EQ(s.UserPath, myPath + "UserData/");
    EXPECT_EQ(s.DataPath, s.UserPath);
    EXPECT_EQ(s.Today, QStringLiteral("2024/03/15"));
    EXPECT_EQ(s.EnterDay, s.Today);
    EXPECT_GT(s.CurrentVersion, 0);
    // The database at databasePath() must report a DBInfo VersionInfo of at least 220.
    EXPECT_GE(Database(s.databasePath()).scalar("SELECT VersionInfo FROM DBInfo").toInt(), 220);
    // Parts, export formats, the Customize folder and the log folder must all have been placed in
    // the data folder.
    for (const char* f : {"RaravParts/Shinny.gif", "ExportFormat/TEXT.txt", "Customize", "RaravLog"})
        EXPECT_TRUE(QFile::exists(s.DataPath + f)) << f;
    // The Customize ini location is written into rarav.ini as a full path under the data folder.
    EXPECT_EQ(RaravIni::read(s.RaravIniFile, RaravIni::CustomizeIniFileName), s.DataPath + "Customize/Customize.ini");
    EXPECT_EQ(top->calender()->Calender->selectedDate(), QDate(2024, 3, 15));
    EXPECT_TRUE(top->windowTitle().startsWith("Quillby v"));

    // Unloading stores the window layout; a positive ParentForm Width shows the size was written
    // back.
    top->MDIForm_Unload();
    EXPECT_GT(IniFile::GetIniInt(s.RaravIniFile, "ParentForm", "Width"), 0);
}

TEST_F(MainWindowStart, InvalidDataFolderAsksForOneAndCancelEnds) {
    QDir().mkpath(myPath + "UserData");
    // The key exists but is empty. That counts as invalid, and is unlike a missing key, which the
    // check below tells apart through its "unchanged" default.
    IniFile::WriteIniString(myPath + "UserData/rarav.ini", "ALL", "DataPath", "");
    ScopedPrompts prompts;
    // The folder dialog is answered with an empty string, that is, cancelled, so start-up ends
    // after the restart notice.
    prompts->expectMessage("データ保存先フォルダが不正です。", Prompts::vbOK)
        .expectFolder("", "フォルダの選択")
        .expectMessage("Quillbyを再起動して", Prompts::vbOK);
    EXPECT_FALSE(MDIFormTop::instance()->MDIForm_Load());
    // The key reads back empty rather than as the default, so cancelling wrote nothing new.
    EXPECT_EQ(IniFile::GetIniString(myPath + "UserData/rarav.ini", "ALL", "DataPath", "unchanged"), QString());
}

TEST_F(MainWindowStart, ChosenDataFolderIsStoredAsReturned) {
    QDir().mkpath(myPath + "UserData");
    // A DataPath naming a folder that does not exist triggers the same prompt as an empty one.
    IniFile::WriteIniString(myPath + "UserData/rarav.ini", "ALL", "DataPath", myPath + "gone");
    const QString chosen = t.path() + "diary";
    QDir().mkpath(chosen);
    ScopedPrompts prompts;
    prompts->expectMessage("データ保存先フォルダが不正です。").expectFolder(chosen);
    ASSERT_TRUE(MDIFormTop::instance()->MDIForm_Load());
    // The in-memory path gains a trailing slash, while the ini keeps the folder exactly as the
    // dialog returned it.
    EXPECT_EQ(Shell::state().DataPath, chosen + "/");
    EXPECT_EQ(IniFile::GetIniString(myPath + "UserData/rarav.ini", "ALL", "DataPath"), chosen);
    EXPECT_TRUE(QFile::exists(chosen + "/RaravParts/Snowy.gif"));
}

// A relative site folder edited into the settings is named at start-up and
// not used: Save HTML then asks for the target.
TEST_F(MainWindowStart, RelativeSiteFolderIsNamedAndNotUsed) {
    QDir().mkpath(myPath + "UserData");
    const QString ini = myPath + "UserData/rarav.ini";
    IniFile::WriteIniString(ini, "ALL", "DataPath", myPath + "UserData/");
    IniFile::WriteIniString(ini, "ALL", "SaveFilePath", "site");
    IniFile::WriteIniString(ini, "ALL", "SaveFileName", "index.htm");
    ScopedPrompts prompts;
    prompts->expectMessage("サイトの保存先フォルダ（site）が相対パスなので、使えません。", Prompts::vbOK);
    ASSERT_TRUE(MDIFormTop::instance()->MDIForm_Load());
    // FilePath falls back to the data folder and FileName is cleared, yet the ini keeps the
    // relative value as written.
    EXPECT_EQ(Shell::state().FilePath, myPath + "UserData/");
    EXPECT_TRUE(Shell::state().FileName.isEmpty());
    EXPECT_EQ(IniFile::GetIniString(ini, "ALL", "SaveFilePath"), QStringLiteral("site"));
}

TEST_F(MainWindowStart, SecondInstanceEndsAtOnceSilently) {
    ScopedPrompts prompts;
    ASSERT_TRUE(MDIFormTop::instance()->MDIForm_Load());
    // A second program in the same folder quits before showing anything.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // RARAV_HOME points the child at the same program folder whose lock this process now holds.
    env.insert("RARAV_HOME", myPath);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(RARAV_BUILD_BIN "/Rarav"), {});
    // A child that stopped at a dialog would not finish within these 20 seconds, so finishing with
    // code 0 means it quit quietly.
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
}

// A lock file that names no running instance of this computer is no
// second start: the user is told what keeps the program from starting.
TEST_F(MainWindowStart, ALockLeftByAnotherComputerIsExplained) {
    QFile lock(myPath + "Rarav.lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The lock's lines are a process id, the program name and a host name. A host other than this
    // one makes the lock belong to another computer, whatever the id.
    lock.write("4242\n" + QCoreApplication::applicationName().toUtf8() + "\nlaptop\n");
    lock.close();
    ScopedPrompts prompts;
    prompts->expectMessage("Quillbyは他のコンピュータ（laptop）で実行中です。", Prompts::vbOK, Prompts::vbCritical);
    EXPECT_FALSE(MDIFormTop::instance()->MDIForm_Load());
    // Start-up stops before it creates anything in the program folder.
    EXPECT_FALSE(QFile::exists(myPath + "UserData"));
}

// Started while the updater replaces the program's files: the user learns
// why the program does not open, and nothing of the folder is touched.
TEST_F(MainWindowStart, AStartWhileTheUpdaterRunsSaysSo) {
    // Holds the folder's lock the way the updater does while it replaces files.
    UpdaterLockHolder updater(myPath);
    ASSERT_TRUE(updater.holding());
    ScopedPrompts prompts;
    prompts->expectMessage("QuillbyUpdaterがアップデートしています。", Prompts::vbOK, Prompts::vbCritical);
    EXPECT_FALSE(MDIFormTop::instance()->MDIForm_Load());
    EXPECT_FALSE(QFile::exists(myPath + "UserData"));
}

// The window closed while update.txt is fetched stays open, holding the
// program folder, until the check ends: a second start cannot take the
// folder while this one still writes update.txt there.
TEST_F(MainWindowStart, ClosingWhileTheUpdateCheckRunsWaitsForIt) {
    ScopedPrompts prompts;
    MDIFormTop* top = MDIFormTop::instance();
    ASSERT_TRUE(top->MDIForm_Load());
    top->show();
    // Closes the window from inside the download, then records whether it is still shown and the
    // lock is still unavailable at that moment.
    struct ClosedMidway : FakeHttpSource {
        MDIFormTop* window = nullptr;
        bool heldDuring = false;
        Result get(const QString& address, const std::function<void()>& onOpened,
                   const std::function<void(const QByteArray&)>& onBlock,
                   const std::function<bool()>& stopRequested) override {
            window->close();
            // The holder acquire returns is a temporary destroyed at the end of this expression,
            // so a successful probe gives the lock back at once.
            heldDuring = window->isVisible() && !SingleInstance::acquire(Shell::state().MyPath);
            return FakeHttpSource::get(address, onOpened, onBlock, stopRequested);
        }
    } http;
    http.window = top;
    const QString address = "http://127.0.0.1:1/update.txt";
    // The offered version 0.0.1 is older than the running 1.7.0, so the check ends with the "no
    // new version" message.
    http.replies[address] = {HttpSource::Result::Complete, {"[Release]\r\nversion=0.0.1\r\n"}};
    UpdateCheck::Environment env;
    env.myPath = myPath;
    env.runningVersion = "1.7.0";
    env.descriptorAddress = address;
    env.http = &http;
    prompts->expectMessage("アップデートを確認しています。終わるまでお待ちください。")
        .expectMessage("新しいバージョンはありませんでした。");
    UpdateCheck::MnuUpdateCheck_Click(env);
    EXPECT_TRUE(http.heldDuring);
    EXPECT_TRUE(top->isVisible());
    EXPECT_FALSE(SingleInstance::acquire(myPath));
    // After the check, update.txt in the program folder records the running version.
    EXPECT_EQ(IniFile::GetIniString(myPath + "update.txt", "CurrentVersion", "version"), "1.7.0");
    // Once the check has ended, close succeeds and releases the lock, so a new acquire gets it.
    EXPECT_TRUE(top->close());
    EXPECT_TRUE(SingleInstance::acquire(myPath));
}

TEST_F(MainWindowStart, StoredWindowPositionIsAppliedOnlyWhereNotZero) {
    QDir().mkpath(myPath + "UserData");
    const QString ini = myPath + "UserData/rarav.ini";
    IniFile::WriteIniString(ini, "ALL", "DataPath", myPath + "UserData/");
    // 12000 stored units become 800 pixels, that is 15 units per pixel; the stored Height of 0
    // leaves the designed height.
    IniFile::WriteIniString(ini, "ParentForm", "Width", "12000");
    IniFile::WriteIniString(ini, "ParentForm", "Height", "0");
    ScopedPrompts prompts;
    MDIFormTop* top = MDIFormTop::instance();
    const int designedHeight = top->height();
    ASSERT_TRUE(top->MDIForm_Load());
    EXPECT_EQ(top->width(), 800);
    EXPECT_EQ(top->height(), designedHeight);
}

TEST_F(MainWindowStart, APlaceOffTheScreenIsBroughtBackOnIt) {
    QDir().mkpath(myPath + "UserData");
    const QString ini = myPath + "UserData/rarav.ini";
    IniFile::WriteIniString(ini, "ALL", "DataPath", myPath + "UserData/");
    IniFile::WriteIniString(ini, "ParentForm", "Top", "-30000");
    IniFile::WriteIniString(ini, "ParentForm", "Left", "90000");
    ScopedPrompts prompts;
    MDIFormTop* top = MDIFormTop::instance();
    ASSERT_TRUE(top->MDIForm_Load());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The whole window, not a corner of it.
    EXPECT_TRUE(area.contains(top->frameGeometry()) || top->frameGeometry().topLeft() == area.topLeft())
        << top->frameGeometry().x() << "," << top->frameGeometry().y();
    // In every case the client area's corner must lie inside the screen area.
    EXPECT_TRUE(area.contains(top->geometry().topLeft()));
}

TEST_F(MainWindowStart, AMissingDefaultDatabaseIsNamed) {
    QFile::remove(myPath + "default.mdb");
    ScopedPrompts prompts;
    prompts->expectMessage(QStringLiteral("default.mdbが見つかりません。"), Prompts::vbOK, Prompts::vbCritical);
    EXPECT_FALSE(MDIFormTop::instance()->MDIForm_Load());
    // Start-up stops with a critical message before any user database is made.
    EXPECT_FALSE(QFile::exists(myPath + "UserData/rarav.mdb"));
}

}  // namespace
