// Updates that cannot finish: a file system that fills part-way, a kill at
// any step of putting the files in place, and the modes of added files.
#include "updater/lha_archive.h"
#include "updater/update_apply.h"

#include "platform/codepage.h"
#include "core/ini_file.h"
#include "core/update_journal.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/full_disk.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/updater/lzh_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A program folder ("prog" unless named) with a few files of an older
// version, and the release archive in it.
struct ProgramFolder {
    TempFolder t;
    QString prog;
    explicit ProgramFolder(const QList<LzhFixture::Member>& archive, const QString& name = "prog") {
        qputenv("XDG_CONFIG_HOME", t.file("config").toUtf8());
        prog = t.file(name + "/");
        t.write(name + "/Rarav", "old program");
        QFile::setPermissions(prog + "Rarav", QFile::permissions(prog + "Rarav") | QFile::ExeOwner);
        t.write(name + "/dist/colorname.csv", "red,#FF0000\r\n");
        t.write(name + "/Manual/index.htm", "old manual");
        t.write(name + "/readme.txt", "1.7.0");
        t.write(name + "/update.txt",
                "[CurrentVersion]\r\nversion=1.7.0\r\n[Release]\r\nversion=1.8.0\r\nFileName=full.lzh\r\n");
        t.write(name + "/full.lzh", LzhFixture::archive(archive));
    }
    ~ProgramFolder() { qunsetenv("XDG_CONFIG_HOME"); }
    // The program folder without the descriptor, which a finished update marks.
    QMap<QString, QByteArray> files() const {
        auto all = folderSnapshot(prog);
        all.remove("update.txt");
        return all;
    }
    // What lies beside the program folder under a hidden name: no work folder may be left.
    QStringList hiddenBeside() const {
        return QDir(t.path()).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    int updated() const { return IniFile::GetIniInt(prog + "update.txt", "Update", "Updated"); }
};

const QList<LzhFixture::Member> kRelease = {
    {"Rarav", "release program"},        {"dist/colorname.csv", "new colours"},
    {"newdir/sub/new.txt", "added"},     {"Manual/index.htm", "new manual"},
    {"Manual/images/", "", "-lhd-"},     {"tool.sh", "#!/bin/sh\necho tool\n"},
    {"readme.txt", "1.8.0"},             {Codepage::fromUnicode("説明書/メモ 1%.txt"), "memo"},
};

int killAtStep = 0;
int lastStep = 0;
void killHere(int step) {
    lastStep = step;
    if (step == killAtStep) ::kill(::getpid(), SIGKILL);
}

// Runs the extraction in a child process; true when the child was killed.
bool extractInChild(const QString& archive, const QString& prog) {
    const pid_t child = fork();
    if (child == 0) {
        LhaArchive::setStepHook(&killHere);
        const int result = LhaArchive::extract(archive, prog);
        _exit(result == LhaArchive::Extracted ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

// Killed after each step of putting files in place in turn (and after the
// commit): the next start leaves the folder wholly old, or wholly new once
// every file was in place, and removes the killed run's work folder.
TEST(InterruptedUpdate, KillAtEveryStepIsUndoneOrFinishedAtTheNextStart) {
    ProgramFolder reference(kRelease);
    LhaArchive::setStepHook(&killHere);
    killAtStep = 0;
    ASSERT_EQ(LhaArchive::extract(reference.prog + "full.lzh", reference.prog), LhaArchive::Extracted);
    LhaArchive::setStepHook(nullptr);
    const int steps = lastStep;
    ASSERT_GE(steps, 8);
    const auto updatedFiles = reference.files();

    for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE(n);
        ProgramFolder f(kRelease);
        const auto oldFiles = f.files();
        killAtStep = n;
        ASSERT_TRUE(extractInChild(f.prog + "full.lzh", f.prog));
        const auto outcome = UpdateJournal::recover(f.prog).outcome;
        if (n < steps) {
            EXPECT_EQ(outcome, UpdateJournal::Recovery::Undone);
            EXPECT_EQ(f.files(), oldFiles);
            EXPECT_NE(f.updated(), 1);
        } else {
            EXPECT_EQ(outcome, UpdateJournal::Recovery::Finished);
            EXPECT_EQ(f.files(), updatedFiles);
            EXPECT_EQ(f.updated(), 1);
        }
        EXPECT_EQ(f.hiddenBeside(), QStringList());
        EXPECT_EQ(UpdateJournal::recover(f.prog).outcome, UpdateJournal::Recovery::Nothing);
    }
}

// The killed run's work folder is found by the program folder's name taken
// as it is: "[2006]" is no set of characters to match, and a "?" matches no
// other program folder beside it, whose update is not this one's to undo.
TEST(InterruptedUpdate, AKilledRunIsFoundWhateverTheProgramFolderIsCalled) {
    for (const QString& name : {QStringLiteral("Rarav [2006]"), QStringLiteral("日記〜¥−🍣")}) {
        SCOPED_TRACE(name.toStdString());
        ProgramFolder f(kRelease, name);
        const auto oldFiles = f.files();
        killAtStep = 3;
        ASSERT_TRUE(extractInChild(f.prog + "full.lzh", f.prog));
        ASSERT_EQ(f.t.read(name + "/Rarav"), "release program");
        EXPECT_EQ(UpdateJournal::recover(f.prog).outcome, UpdateJournal::Recovery::Undone);
        EXPECT_EQ(f.files(), oldFiles);
        EXPECT_EQ(f.hiddenBeside(), QStringList());
    }

    ProgramFolder killed(kRelease, "progA");
    killAtStep = 3;
    ASSERT_TRUE(extractInChild(killed.prog + "full.lzh", killed.prog));
    const QStringList left = killed.hiddenBeside();
    ASSERT_EQ(left.size(), 1);
    killed.t.write("prog?/Rarav", "other program");
    EXPECT_EQ(UpdateJournal::recover(killed.t.file("prog?/")).outcome, UpdateJournal::Recovery::Nothing);
    EXPECT_EQ(killed.hiddenBeside(), left);
    EXPECT_EQ(killed.t.read("prog?/Rarav"), "other program");
    EXPECT_EQ(UpdateJournal::recover(killed.prog).outcome, UpdateJournal::Recovery::Undone);
    EXPECT_EQ(killed.t.read("progA/Rarav"), "old program");
}

// A kill from outside at a random moment of a larger update, then the
// updater started again: the folder is wholly old or wholly new, the backup
// holds the old program, and the update is applied whole.
TEST(InterruptedUpdate, RealKillAtARandomMomentThenTheUpdaterRunsAgain) {
    QList<LzhFixture::Member> many = kRelease;
    for (int i = 0; i < 300; ++i)
        many.append({QStringLiteral("Manual/page%1.htm").arg(i).toUtf8(), QByteArray(2000 + i, char('a' + i % 26))});
    ProgramFolder reference(many);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(LhaArchive::extract(reference.prog + "full.lzh", reference.prog), LhaArchive::Extracted);
    const qint64 spanUs = qMax<qint64>(1000, clock.nsecsElapsed() / 1000);
    const auto updatedFiles = reference.files();

    for (int round = 0; round < 4; ++round) {
        ProgramFolder f(many);
        const auto oldFiles = f.files();
        const quint64 delayUs = QRandomGenerator::global()->bounded(quint64(spanUs));
        SCOPED_TRACE(delayUs);
        const pid_t child = fork();
        if (child == 0) _exit(LhaArchive::extract(f.prog + "full.lzh", f.prog) == LhaArchive::Extracted ? 0 : 1);
        QThread::usleep(delayUs);
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const auto outcome = UpdateJournal::recover(f.prog).outcome;
        const auto now = f.files();
        EXPECT_TRUE(now == oldFiles || now == updatedFiles) << "outcome " << outcome;
        EXPECT_EQ(f.hiddenBeside(), QStringList());

        // The updater run that follows backs up the old program, never the
        // new one, and applies the update whole.
        const bool wasOld = now == oldFiles;
        ScopedPrompts p;
        p->expectMessage("アップデートが成功しました。");
        ASSERT_TRUE(Updater::applyUpdate(f.prog, false, [](const QString&) {}));
        EXPECT_EQ(f.t.read("prog/Rarav"), "release program");
        if (wasOld) {
            EXPECT_EQ(f.t.read("prog/Rarav.bak"), "old program");
        }
        EXPECT_EQ(f.t.read("prog/Manual/page299.htm"), QByteArray(2299, char('a' + 299 % 26)));
    }
}

namespace {

// The real updater, started on a program folder; the caller kills it or
// waits for it.
struct UpdaterRun {
    QProcess process;
    explicit UpdaterRun(const ProgramFolder& f) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RARAV_HOME", f.prog);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("UPDATER_PROMPTS", f.t.file("prompts.txt"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(RARAV_UPDATER_DRIVER, {});
    }
    bool finished() { return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit; }
    // Kills the run at a random moment of its first spanMs and says when,
    // for the trace of what the test then finds; "" when it never started.
    std::string killAtARandomMoment(qint64 spanMs) {
        const qint64 delayMs = QRandomGenerator::global()->bounded(spanMs + 1);
        if (!process.waitForStarted()) return {};
        QThread::msleep(delayMs);
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(10000);
        return QStringLiteral("killed after %1 ms of %2").arg(delayMs).arg(spanMs).toStdString();
    }
};

// What the update changes: the folder without the descriptor, the backup,
// the archive (deleted after the update) and the lock a killed run leaves.
QMap<QString, QByteArray> programFiles(const ProgramFolder& f) {
    auto all = f.files();
    for (const char* name : {"Rarav.bak", "full.lzh", "Rarav.lock"}) all.remove(name);
    return all;
}

}  // namespace

// An updater killed between making the program folder's lock file and
// writing itself into it leaves the file empty: the next update takes it
// for what it is, not for a program still running.
TEST(InterruptedUpdate, AnEmptyLockFileLeftByAKilledRunDoesNotStopTheNextUpdate) {
    ProgramFolder f(kRelease);
    f.t.write("prog/Rarav.lock", "");
    const QDateTime old = QDateTime::currentDateTime().addSecs(-5);
    QFile lockFile(f.prog + "Rarav.lock");
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lockFile.setFileTime(old, QFileDevice::FileModificationTime));
    lockFile.close();
    UpdaterRun run(f);
    ASSERT_TRUE(run.finished());
    EXPECT_EQ(f.t.read("prog/Rarav"), "release program") << f.t.read("prompts.txt").toStdString();
    EXPECT_EQ(f.updated(), 1);
}

// The real updater killed from outside at random moments of its run, then
// the program's next start: the folder is wholly old or wholly new, update.txt
// says which, and Rarav.bak is the old program whenever it is there (always
// once the folder is new). The updater started again then leaves the folder
// new, recorded, with the old program still in Rarav.bak.
TEST(InterruptedUpdate, TheRealUpdaterKilledAtRandomMomentsLeavesTheFolderWholeAndRecorded) {
    QList<LzhFixture::Member> many = kRelease;
    for (int i = 0; i < 300; ++i)
        many.append({QStringLiteral("Manual/page%1.htm").arg(i).toUtf8(), QByteArray(2000 + i, char('a' + i % 26))});
    ProgramFolder reference(many);
    const auto oldFiles = programFiles(reference);
    QElapsedTimer clock;
    clock.start();
    UpdaterRun whole(reference);
    ASSERT_TRUE(whole.finished());
    const qint64 spanMs = qMax<qint64>(50, clock.elapsed());
    const auto newFiles = programFiles(reference);
    ASSERT_EQ(reference.t.read("prog/Rarav"), "release program") << reference.t.read("prompts.txt").toStdString();
    ASSERT_EQ(reference.updated(), 1);
    ASSERT_EQ(reference.t.read("prog/Rarav.bak"), "old program");

    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 10; ++round) {
        ProgramFolder f(many);
        const std::string killed = UpdaterRun(f).killAtARandomMoment(spanMs);
        ASSERT_FALSE(killed.empty());
        SCOPED_TRACE(killed);
        UpdateJournal::recover(f.prog);
        const auto now = programFiles(f);
        const bool isOld = now == oldFiles;
        const bool isNew = now == newFiles;
        ASSERT_TRUE(isOld || isNew);
        EXPECT_EQ(f.updated() == 1, isNew);
        if (isNew || QFileInfo::exists(f.prog + "Rarav.bak")) {
            EXPECT_EQ(f.t.read("prog/Rarav.bak"), "old program");
        }
        EXPECT_EQ(f.hiddenBeside(), QStringList());
        (isOld ? sawOld : sawNew)++;

        UpdaterRun again(f);
        ASSERT_TRUE(again.finished());
        EXPECT_EQ(programFiles(f), newFiles) << f.t.read("prompts.txt").toStdString();
        EXPECT_EQ(f.updated(), 1);
        EXPECT_EQ(f.t.read("prog/Rarav.bak"), "old program");
        EXPECT_EQ(f.hiddenBeside(), QStringList());
    }
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
}

