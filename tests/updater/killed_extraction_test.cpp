// Extractions killed at any step of putting the files in place, and the
// recovery that the next start or the next updater run makes of them.
#include "updater/lha_archive.h"
#include "updater/update_apply.h"

#include "core/update_journal.h"
#include "tests/support/scripted_prompts.h"
#include "tests/updater/killed_update_fixture.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace KilledUpdate;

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
