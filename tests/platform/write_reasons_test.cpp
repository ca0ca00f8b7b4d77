#include "platform/files.h"
#include "platform/profile.h"
#include "platform/write_error_number.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kOdd = QStringLiteral("〜¥−🍣 \"<&\\");

}  // namespace

// Each failing step of a write leaves the reason of its own failure, never
// the one an earlier failure of this thread left: the messages tell the user
// that reason as the cause of the later failure. Here the earlier one is a
// write into a missing folder.
TEST(WriteReasons, EachFailureLeavesItsOwnReason) {
    TempFolder t;
    const QString folder = t.file(kOdd);
    ASSERT_TRUE(QDir().mkpath(folder));
    t.write(kOdd + "/file", "x");
    const QString file = folder + "/file";
    QDir().mkpath(folder + "/was a file");
    const struct {
        const char* name;
        std::function<bool()> write;
        int number;          // the system's reason; 0: the program's own words
        bool readOnly;       // run while the folder may not be written
    } cases[] = {
        {"folder below a read-only one", [&] { return Files::makeFolder(folder + "/new/deeper"); }, EACCES, true},
        {"folder where a file stands", [&] { return Files::makeFolder(file); }, EEXIST, false},
        {"folder below a file", [&] { return Files::makeFolder(file + "/below"); }, ENOTDIR, false},
        {"removal from a read-only folder", [&] { return Files::removeFile(file); }, EACCES, true},
        {"sync of a folder in a file's place", [&] { return Files::syncFiles({folder + "/was a file"}); }, EISDIR,
         false},
        {"setting with a line break", [&] { return Profile::writeString(file, "A", "B", "one\ntwo"); }, 0, false},
        {"setting under a section no file keeps", [&] { return Profile::writeString(file, "A]", "B", "v"); }, 0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(Files::writeAtomic(t.file("missing/other"), "x"));
        ASSERT_EQ(Files::lastWriteErrorNumber(), ENOENT);
        bool written = true;
        if (c.readOnly) {
            const ReadOnlyFolder readOnly(folder);
            written = c.write();
        } else {
            written = c.write();
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(Files::lastWriteErrorNumber(), c.number) << Files::lastWriteError().toStdString();
        EXPECT_NE(Files::lastWriteError(), QString::fromLocal8Bit(::strerror(ENOENT)));
        EXPECT_FALSE(Files::lastWriteError().isEmpty());
        if (c.number == 0) EXPECT_FALSE(holdsSystemsWords(Files::lastWriteError())) << Files::lastWriteError().toStdString();
        EXPECT_EQ(t.read(kOdd + "/file"), QByteArray("x"));
    }
}