// The next run of the updater finds the killed run's journal, undoes it
// first, and says so in its log.
TEST(InterruptedUpdate, TheUpdaterUndoesAKilledRunBeforeItsBackup) {
    ProgramFolder f(kRelease);
    killAtStep = 3;  // after the program was replaced
    ASSERT_TRUE(extractInChild(f.prog + "full.lzh", f.prog));
    ASSERT_EQ(f.t.read("prog/Rarav"), "release program");
    QString log;
    ScopedPrompts p;
    p->expectMessage("アップデートが成功しました。");
    ASSERT_TRUE(Updater::applyUpdate(f.prog, false, [&](const QString& text) { log += text; }));
    EXPECT_TRUE(log.startsWith("...an interrupted update was found.\r\n...the interrupted update was undone.\r\n"))
        << log.toStdString();
    EXPECT_EQ(f.t.read("prog/Rarav.bak"), "old program");
    EXPECT_EQ(f.t.read("prog/Rarav"), "release program");
    EXPECT_EQ(f.hiddenBeside(), QStringList());
}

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
    EXPECT_TRUE(shown.contains("big.htm」を書き込めませんでした。(" + QString::fromLocal8Bit(strerror(EFBIG)) + ")"))
        << shown.toStdString();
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

// The journal on the disk names every step before the first file in the
// program folder changes, so that a power cut that keeps some renames and
// loses the journal's end cannot happen: killed after the first step, the
// journal already lists all of them.
TEST(InterruptedUpdate, TheJournalListsEveryStepBeforeTheFirstIsTaken) {
    ProgramFolder reference(kRelease);
    LhaArchive::setStepHook(&killHere);
    killAtStep = 0;
    ASSERT_EQ(LhaArchive::extract(reference.prog + "full.lzh", reference.prog), LhaArchive::Extracted);
    LhaArchive::setStepHook(nullptr);
    const int steps = lastStep - 1;  // the last call follows the commit

    ProgramFolder f(kRelease);
    killAtStep = 1;
    ASSERT_TRUE(extractInChild(f.prog + "full.lzh", f.prog));
    const QStringList left = f.hiddenBeside();
    ASSERT_EQ(left.size(), 1);
    const QByteArray journal = f.t.read(left[0] + "/journal");
    EXPECT_EQ(journal.count('\n'), steps) << journal.toStdString();
    EXPECT_FALSE(journal.contains("\nC\n"));
}

