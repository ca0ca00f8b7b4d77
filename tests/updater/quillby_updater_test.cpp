// The updater's window driven through its controls: which archive it applies,
// what it refuses, the backup and restore of the program, and the record of
// a finished update.
#include "updater/frm_quillby_updater.h"
#include "updater/update_apply.h"

#include "core/ini_file.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/updater_lock_holder.h"
#include "tests/updater/lzh_fixture.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

const char* kDescriptor =
    "[CurrentVersion]\r\nversion=1.7.0\r\n"
    "[Release]\r\nversion=1.8.0\r\nFileName=full.lzh\r\n"
    "[Patch]\r\nversion=1.7.5\r\nrequiredversion=1.7.0\r\nFileName=patch.lzh\r\n";

struct Folder {
    TempFolder t;
    QString ini;
    Folder() {
        qputenv("XDG_CONFIG_HOME", t.file("config").toUtf8());
        t.write("Rarav", "old program");
        QFile::setPermissions(t.file("Rarav"), QFile::permissions(t.file("Rarav")) | QFile::ExeOwner);
        ini = t.write("update.txt", kDescriptor);
    }
    ~Folder() { qunsetenv("XDG_CONFIG_HOME"); }
    int updated() const { return IniFile::GetIniInt(ini, "Update", "Updated"); }
};

void expectIdle(const QuillbyUpdater& w) {
    EXPECT_TRUE(w.Btn_Update->isEnabled());
    EXPECT_TRUE(w.Btn_Exit->isEnabled());
    EXPECT_TRUE(w.chkDelAfterUpdate->isEnabled());
}

TEST(QuillbyUpdater, LoadShowsVersionAndRecordsIt) {
    Folder f;
    QuillbyUpdater w;
    w.Form_Load(f.t.path());
    const QString version = QStringLiteral("%1.%2.%3").arg(RARAV_VERSION_MAJOR).arg(RARAV_VERSION_MINOR).arg(RARAV_VERSION_PATCH);
    EXPECT_EQ(w.windowTitle(), "Quillby Updater Version " + version);
    EXPECT_TRUE(w.chkDelAfterUpdate->isChecked());
    EXPECT_TRUE(w.statusText().startsWith("Quillby Updater Ver" + version + "\r\n"));
    EXPECT_TRUE(w.txtStatus->toPlainText().contains("is found!"));
    EXPECT_EQ(IniFile::GetIniString(f.t.file("config/Rarav.ini"), "Tools", "QuillbyUpdaterVersion"),
              QString(version).remove('.'));
}

TEST(QuillbyUpdater, FullReleaseWinsOverPatchAndIsMarkedDone) {
    Folder f;
    f.t.write("full.lzh", LzhFixture::archive({{"Rarav", "release program"}, {"readme.txt", "1.8.0"}}));
    f.t.write("patch.lzh", LzhFixture::archive({{"Rarav", "patched program"}}));
    QuillbyUpdater w;
    w.Form_Load(f.t.path());
    ScopedPrompts p;
    p->expectMessage("アップデートが成功しました。").expectMessage("Quillbyを起動しますか？", Prompts::vbNo);
    w.Btn_Update->click();

    EXPECT_EQ(f.t.read("Rarav"), "release program");
    EXPECT_TRUE(QFileInfo(f.t.file("Rarav")).isExecutable());
    EXPECT_EQ(f.t.read("Rarav.bak"), "old program");
    EXPECT_TRUE(QFileInfo(f.t.file("Rarav.bak")).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(f.t.file("full.lzh")));  // deleted after the update
    EXPECT_TRUE(QFileInfo::exists(f.t.file("patch.lzh")));
    EXPECT_EQ(f.updated(), 1);
    EXPECT_TRUE(w.statusText().endsWith(
        "\r\n-----\r\nMode:Full\r\nFile:full.lzh\r\n現在のバージョン:1.7.0\r\n新しいバージョン:1.8.0\r\n"
        "...Rarav backuped.\r\n...now extracting.\r\n...update is successful.\r\n...patch file is deleted.\r\n"
        "Update is finished!\r\nQuillby is now Ver.1.8.0!\r\nアップデート成功！"))
        << w.statusText().toStdString();
    expectIdle(w);
}

