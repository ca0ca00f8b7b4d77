// The real updater program killed from outside while it runs: the lock file,
// the program folder and the backup it leaves, and the run that follows.
#include "core/update_journal.h"
#include "tests/updater/killed_update_fixture.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace KilledUpdate;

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

// A kill while the finished update was being recorded in update.txt left
// the record's temporary file in the program folder: the next start records
// the update and leaves no such file.
TEST(InterruptedUpdate, ARecordKilledHalfWayLeavesNoTemporaryFileBehind) {
    ProgramFolder f(kRelease);
    f.t.write("prog/update.txt.~rarav~0ab12cd", "[CurrentVersion]\r\nversion=1.7.0\r\n");
    f.t.write(".prog-update-ab12cd/journal", "C\n");
    UpdateJournal::recover(f.prog);
    EXPECT_EQ(f.updated(), 1);
    EXPECT_FALSE(QFileInfo::exists(f.prog + "update.txt.~rarav~0ab12cd"));
    EXPECT_EQ(f.hiddenBeside(), QStringList());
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
