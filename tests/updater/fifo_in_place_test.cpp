// FIFOs that another program put where the updater reads a file: none is
// waited on, and what one would say is never taken for the file's bytes.
#include "core/update_journal.h"
#include "platform/runtime_error.h"
#include "updater/update_apply.h"

#include "tests/support/fifo_writer.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/updater/lzh_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <atomic>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

// A journal that is a FIFO is no journal of a run: the step it would tell
// (remove the program) is never taken, and it stays where it is.
TEST(InterruptedUpdate, AJournalThatIsAFifoIsNeitherReadNorWaitedOn) {
    TempFolder t;
    t.write("prog/Rarav", "program");
    const QString work = t.file(".prog-update-abcdef/");
    ASSERT_TRUE(QDir().mkpath(work));
    FifoWriter fifo(work + "journal", "F Rarav\n");
    ASSERT_TRUE(fifo.made());
    EXPECT_EQ(UpdateJournal::recover(t.file("prog/")).outcome, UpdateJournal::Recovery::Nothing);
    UpdateJournal::undo(work, t.file("prog/"));
    EXPECT_EQ(t.read("prog/Rarav"), "program");
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(work + "journal").constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Another program's FIFO in the journal's place, read now and then: the run
// neither waits in the open nor sends its record of the steps into the pipe.
TEST(InterruptedUpdate, AJournalPlaceThatIsAFifoIsNotWrittenTo) {
    TempFolder t;
    const QString work = t.file("work/");
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_EQ(::mkfifo(QFile::encodeName(work + "journal").constData(), 0600), 0);
    std::atomic<bool> stop{false};
    // Lets go a writer held in its open, as a reader that comes by would.
    std::thread reader([&] {
        while (!stop) {
            const int fd = ::open(QFile::encodeName(work + "journal").constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (fd >= 0) ::close(fd);
        }
    });
    UpdateJournal::Writer journal;
    EXPECT_FALSE(journal.open(work));
    EXPECT_FALSE(journal.newFile("Rarav"));
    stop = true;
    reader.join();
}

// The backup became a FIFO while the archive was put in place, which then
// failed: the program that the undo put back stays, where the restore read
// the FIFO as an empty program and wrote that over it.
TEST(QuillbyUpdater, ABackupThatBecameAFifoIsNeverCopiedOverTheProgram) {
    TempFolder t;
    t.write("Rarav", "old program");
    QFile::setPermissions(t.file("Rarav"), QFile::permissions(t.file("Rarav")) | QFile::ExeOwner);
    t.write("update.txt", "[CurrentVersion]\r\nversion=1.7.0\r\n[Release]\r\nversion=1.8.0\r\nFileName=full.lzh\r\n");
    t.write("Manual/index.htm", "manual");
    // A folder holds the second file's name: the placing fails there.
    t.write("full.lzh", LzhFixture::archive({{"Rarav", "release program"}, {"Manual", "a file"}}));
    std::optional<FifoWriter> fifo;
    const auto log = [&](const QString& line) {
        if (!line.startsWith("...now extracting.")) return;
        QFile::remove(t.file("Rarav.bak"));
        fifo.emplace(t.file("Rarav.bak"));
    };
    ScopedPrompts p;
    p->expectMessage("パッチファイルの解凍に失敗しました。\r\nraravを復帰します。");
    EXPECT_THROW(Updater::applyUpdate(t.path(), false, log), RuntimeError);
    ASSERT_TRUE(fifo && fifo->made());
    EXPECT_EQ(t.read("Rarav"), "old program");
    EXPECT_TRUE(QFileInfo(t.file("Rarav")).isExecutable());
}

// A FIFO in place of the program folder's lock is no lock the programs
// make: the run says so at once, never opens it to learn a holder (that open
// would wait until another program wrote to the FIFO), and leaves it there.
TEST(QuillbyUpdater, ALockThatIsAFifoIsToldAtOnceAndNeverOpened) {
    TempFolder t;
    t.write("Rarav", "old program");
    t.write("update.txt", "[CurrentVersion]\r\nversion=1.7.0\r\n[Release]\r\nversion=1.8.0\r\nFileName=full.lzh\r\n");
    t.write("full.lzh", LzhFixture::archive({{"Rarav", "release program"}}));
    FifoWriter fifo(t.file("Rarav.lock"));
    ASSERT_TRUE(fifo.made());
    // Long enough that a lock told only after the wait fails the test.
    Updater::setLockWait(20000);
    ScopedPrompts p;
    p->expectMessage("「Rarav.lock」はQuillbyのロックファイルではありません（FIFOです）。");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Updater::applyUpdate(t.path(), false, [](const QString&) {}));
    Updater::setLockWait(30000);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(fifo.readersSeen(), 0);
    EXPECT_EQ(t.read("Rarav"), "old program");
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(t.file("Rarav.lock")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