// An update.txt a text editor saved as UTF-8 without a mark: the archive it
// names in Japanese is found, and the update is recorded in UTF-8 beside the
// editor's own lines, which keep their bytes.
TEST(QuillbyUpdater, AnUpdateTxtSavedAsUtf8WithoutAMarkIsReadAndStaysUtf8) {
    Folder f;
    const QByteArray descriptor = "; 新しい版〜🍣\r\n[CurrentVersion]\r\nversion=1.7.0\r\n"
                                  "[Release]\r\nversion=1.8.0\r\nFileName=更新版.lzh\r\n";
    f.t.write("update.txt", descriptor);
    f.t.write("更新版.lzh", LzhFixture::archive({{"Rarav", "release program"}}));
    ScopedPrompts p;
    p->expectMessage("アップデートが成功しました。");
    ASSERT_TRUE(Updater::applyUpdate(f.t.path(), true, [](const QString&) {}));
    EXPECT_EQ(f.t.read("Rarav"), "release program");
    EXPECT_EQ(f.t.read("update.txt"), descriptor + "[Update]\r\nUpdated=1\r\n");
    EXPECT_EQ(f.updated(), 1);
}

TEST(QuillbyUpdater, PatchForTheRequiredVersionIsAppliedAndKeptWhenAsked) {
    Folder f;
    f.t.write("patch.lzh", LzhFixture::archive({{"Rarav", "patched program"}}));
    QFile::remove(f.t.file("Rarav"));  // no program: no backup, yet the log line stays
    QuillbyUpdater w;
    w.Form_Load(f.t.path());
    w.chkDelAfterUpdate->setChecked(false);
    ScopedPrompts p;
    p->expectMessage("アップデートが成功しました。").expectMessage("Quillbyを起動しますか？", Prompts::vbNo);
    w.Btn_Update->click();

    EXPECT_EQ(f.t.read("Rarav"), "patched program");
    EXPECT_FALSE(QFileInfo::exists(f.t.file("Rarav.bak")));
    EXPECT_TRUE(QFileInfo::exists(f.t.file("patch.lzh")));
    EXPECT_TRUE(w.statusText().contains("Mode:Patch\r\nFile:patch.lzh\r\n現在のバージョン:1.7.0\r\n新しいバージョン:1.7.5\r\n"
                                        "...Rarav backuped.\r\n"));
    EXPECT_FALSE(w.statusText().contains("patch file is deleted"));
}

