#include "platform/files.h"
#include "platform/profile.h"
#include "platform/write_error_number.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString kOdd = QStringLiteral("〜¥−🍣 \"<&\\");

}  // namespace

// Each failing step of a write leaves the reason of its own failure, never
// the one an earlier failure of this thread left: the messages tell the user
// that reason as the cause of the later failure. Here the earlier one is a
// write under a name too long.
TEST(WriteReasons, EachFailureLeavesItsOwnReason) {
    TempFolder t;
    const QString folder = t.file(kOdd);
    ASSERT_TRUE(QDir().mkpath(folder));
    t.write(kOdd + "/file", "x");
    const QString file = folder + "/file";
    QDir().mkpath(folder + "/was a file");
    const QString fifo = folder + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(t.file("nowhere/at all"), folder + "/link"));
    const struct {
        const char* name;
        std::function<bool()> write;
        int number;          // the system's reason; 0: the program's own words
        bool readOnly;       // run while the folder may not be written
    } cases[] = {
        {"folder below a read-only one", [&] { return Files::makeFolder(folder + "/new/deeper"); }, EACCES, true},
        {"folder where a file stands", [&] { return Files::makeFolder(file); }, EEXIST, false},
        // The file in the way is told, not a folder missing.
        {"folder below a file", [&] { return Files::makeFolder(file + "/below"); }, EEXIST, false},
        {"folder two below a file", [&] { return Files::makeFolder(file + "/below/deeper"); }, EEXIST, false},
        {"folder through a link to a missing place", [&] { return Files::makeFolder(folder + "/link/below"); }, ENOENT,
         false},
        // Told of the source, not with whatever errno an earlier call left.
        {"copy of a folder", [&] { return Files::copyFile(folder + "/was a file", t.file("copy")); }, EISDIR, false},
        {"copy of a FIFO", [&] { return Files::copyFile(fifo, t.file("copy")); }, 0, false},
        {"setting in a FIFO's place", [&] { return Profile::writeString(fifo, "A", "B", "v"); }, 0, false},
        {"sync of a FIFO in a file's place", [&] { return Files::syncFiles({fifo}); }, 0, false},
        {"removal from a read-only folder", [&] { return Files::removeFile(file); }, EACCES, true},
        {"sync of a folder in a file's place", [&] { return Files::syncFiles({folder + "/was a file"}); }, EISDIR,
         false},
        {"setting with a line break", [&] { return Profile::writeString(file, "A", "B", "one\ntwo"); }, 0, false},
        {"setting under a section no file keeps", [&] { return Profile::writeString(file, "A]", "B", "v"); }, 0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(Files::writeAtomic(t.file(QString(300, u'n')), "x"));
        ASSERT_EQ(Files::lastWriteErrorNumber(), ENAMETOOLONG);
        bool written = true;
        if (c.readOnly) {
            const ReadOnlyFolder readOnly(folder);
            written = c.write();
        } else {
            written = c.write();
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(Files::lastWriteErrorNumber(), c.number) << Files::lastWriteError().toStdString();
        EXPECT_NE(Files::lastWriteError(), QString::fromLocal8Bit(::strerror(ENAMETOOLONG)));
        EXPECT_FALSE(Files::lastWriteError().isEmpty());
        if (c.number == 0) {
            EXPECT_FALSE(holdsSystemsWords(Files::lastWriteError())) << Files::lastWriteError().toStdString();
        }
        EXPECT_EQ(t.read(kOdd + "/file"), QByteArray("x"));
        EXPECT_FALSE(QFileInfo::exists(t.file("copy")));
    }
}

// The syncs of a list run on several threads at once: the failure told is
// that of the first path of the list that failed, named with it, whichever
// thread came to its failure first.
TEST(WriteReasons, AFailedSyncNamesThePathItFailedOn) {
    TempFolder t;
    const QString folder = t.file(kOdd);
    ASSERT_TRUE(QDir().mkpath(folder + "/in a file's place"));
    const QString fifo = folder + "/fifo %1";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QStringList paths;
    for (int i = 0; i < 8; ++i) paths << t.file(kOdd + QStringLiteral("/page%1.htm").arg(i));
    for (const QString& p : paths) ASSERT_TRUE(Files::writeAtomic(p, "page", Files::Sync::None));
    paths.insert(5, fifo);
    paths.append(folder + "/in a file's place");
    for (int round = 0; round < 20; ++round) {
        QString failed;
        EXPECT_FALSE(Files::syncFiles(paths, &failed));
        EXPECT_EQ(failed, fifo);
        EXPECT_EQ(Files::lastWriteErrorNumber(), 0);
        EXPECT_FALSE(holdsSystemsWords(Files::lastWriteError())) << Files::lastWriteError().toStdString();
    }
}