// A journal left beside the program folder names only paths inside it: a
// step that would leave it (a climbing path, an absolute one, a folder that
// is a link out) is no step of this program's and is left alone, while the
// other steps are undone.
TEST(InterruptedUpdate, NoJournalStepReachesOutsideTheProgramFolder) {
    TempFolder t;
    t.write("victim.txt", "keep me");
    t.write("outside/victim.txt", "keep me too");
    t.write("prog/Rarav", "new program");
    t.write("prog/added.txt", "added");
    ASSERT_TRUE(QFile::link(t.file("outside"), t.file("prog/link")));
    t.write(".prog-update-abcdef/old/Rarav", "old program");
    t.write(".prog-update-abcdef/old/../victim.txt", "written back over");
    t.write(".prog-update-abcdef/journal",
            "F ../victim.txt\nD /\nF %2E%2E/victim.txt\nF /tmp\nF link/victim.txt\nR ../victim.txt\nF ./added.txt\n"
            "F added.txt\nR Rarav\n");
    EXPECT_EQ(UpdateJournal::recover(t.file("prog/")).outcome, UpdateJournal::Recovery::Undone);
    EXPECT_EQ(t.read("victim.txt"), "keep me");
    EXPECT_EQ(t.read("outside/victim.txt"), "keep me too");
    EXPECT_TRUE(QFileInfo(t.file("prog/link")).isSymLink());
    EXPECT_EQ(t.read("prog/Rarav"), "old program");
    EXPECT_FALSE(QFileInfo::exists(t.file("prog/added.txt")));
    EXPECT_TRUE(QFileInfo::exists("/tmp"));
    EXPECT_FALSE(QFileInfo::exists(t.file(".prog-update-abcdef")));
}

