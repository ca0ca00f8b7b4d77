// What the disk does to an update: it fills part-way, the program folder is
// a link to another disk or a file system of its own, and the umask would
// give added files other modes than the program's own.
#include "updater/lha_archive.h"
#include "updater/update_apply.h"

#include "core/update_journal.h"
#include "tests/support/full_disk.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/updater/killed_update_fixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace KilledUpdate;

// Files may grow only so far, as on a disk that fills during extraction:
// the small files before the large one are written, the large one fails.
// Nothing in the program folder changes, the backup included (the archive
// is decoded before the backup is made), and the message names the file and
// the reason.
TEST(InterruptedUpdate, FileSystemThatFillsHalfWayChangesNothingAndSaysWhy) {
    ProgramFolder f({{"Rarav", "release program"},
                     {"dist/colorname.csv", "new colours"},
                     {"newdir/new.txt", "added"},
                     {"Manual/big.htm", QByteArray(64 * 1024, 'b')},
                     {"readme.txt", "1.8.0"}});
    const auto before = folderSnapshot(f.prog);
    const QString shownFile = f.t.file("shown.txt");
    const bool refused = onFullDisk(
        [&] {
            auto prompter = std::make_unique<ScriptedPrompter>();
            ScriptedPrompter* script = prompter.get();
            script->expectMessage("パッチファイルの解凍に失敗しました。");
            Prompts::install(std::move(prompter));
            const bool updated = Updater::applyUpdate(f.prog, true, [](const QString&) {});
            QFile out(shownFile);
            return out.open(QIODevice::WriteOnly) && out.write(script->shown.join('\n').toUtf8()) > 0 && out.flush() &&
                   !updated;
        },
        16 * 1024);
    EXPECT_TRUE(refused);
    EXPECT_EQ(folderSnapshot(f.prog), before);
    EXPECT_EQ(f.hiddenBeside(), QStringList());
    const QString shown = QString::fromUtf8(f.t.read("shown.txt"));
    EXPECT_TRUE(shown.startsWith("パッチファイルの解凍に失敗しました。\r\n")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\r\nプログラムのフォルダは変更していません。")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("big.htm」を書き込めませんでした。(ディスクに空きがありません。")) << shown.toStdString();
    EXPECT_FALSE(holdsSystemsWords(shown)) << shown.toStdString();
}

// Added files get the modes of the program's own files whatever the umask:
// programs 0755, other files and folders 0644 and 0755; a replaced file keeps
// its own mode.
TEST(InterruptedUpdate, AddedFilesGetTheModesOfTheProgramsFiles) {
    TempFolder t;
    t.write("prog/settings.ini", "old");
    QFile::setPermissions(t.file("prog/settings.ini"), QFile::ReadOwner | QFile::WriteOwner);
    t.write("full.lzh", LzhFixture::archive({{"Zettik", QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(100, '\0')},
                                             {"tools/run.sh", "#!/bin/sh\n"},
                                             {"dist/new.csv", "a,b\r\n"},
                                             {"settings.ini", "new"}}));
    const mode_t saved = ::umask(077);
    const int result = LhaArchive::extract(t.file("full.lzh"), t.file("prog/"));
    ::umask(saved);
    ASSERT_EQ(result, LhaArchive::Extracted);
    auto mode = [&](const char* name) {
        struct stat st{};
        ::stat(QFile::encodeName(t.file(name)).constData(), &st);
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode("prog/Zettik"), 0755u);
    EXPECT_EQ(mode("prog/tools/run.sh"), 0755u);
    EXPECT_EQ(mode("prog/tools"), 0755u);
    EXPECT_EQ(mode("prog/dist/new.csv"), 0644u);
    EXPECT_EQ(mode("prog/dist"), 0755u);
    EXPECT_EQ(mode("prog/settings.ini"), 0600u);
    EXPECT_EQ(t.read("prog/settings.ini"), "new");
}

// The program folder reached through a link to another disk (the per-user
// data folder moved to a larger one, say): the work folder lies where the
// files are, so that they can be renamed into place, and a killed run is
// found and undone there. Needs a second file system (the memory disk).
TEST(InterruptedUpdate, AProgramFolderLinkedFromAnotherDiskIsUpdatedAndRecovered) {
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/rarav-test-XXXXXX"));
    TempFolder here;
    struct stat a{}, b{};
    if (!elsewhere.isValid() || ::stat("/dev/shm", &a) != 0 ||
        ::stat(QFile::encodeName(here.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    ProgramFolder f(kRelease);
    // The same program folder moved there, and a link left in its place.
    const QString real = elsewhere.path() + "/prog";
    ASSERT_EQ(std::system(QStringLiteral("cp -a '%1' '%2'").arg(f.prog.chopped(1), real).toUtf8().constData()), 0);
    const auto oldFiles = folderSnapshot(real + "/");
    const QString linked = here.file("prog");
    ASSERT_TRUE(QFile::link(real, linked));

    killAtStep = 3;
    ASSERT_TRUE(extractInChild(linked + "/full.lzh", linked + "/"));
    EXPECT_EQ(UpdateJournal::recover(linked + "/").outcome, UpdateJournal::Recovery::Undone);
    EXPECT_EQ(folderSnapshot(real + "/"), oldFiles);

    ScopedPrompts p;
    p->expectMessage("アップデートが成功しました。");
    ASSERT_TRUE(Updater::applyUpdate(linked + "/", false, [](const QString&) {}));
    EXPECT_EQ(here.read("prog/Rarav"), "release program");
    EXPECT_EQ(here.read("prog/Rarav.bak"), "old program");
    EXPECT_EQ(here.read("prog/Manual/index.htm"), "new manual");
    EXPECT_EQ(QDir(here.path()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"prog"});
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"prog"});
}

// A program folder that is a file system of its own, as a portable copy at
// the root of a USB stick is: the folder above it is another disk (and often
// not the user's to write), so the update's work lies inside the program
// folder, where its files can be renamed into place, and a killed run is
// found and undone there. An archive entry under the work folder's name is
// refused. Needs a memory disk mounted in a mount namespace of a child.
TEST(InterruptedUpdate, AProgramFolderThatIsAFileSystemOfItsOwnIsUpdatedAndRecovered) {
    TempFolder t;
    const QString prog = t.file("Rarav");
    ASSERT_TRUE(QDir().mkpath(prog));
    const QString report = t.file("report.txt");
    const pid_t child = fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("rarav-test", QFile::encodeName(prog).constData(), "tmpfs", 0, "size=16m") != 0)
            _exit(77);
        QStringList faults;
        auto expect = [&faults](bool ok, const QString& what) {
            if (!ok) faults << what;
        };
        const QString base = prog + "/";
        auto setUp = [&] {
            QDir(base).removeRecursively();
            QDir().mkpath(base + "dist");
            QDir().mkpath(base + "Manual");
            for (const auto& [name, bytes] : {std::pair<QString, QByteArray>{"Rarav", "old program"},
                                              {"dist/colorname.csv", "red,#FF0000\r\n"},
                                              {"Manual/index.htm", "old manual"},
                                              {"readme.txt", "1.7.0"},
                                              {"full.lzh", LzhFixture::archive(kRelease)}}) {
                QFile f(base + name);
                expect(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(), "cannot write " + name);
            }
        };
        setUp();
        LhaArchive::Report r;
        const int result = LhaArchive::extract(base + "full.lzh", base, &r);
        expect(result == LhaArchive::Extracted, QStringLiteral("not extracted (%1): %2").arg(result).arg(r.reason));
        auto after = folderSnapshot(base);
        expect(after.value("Rarav") == "release program", "program not replaced");
        expect(after.value("Manual/index.htm") == "new manual", "manual not replaced");
        expect(after.value("newdir/sub/new.txt") == "added", "no file added");
        expect(QDir(base).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty(),
               "work folder left after the update");

        setUp();
        const auto old = folderSnapshot(base);
        killAtStep = 3;
        expect(extractInChild(base + "full.lzh", base), "not killed");
        expect(QDir(base).entryList({".*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).size() == 1,
               "no work folder of the killed run");
        expect(UpdateJournal::recover(base).outcome == UpdateJournal::Recovery::Undone, "killed run not undone");
        expect(folderSnapshot(base) == old, "folder not as it was");

        const QString work = QDir(base).entryList({".*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).value(0);
        expect(work.isEmpty(), "work folder left: " + work);
        QFile out(report);
        out.open(QIODevice::WriteOnly);
        out.write(faults.join('\n').toUtf8());
        out.close();
        _exit(faults.isEmpty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no memory disk can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << t.read("report.txt").toStdString();

    // An archive naming the work folder of a program folder is refused.
    TempFolder u;
    u.write("prog/Rarav", "old program");
    u.write("full.lzh", LzhFixture::archive({{"Rarav", "new"}, {".prog-update-abcdef/journal", "R ../x\n"}}));
    EXPECT_EQ(LhaArchive::extract(u.file("full.lzh"), u.file("prog/")), LhaArchive::UnsafeEntry);
    EXPECT_EQ(u.read("prog/Rarav"), "old program");
}

// A program folder that cannot be written (mounted read-only) takes no lock:
// the run says so at once instead of waiting for a program that is not
// running, and changes nothing. Needs a read-only bind mount in a mount
// namespace of a child.
TEST(InterruptedUpdate, AReadOnlyProgramFolderIsToldAtOnceAndLeftAsItWas) {
    ProgramFolder f(kRelease);
    const auto before = folderSnapshot(f.prog);
    const QString shownFile = f.t.file("shown.txt");
    const pid_t child = fork();
    if (child == 0) {
        const QByteArray prog = QFile::encodeName(f.prog);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(prog, prog, nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, prog, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            _exit(77);
        auto prompter = std::make_unique<ScriptedPrompter>();
        ScriptedPrompter* script = prompter.get();
        script->expectMessage("プログラムのフォルダにロックファイル「Rarav.lock」を作成できません。");
        Prompts::install(std::move(prompter));
        Updater::setLockWait(20000);
        QElapsedTimer clock;
        clock.start();
        const bool updated = Updater::applyUpdate(f.prog, true, [](const QString&) {});
        const bool soon = clock.elapsed() < 10000;
        QFile out(shownFile);
        const bool written = out.open(QIODevice::WriteOnly) && out.write(script->shown.join('\n').toUtf8()) >= 0;
        _exit(!updated && soon && written && script->shown.size() == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << f.t.read("shown.txt").toStdString();
    EXPECT_EQ(folderSnapshot(f.prog), before);
    EXPECT_EQ(f.hiddenBeside(), QStringList());
}
