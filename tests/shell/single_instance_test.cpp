#include "shell/single_instance.h"

#include "tests/support/full_disk.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/updater_lock_holder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <functional>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SingleInstance, OneHolderPerProgramFolderUntilItLetsGo) {
    TempFolder t;
    auto first = SingleInstance::acquire(t.path());
    ASSERT_TRUE(first);
    EXPECT_FALSE(SingleInstance::acquire(t.path()));
    TempFolder other;
    EXPECT_TRUE(SingleInstance::acquire(other.path()));
    first.reset();
    EXPECT_FALSE(QFile::exists(t.file("Rarav.lock")));
    EXPECT_TRUE(SingleInstance::acquire(t.path()));
}

TEST(SingleInstance, ALockLeftByAProgramThatEndedIsTakenOver) {
    TempFolder t;
    QProcess gone;
    gone.start("true", {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    t.write("Rarav.lock", QByteArray::number(pid) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n\n");
    EXPECT_TRUE(SingleInstance::acquire(t.path()));
}

// A lock left by an earlier start, killed, that had this start's number (a
// sandbox hands out the same one at each start) names this very process,
// which the lock counts alive: it is taken over, where every such start
// ended unseen. One this process holds is still no one else's to take.
TEST(SingleInstance, ALockLeftUnderThisStartsOwnNumberIsTakenOverUnlessHeld) {
    TempFolder t;
    t.write("Rarav.lock", QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
                              QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget()).fileName().toUtf8() + "\n" +
                              QSysInfo::machineHostName().toUtf8() + "\n");
    QString problem = "unchanged";
    auto taken = SingleInstance::acquire(t.path(), &problem);
    EXPECT_TRUE(taken);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    const QByteArray held = t.read("Rarav.lock");
    EXPECT_FALSE(SingleInstance::acquire(t.path(), &problem));
    EXPECT_EQ(t.read("Rarav.lock"), held);
}

// A lock that names a holder of another computer sharing the folder (a
// portable copy on a memory stick pulled out while it ran), or names none (a
// file cut short when the computer stopped), or that cannot be made at all,
// kept every later start out without a word: each is told, naming the file.
TEST(SingleInstance, ALockThatCannotBeTakenForAnotherReasonIsExplained) {
    TempFolder t;
    const QString lockFile = t.file("Rarav.lock");
    struct Case {
        const char* what;
        QByteArray contents;
        const char* said;
    };
    const Case cases[] = {
        {"another computer", "999999\n" + QCoreApplication::applicationName().toUtf8() + "\nanother-pc\n",
         "他のコンピュータ（another-pc）"},
        {"empty", "", "壊れています"},
        {"garbled", "\x81\x7f~~", "壊れています"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.write("Rarav.lock", c.contents);
        QString problem;
        EXPECT_FALSE(SingleInstance::acquire(t.path(), &problem));
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.said))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(lockFile)) << problem.toStdString();
        EXPECT_EQ(t.read("Rarav.lock"), c.contents);
    }
    QFile::remove(lockFile);

    // A lock that cannot be made is told with the reason the system gave, not
    // a guess between two: a full disk, a folder this account may not write.
    QString problem;
    EXPECT_FALSE(onFullDisk([&] { return SingleInstance::acquire(t.path(), &problem) != nullptr; }));
    EXPECT_TRUE(problem.startsWith("Quillbyのロックファイルを作成できません。\r\n" + lockFile + "\r\n(ディスクに空きがありません。"))
        << problem.toStdString();
    const QString odd = t.file("〜¥−🍣 \"<&\\%1/");
    ASSERT_TRUE(QDir().mkpath(odd));
    {
        const ReadOnlyFolder readOnly(odd);
        EXPECT_FALSE(SingleInstance::acquire(odd, &problem));
    }
    EXPECT_TRUE(problem.startsWith("Quillbyのロックファイルを作成できません。\r\n" + odd + "Rarav.lock\r\n(ファイルまたはそのフォルダーを読み書きする権限がありません。"))
        << problem.toStdString();
    EXPECT_EQ(QDir(odd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList());

    // Held by a running instance of this computer: nothing to tell.
    auto held = SingleInstance::acquire(t.path(), &problem);
    ASSERT_TRUE(held);
    EXPECT_TRUE(problem.isEmpty());
    problem = "unchanged";
    EXPECT_FALSE(SingleInstance::acquire(t.path(), &problem));
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}

// Something other than a plain file in place of the lock (a FIFO, a link to
// one or to a device, a folder, a link to nowhere) is no lock the program
// makes: a start said so, naming the file, where it hung for good in the
// lock's own read of it. Each start is run in a child that a hang would
// see killed, and what is there is left as it was.
TEST(SingleInstance, ALockThatIsNoPlainFileIsToldAtOnceAndLeftAlone) {
    struct Case {
        const char* what;
        std::function<bool(const QString& lock, TempFolder& t)> make;
    };
    const Case cases[] = {
        {"FIFO", [](const QString& lock, TempFolder&) { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }},
        {"link to a FIFO",
         [](const QString& lock, TempFolder& t) {
             return ::mkfifo(QFile::encodeName(t.file("fifo")).constData(), 0600) == 0 && QFile::link(t.file("fifo"), lock);
         }},
        {"link to a device", [](const QString& lock, TempFolder&) { return QFile::link("/dev/zero", lock); }},
        {"folder", [](const QString& lock, TempFolder&) { return QDir().mkdir(lock); }},
        {"link to nowhere", [](const QString& lock, TempFolder& t) { return QFile::link(t.file("gone"), lock); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder t;
        const QString lock = t.file("Rarav.lock");
        ASSERT_TRUE(c.make(lock, t));
        const QString shown = t.file("shown.txt");
        const pid_t child = fork();
        if (child == 0) {
            ::alarm(10);
            QString problem;
            const bool taken = SingleInstance::acquire(t.path(), &problem) != nullptr;
            QFile out(shown);
            const bool written = out.open(QIODevice::WriteOnly) && out.write(problem.toUtf8()) >= 0 && out.flush();
            _exit(!taken && written ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the start hung or crashed";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const QString problem = QString::fromUtf8(t.read("shown.txt"));
        EXPECT_TRUE(problem.startsWith("「Rarav.lock」はQuillbyのロックファイルではありません。")) << problem.toStdString();
        EXPECT_TRUE(problem.contains(lock)) << problem.toStdString();
        struct stat st;
        EXPECT_EQ(::lstat(QFile::encodeName(lock).constData(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
}

// The updater runs from its copy, whose name the lock records: the lock is
// live while it runs (never taken over as stale for a name unlike the
// program's), and a start meanwhile says why it cannot run. Once the updater
// is gone its lock is taken over.
TEST(SingleInstance, AStartWhileTheUpdaterHoldsTheFolderSaysSo) {
    for (const char* name : {"QuillbyUpTmp", "QuillbyUpdater"}) {
        SCOPED_TRACE(name);
        TempFolder t;
        QString problem;
        {
            UpdaterLockHolder updater(t.path(), name);
            ASSERT_TRUE(updater.holding());
            const QByteArray held = t.read("Rarav.lock");
            EXPECT_FALSE(SingleInstance::acquire(t.path(), &problem));
            EXPECT_TRUE(problem.startsWith("QuillbyUpdaterがアップデートしています。")) << problem.toStdString();
            EXPECT_EQ(t.read("Rarav.lock"), held);
        }
        EXPECT_TRUE(SingleInstance::acquire(t.path(), &problem));
        EXPECT_TRUE(problem.isEmpty());
    }
}

TEST(SingleInstance, TheExecutableFolderIsKnownBeforeTheApplicationObject) {
    EXPECT_EQ(SingleInstance::executableFolder(""), QCoreApplication::applicationDirPath());
}

}  // namespace