TEST(QuillbyUpdater, RefusesWhenNothingCanBeApplied) {
    struct Case {
        const char* name;
        const char* descriptor;  // nullptr: no update.txt at all
        const char* message;
    };
    const Case cases[] = {
        {"no update.txt", nullptr, "パッチが全く存在しません。"},
        {"archive named but absent", "[Patch]\r\nFileName=other.lzh\r\n", "パッチが全く存在しません。"},
        {"name outside the folder", "[Patch]\r\nFileName=../patch.lzh\r\n", "パッチが全く存在しません。"},
        {"patch too new", "[CurrentVersion]\r\nversion=1.6.9\r\n[Patch]\r\nrequiredversion=1.7.0\r\nFileName=patch.lzh\r\n",
         "現在のバージョンが1.7.0以上である必要があります。\r\nフルバージョンのファイルをお使い下さい。"},
        {"versions compared number by number",
         "[CurrentVersion]\r\nversion=1.9.0\r\n[Patch]\r\nrequiredversion=1.10.0\r\nFileName=patch.lzh\r\n",
         "現在のバージョンが1.10.0以上である必要があります。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        f.t.write("prog/patch.lzh", LzhFixture::archive({{"Rarav", "patched program"}}));
        f.t.write("patch.lzh", LzhFixture::archive({{"Rarav", "patched program"}}));
        f.t.write("prog/Rarav", "old program");
        const QString myPath = f.t.file("prog/");
        if (c.descriptor) f.t.write("prog/update.txt", c.descriptor);
        QuillbyUpdater w;
        w.Form_Load(myPath);
        ScopedPrompts p;
        p->expectMessage(c.message);
        w.Btn_Update->click();
        EXPECT_EQ(f.t.read("prog/Rarav"), "old program");
        EXPECT_FALSE(QFileInfo::exists(myPath + "Rarav.bak"));
        EXPECT_NE(IniFile::GetIniInt(myPath + "update.txt", "Update", "Updated"), 1);
        expectIdle(w);
    }
}

// An archive refused before anything is written, each with its reason: the
// program and the backup of an earlier update stay as they were.
TEST(QuillbyUpdater, ARefusedArchiveKeepsTheProgramAndTheEarlierBackupAndSaysWhy) {
    struct Case {
        const char* what;
        QByteArray archive;
        const char* reason;
    };
    const Case cases[] = {
        {"not an archive", "not an archive", "「full.lzh」はLHA形式のアップデートファイルではありません。"},
        {"climbing name", LzhFixture::archive({{"Rarav", "new"}, {"../outside.txt", "x"}}),
         "「../outside.txt」はプログラムのフォルダの外を指す名前です。"},
        {"absolute name", LzhFixture::archive({{"Rarav", "new"}, {"/tmp/outside.txt", "x"}}),
         "「/tmp/outside.txt」はプログラムのフォルダの外を指す名前です。"},
        {"unknown method", LzhFixture::archive({{"Rarav", "new"}, {"x.txt", "x", "-pm2-"}}),
         "「x.txt」の圧縮形式 -pm2- には対応していません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        f.t.write("Rarav.bak", "older program");
        f.t.write("full.lzh", c.archive);
        QuillbyUpdater w;
        w.Form_Load(f.t.path());
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("パッチファイルの解凍に失敗しました。\r\n") + QString::fromUtf8(c.reason) +
                             QStringLiteral("\r\nプログラムのフォルダは変更していません。"),
                         Prompts::vbOK, Prompts::vbCritical);
        w.Btn_Update->click();
        EXPECT_EQ(f.t.read("Rarav"), "old program");
        EXPECT_TRUE(QFileInfo(f.t.file("Rarav")).isExecutable());
        EXPECT_EQ(f.t.read("Rarav.bak"), "older program");
        EXPECT_FALSE(QFileInfo::exists(f.t.file("new")));
        EXPECT_TRUE(QFileInfo::exists(f.t.file("full.lzh")));
        EXPECT_NE(f.updated(), 1);
        EXPECT_TRUE(w.statusText().endsWith("新しいバージョン:1.8.0\r\n...update is not successful.\r\n"))
            << w.statusText().toStdString();
        expectIdle(w);
    }
}

// The third file of the archive cannot be put in place (a folder holds its
// name): the two before it are put back, and the program is whole.
TEST(QuillbyUpdater, ArchiveThatFailsPartWayChangesNoProgramFile) {
    Folder f;
    f.t.write("dist/colorname.csv", "red,#FF0000\r\n");
    f.t.write("Manual/index.htm", "manual");
    f.t.write("full.lzh", LzhFixture::archive({{"Rarav", "release program"},
                                               {"dist/colorname.csv", "new colours"},
                                               {"Manual", "a file"},
                                               {"new.txt", "new"}}));
    const QByteArray program = f.t.read("Rarav");
    QuillbyUpdater w;
    w.Form_Load(f.t.path());
    ScopedPrompts p;
    p->expectMessage("パッチファイルの解凍に失敗しました。\r\nraravを復帰します。");
    w.Btn_Update->click();
    EXPECT_EQ(f.t.read("Rarav"), program);
    EXPECT_TRUE(QFileInfo(f.t.file("Rarav")).isExecutable());
    EXPECT_EQ(f.t.read("dist/colorname.csv"), "red,#FF0000\r\n");
    EXPECT_EQ(f.t.read("Manual/index.htm"), "manual");
    EXPECT_FALSE(QFileInfo::exists(f.t.file("new.txt")));
    EXPECT_NE(f.updated(), 1);
    expectIdle(w);
}

// A backup that cannot be written stops the update before anything changes,
// and the message says so, with the system's reason in the program's words.
TEST(QuillbyUpdater, BackupThatCannotBeWrittenIsReportedWithItsReason) {
    Folder f;
    f.t.write("Rarav", QByteArray(256 * 1024, 'p'));
    f.t.write("Rarav.bak", "earlier backup");
    f.t.write("full.lzh", LzhFixture::archive({{"Rarav", "release program"}}));
    const QStringList before = QDir(f.t.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QuillbyUpdater w;
    w.Form_Load(f.t.path());
    ScopedPrompts p;
    p->expectMessage("プログラムのバックアップ「Rarav.bak」を書き込めませんでした。\r\n", Prompts::vbOK,
                     Prompts::vbCritical);
    {
        // Files may grow no larger than 64 KiB, as on a nearly full disk; the
        // signal the limit raises is ignored so that the write fails instead.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        w.Btn_Update->click();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    ASSERT_EQ(p->shown.size(), 1);
    EXPECT_TRUE(p->shown[0].contains(f.t.file("Rarav.bak") + ": ディスクに空きがありません。")) << p->shown[0].toStdString();
    EXPECT_FALSE(holdsSystemsWords(p->shown[0])) << p->shown[0].toStdString();
    EXPECT_TRUE(p->shown[0].endsWith("アップデートを中止しました。プログラムは変更されていません。"));
    EXPECT_EQ(f.t.read("Rarav"), QByteArray(256 * 1024, 'p'));
    // The earlier backup stays whole, and no part of the copy is left.
    EXPECT_EQ(f.t.read("Rarav.bak"), "earlier backup");
    QStringList after = QDir(f.t.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    after.removeOne("config");  // the updater's own settings
    EXPECT_EQ(after, before);
    EXPECT_TRUE(QFileInfo::exists(f.t.file("full.lzh")));
    EXPECT_NE(f.updated(), 1);
    EXPECT_TRUE(w.statusText().endsWith("...Rarav could not be backuped.\r\n"));
    expectIdle(w);
}

// The program folder's lock is held: by another updater (a renamed copy
// among them, which calls its process as the updater does), which is said at
// once, or by the main program, which is waited for a while. Either way the
// run gives up without touching a file.
TEST(QuillbyUpdater, ALockHeldByAnotherUpdaterIsToldAsSuchAndTouchesNothing) {
    struct Case {
        const char* holder;
        const char* processName;
        const char* message;
    };
    const Case cases[] = {
        {"QuillbyUpTmp", "", "QuillbyUpdaterがすでにアップデートしています。"},
        {"QuillbyUpdater", "", "QuillbyUpdaterがすでにアップデートしています。"},
        {"QuillbyUpdater 〜 (2)", "QuillbyUpdater", "QuillbyUpdaterがすでにアップデートしています。"},
        {"Rarav", "", "Quillbyが終了していません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        // Long enough that a holder told only after the wait fails the case.
        Updater::setLockWait(QString(c.message).startsWith("Quillbyが") ? 300 : 20000);
        Folder f;
        f.t.write("full.lzh", LzhFixture::archive({{"Rarav", "release program"}}));
        UpdaterLockHolder holder(f.t.path(), c.holder, c.processName);
        ASSERT_TRUE(holder.holding());
        const auto before = folderSnapshot(f.t.path());
        ScopedPrompts p;
        p->expectMessage(c.message, Prompts::vbOK, Prompts::vbCritical);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(Updater::applyUpdate(f.t.path(), true, [](const QString&) {}));
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(folderSnapshot(f.t.path()), before);
    }
    Updater::setLockWait(30000);
}

// A lock left by an earlier run, killed, that had this run's number (a
// sandbox hands out the same one at each start) names this very process:
// it is taken over, where every such run was refused for good.
TEST(QuillbyUpdater, ALockLeftUnderThisRunsOwnNumberIsTakenOver) {
    Folder f;
    f.t.write("full.lzh", LzhFixture::archive({{"Rarav", "release program"}}));
    f.t.write("Rarav.lock", QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
                                QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget()).fileName().toUtf8() + "\n" +
                                QSysInfo::machineHostName().toUtf8() + "\n");
    Updater::setLockWait(300);
    ScopedPrompts p;
    p->expectMessage("アップデートが成功しました。");
    EXPECT_TRUE(Updater::applyUpdate(f.t.path(), true, [](const QString&) {}));
    Updater::setLockWait(30000);
    EXPECT_EQ(f.t.read("Rarav"), "release program");
    EXPECT_FALSE(QFile::exists(f.t.file("Rarav.lock")));
}

// A link in place of the lock (to nowhere or to a file) or a folder is no
// lock the programs make: the run says so at once, and neither it nor what
// a link names is written, moved or removed.
TEST(QuillbyUpdater, ALockThatIsNoPlainFileIsToldAtOnceAndLeftAsItIs) {
    struct Case {
        const char* kind;
        const char* message;
    };
    const Case cases[] = {
        {"dangling link", "（シンボリックリンクです）"},
        {"link", "（シンボリックリンクです）"},
        {"folder", "（フォルダです）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind);
        Folder f;
        f.t.write("full.lzh", LzhFixture::archive({{"Rarav", "release program"}}));
        TempFolder elsewhere;
        if (kind == "link") elsewhere.write("target", "someone's file");
        if (kind == "folder")
            f.t.write("Rarav.lock/inside.txt", "someone's file");
        else
            ASSERT_TRUE(QFile::link(elsewhere.file("target"), f.t.file("Rarav.lock")));
        const auto before = folderSnapshot(f.t.path());
        const auto elsewhereBefore = folderSnapshot(elsewhere.path());
        // Long enough that a lock told only after the wait fails the case.
        Updater::setLockWait(20000);
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("「Rarav.lock」はQuillbyのロックファイルではありません") + c.message,
                         Prompts::vbOK, Prompts::vbCritical);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(Updater::applyUpdate(f.t.path(), true, [](const QString&) {}));
        Updater::setLockWait(30000);
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(folderSnapshot(f.t.path()), before);
        EXPECT_EQ(folderSnapshot(elsewhere.path()), elsewhereBefore);
        if (kind != "folder") { EXPECT_EQ(QFileInfo(f.t.file("Rarav.lock")).symLinkTarget(), elsewhere.file("target")); }
    }
}

TEST(QuillbyUpdater, RestartStartsTheProgramAndCloses) {
    Folder f;
    const QString marker = f.t.file("started");
    f.t.write("full.lzh", LzhFixture::archive({{"Rarav", ("#!/bin/sh\necho yes > '" + marker + "'\n").toUtf8()}}));
    QuillbyUpdater w;
    w.Form_Load(f.t.path());
    w.show();
    ScopedPrompts p;
    p->expectMessage("アップデートが成功しました。").expectMessage("Quillbyを起動しますか？", Prompts::vbYes);
    w.Btn_Update->click();
    EXPECT_FALSE(w.isVisible());
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(marker) && !deadline.hasExpired()) QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(marker));
}

}  // namespace