// A large program, whose backup takes a while, and an earlier backup: the
// real updater killed at random moments (many of them while Rarav.bak is
// written) leaves one whole backup, the earlier or the new one, and no part
// of a copy in the program folder; the next run backs up the old program
// and applies the update.
TEST(InterruptedUpdate, TheRealUpdaterKilledDuringItsBackupLeavesOneWholeBackupAndNoCopy) {
    const QByteArray oldProgram = QByteArray(32 * 1024 * 1024, 'p') + "old";
    auto setUp = [&](ProgramFolder& f) {
        f.t.write("prog/Rarav", oldProgram);
        f.t.write("prog/Rarav.bak", "earlier backup");
    };
    ProgramFolder reference(kRelease);
    setUp(reference);
    QElapsedTimer clock;
    clock.start();
    UpdaterRun whole(reference);
    ASSERT_TRUE(whole.finished());
    const qint64 spanMs = qMax<qint64>(50, clock.elapsed());
    ASSERT_EQ(reference.t.read("prog/Rarav.bak"), oldProgram);
    const QStringList expected = QDir(reference.prog).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    for (int round = 0; round < 5; ++round) {
        ProgramFolder f(kRelease);
        setUp(f);
        const std::string killed = UpdaterRun(f).killAtARandomMoment(spanMs);
        ASSERT_FALSE(killed.empty());
        SCOPED_TRACE(killed);
        UpdateJournal::recover(f.prog);
        const QByteArray backup = f.t.read("prog/Rarav.bak");
        EXPECT_TRUE(backup == "earlier backup" || backup == oldProgram) << backup.size();
        for (const QString& name : QDir(f.prog).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_TRUE(expected.contains(name) || name == "Rarav.lock" || name == "full.lzh") << name.toStdString();
        EXPECT_EQ(f.hiddenBeside(), QStringList());

        UpdaterRun again(f);
        ASSERT_TRUE(again.finished());
        EXPECT_EQ(f.t.read("prog/Rarav"), "release program") << f.t.read("prompts.txt").toStdString();
        EXPECT_EQ(f.t.read("prog/Rarav.bak"), oldProgram);
        EXPECT_EQ(f.updated(), 1);
    }
}

// Recovery itself killed at random moments of undoing a large update, then
// run again: the folder ends wholly old, and nothing of the update is left.
TEST(InterruptedUpdate, ARecoveryKilledPartWayIsFinishedByTheNextOne) {
    QList<LzhFixture::Member> many = kRelease;
    for (int i = 0; i < 300; ++i)
        many.append({QStringLiteral("Manual/page%1.htm").arg(i).toUtf8(), "new page"});
    for (int i = 0; i < 150; ++i) many.append({QStringLiteral("added/f%1.txt").arg(i).toUtf8(), "added"});
    auto killedUpdate = [&](ProgramFolder& f) {
        for (int i = 0; i < 300; ++i) f.t.write(QStringLiteral("prog/Manual/page%1.htm").arg(i), "old page");
        killAtStep = 400;
        return extractInChild(f.prog + "full.lzh", f.prog);
    };
    ProgramFolder reference(many);
    for (int i = 0; i < 300; ++i) reference.t.write(QStringLiteral("prog/Manual/page%1.htm").arg(i), "old page");
    const auto oldFiles = reference.files();
    ASSERT_TRUE(killedUpdate(reference));
    QElapsedTimer clock;
    clock.start();
    UpdateJournal::recover(reference.prog);
    const qint64 spanUs = qMax<qint64>(1000, clock.nsecsElapsed() / 1000);
    ASSERT_EQ(reference.files(), oldFiles);

    for (int round = 0; round < 5; ++round) {
        ProgramFolder f(many);
        ASSERT_TRUE(killedUpdate(f));
        const quint64 delayUs = QRandomGenerator::global()->bounded(quint64(spanUs));
        SCOPED_TRACE(delayUs);
        const pid_t child = fork();
        if (child == 0) {
            UpdateJournal::recover(f.prog);
            _exit(0);
        }
        QThread::usleep(delayUs);
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const auto outcome = UpdateJournal::recover(f.prog).outcome;
        EXPECT_NE(outcome, UpdateJournal::Recovery::NotRestored);
        EXPECT_EQ(f.files(), oldFiles);
        EXPECT_NE(f.updated(), 1);
        EXPECT_EQ(f.hiddenBeside(), QStringList());
    }
}

// A journal edited by hand names, besides the real steps, a link to a folder
// outside where a new folder was, a folder where a new file was, a name cut
// at a NUL byte into "..", a line too long for any path and a last line cut
// short: none of them is undone or reaches out, and none keeps the real
// steps from being undone or the updater from running on.
TEST(InterruptedUpdate, AHandEditedJournalNeitherReachesOutNorStopsTheNextUpdate) {
    TempFolder t;
    t.write("outside/victim.txt", "keep me");
    t.write("prog/Rarav", "new program");
    t.write("prog/added.txt", "added");
    t.write("prog/Manual/index.htm", "manual");
    ASSERT_TRUE(QFile::link(t.file("outside"), t.file("prog/link")));
    t.write(".prog-update-abcdef/old/Rarav", "old program");
    t.write(".prog-update-abcdef/journal", "R Rarav\nF added.txt\nD link\nF Manual\nF ..%00x\nD ..%00\nR ..%00\nF " +
                                              QByteArray(100000, 'a') + "\nD " + QByteArray(5000, 'b').replace("b", "b/") +
                                              "\nF Manual/index.h");
    EXPECT_EQ(UpdateJournal::recover(t.file("prog/")).outcome, UpdateJournal::Recovery::Undone);
    EXPECT_EQ(t.read("prog/Rarav"), "old program");
    EXPECT_FALSE(QFileInfo::exists(t.file("prog/added.txt")));
    EXPECT_TRUE(QFileInfo(t.file("prog/link")).isSymLink());
    EXPECT_EQ(t.read("prog/link/victim.txt"), "keep me");
    EXPECT_EQ(t.read("prog/Manual/index.htm"), "manual");
    EXPECT_EQ(QDir(t.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"outside", "prog"}));
}
