#include "platform/files.h"
#include "platform/leftover_temporaries.h"
#include "platform/profile.h"

#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs the write in a child that the system kills as the write passes a few
// bytes, as a kill half-way through it would: whatever it made is left as it
// was at that moment.
bool killedHalfWay(const std::function<void()>& write) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        rlimit size{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::signal(SIGXFSZ, SIG_DFL);
        ::alarm(60);
        write();
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

// What a user names a copy of a file beside it, like a temporary file of an
// older version of the program or nearly like one of this one: none of them
// is the program's to remove. Those too long for a name are left out.
QStringList usersOwn(const QString& target) {
    QStringList names;
    for (const char* suffix : {".~old", ".~1", ".~bak", ".~1z141z3", ".~rarav~", ".~rarav~abc", ".~rarav~ABCDEFG",
                               ".~rarav~abcdefgh", ".~rarav~abcdefg.txt", ".~rarav~abcdefg\n", ".~RARAV~abcdefg",
                               "~rarav~abcdefg", ".~rarav-abcdefg"})
        if (const QString name = target + QLatin1String(suffix); name.toUtf8().size() <= 255) names << name;
    return names;
}

// A settings write, a copy and a page write, each killed half-way, also
// through a link into another folder and to a name of 250 bytes: what it left (beside the link's
// target) goes at the next clearing of its kind, and every file of the
// user's beside it stays, as does a folder named like a temporary file.
TEST(LeftoverTemporaries, AClearingRemovesWhatAKilledWriteLeftAndNothingElse) {
    const QByteArray big(4096, 'x');
    const auto settings = [&](const QString& path) { Profile::writeString(path, "ALL", "Top", QString::fromLatin1(big)); };
    const auto nextSettings = [](const QString&, const QString& path) {
        ASSERT_TRUE(Profile::writeString(path, "ALL", "Top", "〜"));
    };
    const auto copy = [](const QString& path) { Files::copyFile(QFileInfo(path).absolutePath() + "/../source", path); };
    const auto nextCopy = [](const QString&, const QString& path) { Files::removeLeftoverTemporariesOf(path); };
    const auto page = [&](const QString& path) { Files::writeAtomic(path, big, Files::Sync::None); };
    const auto nextPage = [](const QString& folder, const QString&) { Files::removeLeftoverTemporaries(folder); };
    struct Case {
        const char* kind;
        QString target;
        bool linked;
        std::function<void(const QString& path)> write;
        std::function<void(const QString& folder, const QString& path)> clear;
    };
    // 250 bytes: a temporary name of it is cut, within a character.
    const QString longest = QStringLiteral("ab") + QString(QStringLiteral("🍣")).repeated(61);
    const QList<Case> cases = {
        {"settings", QStringLiteral("rarav.ini"), false, settings, nextSettings},
        {"settings of odd characters", QStringLiteral("〜¥−🍣 \" < & \\.ini"), false, settings, nextSettings},
        {"settings through a link", QStringLiteral("rarav.ini"), true, settings, nextSettings},
        {"copy", QStringLiteral("diary.mdb"), false, copy, nextCopy},
        {"copy through a link", QStringLiteral("diary.mdb"), true, copy, nextCopy},
        {"page", QStringLiteral("index.htm"), false, page, nextPage},
        {"page of odd characters", QStringLiteral("〜¥−🍣 \" < & \\.html"), false, page, nextPage},
        {"page through a link", QStringLiteral("index_RSS200.xml"), true, page, nextPage},
        {"settings of 250 bytes", longest + ".ini", false, settings, nextSettings},
        {"copy of 250 bytes", longest + ".mdb", false, copy, nextCopy},
        {"page of 250 bytes", longest + ".htm", false, page, nextPage},
        {"page cleared once", QStringLiteral("200604.HTML"), false, page,
         [](const QString& folder, const QString&) { LeftoverTemporaries::removeOnce(folder); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TempFolder t;
        const QString within = QLatin1String(c.linked ? "other/" : "site/");
        const QString site = t.file("site/"), real = t.file(within);
        const QString path = site + c.target;
        t.write("source", big);
        t.write("site/" + c.target + ".~old", "the user's");
        const QString target = t.write(within + c.target, "[ALL]\r\nTop=old\r\n");
        if (c.linked) {
            ASSERT_TRUE(QFile::link(target, path));
        }
        QStringList kept = usersOwn(c.target);
        for (const QString& name : kept) t.write(within + name, "the user's");
        kept << c.target;
        if (const QString folder = c.target + ".~rarav~abcdefg"; folder.toUtf8().size() <= 255) {
            ASSERT_EQ(::mkdir(QFile::encodeName(real + folder).constData(), 0700), 0);
            kept << folder;
        }
        kept.sort();
        ASSERT_EQ(namesIn(real), kept);
        const QStringList beside = namesIn(site);

        ASSERT_TRUE(killedHalfWay([&] { c.write(path); }));
        const QStringList left = namesIn(real);
        ASSERT_EQ(left.size(), kept.size() + 1) << left.join(u'|').toStdString();
        c.clear(site, path);
        EXPECT_EQ(namesIn(real), kept);
        EXPECT_EQ(namesIn(site), beside);
        for (const QString& name : usersOwn(c.target)) EXPECT_EQ(t.read(within + name), "the user's");
        EXPECT_EQ(t.read("site/" + c.target + ".~old"), "the user's");
    }
}

// Runs the clearing in another process, as another instance of the program
// starting a save meanwhile would.
void clearedByAnotherProcess(const std::function<void()>& clear) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        clear();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
}

// A page another instance is still filling, or has written and waits to put
// in place, and a copy of a file whose long name shares the cut of its
// temporary name with the target's: a clearing of the folder or of a file
// beside it leaves the live temporary file, and the write ends in place.
TEST(LeftoverTemporaries, AClearingLeavesTheTemporaryOfAWriteStillUnderWay) {
    const QString longStem = QString(QStringLiteral("🍣")).repeated(60);
    struct Case {
        const char* kind;
        QString target;
        QString other;  // a file beside it that a clearing is of, "" for the folder's
    };
    const QList<Case> cases = {
        {"page, the folder cleared", QStringLiteral("index.htm"), QString()},
        {"page, itself cleared", QStringLiteral("index.htm"), QStringLiteral("index.htm")},
        {"long name, another of its cut cleared", longStem + "a.htm", longStem + "b.htm"},
        {"long copy, another of its cut cleared", longStem + "a.mdb", longStem + "b.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TempFolder t;
        const QString folder = t.file("site/");
        const QString path = t.write("site/" + c.target, "old");
        if (!c.other.isEmpty() && c.other != c.target) t.write("site/" + c.other, "other's");
        const auto clear = [&] {
            clearedByAnotherProcess([&] {
                if (c.other.isEmpty()) Files::removeLeftoverTemporaries(folder);
                else Files::removeLeftoverTemporariesOf(folder + c.other);
            });
        };

        // Being filled.
        bool filled = false;
        EXPECT_TRUE(Files::writeAtomicFrom(path, [&](int fd) {
            clear();
            filled = Files::writeAll(fd, "new", 3);
            return filled;
        })) << Files::lastWriteError().toStdString();
        EXPECT_TRUE(filled);
        EXPECT_EQ(t.read("site/" + c.target), "new");

        // Written, waiting for its rename.
        Files::PendingWrite pending(path, "newer");
        ASSERT_TRUE(pending.written());
        clear();
        EXPECT_TRUE(pending.commit()) << Files::lastWriteError().toStdString();
        EXPECT_EQ(t.read("site/" + c.target), "newer");
        EXPECT_EQ(namesIn(folder).size(), c.other.isEmpty() || c.other == c.target ? 1 : 2);
    }
}

}  // namespace
