#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/dates.h"
#include "platform/files.h"

#include "tests/support/broken_pairs.h"
#include "tests/support/ordinary_powers.h"
#include "tests/support/temp_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <QtEndian>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

TEST(Files, ListingIgnoresCaseAndSortsByName) {
    TempFolder t;
    for (const char* name : {"b.BLG", "a.blg", "C.Blg", "d.txt", "blg"}) t.write(name, "x");
    EXPECT_EQ(Files::listFiles(t.path(), "*.blg"), (QStringList{"a.blg", "b.BLG", "C.Blg"}));
}

// Whatever a name stands for (a hidden file, a folder, a link, a broken
// link) it is listed, under the name the folder holds.
TEST(Files, NamesInListsEveryNameOfTheFolder) {
    TempFolder t;
    for (const char* name : {"page 〜¥−🍣.htm", ".hidden", "a\"<&'.htm"}) t.write(QString::fromUtf8(name), "x");
    ASSERT_TRUE(QDir().mkdir(t.file("folder")));
    ASSERT_TRUE(QFile::link(t.file("folder"), t.file("link")));
    ASSERT_TRUE(QFile::link(t.file("gone"), t.file("broken")));
    QStringList names = Files::namesIn(t.path());
    names.sort();
    QStringList expected{QString::fromUtf8("page 〜¥−🍣.htm"), ".hidden", "a\"<&'.htm", "folder", "link", "broken"};
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(Files::namesIn(t.file("missing")).isEmpty());

    // Whether the folder was read tells an empty one from one not there.
    ASSERT_TRUE(QDir().mkdir(t.file("empty")));
    bool listed = false;
    EXPECT_TRUE(Files::namesIn(t.file("empty"), &listed).isEmpty());
    EXPECT_TRUE(listed);
    EXPECT_TRUE(Files::namesIn(t.file("missing"), &listed).isEmpty());
    EXPECT_FALSE(listed);
    EXPECT_TRUE(Files::namesIn(t.file("link"), &listed).isEmpty());
    EXPECT_TRUE(listed);
}

TEST(Files, NameIgnoringCasePrefersTheExactNameAndTakesNoPattern) {
    TempFolder t;
    for (const char* name : {"Sample.INI", "both.ini", "BOTH.ini", "[a]*.ini", "寿司🍣.INI"}) t.write(name, "x");
    Files::makeFolder(t.file("folder.ini"));
    const struct {
        const char* name;
        const char* found;
    } cases[] = {
        {"sample.ini", "Sample.INI"}, {"both.ini", "both.ini"}, {"Both.ini", "BOTH.ini"},
        {"[A]*.ini", "[a]*.ini"},     {"a*.ini", ""},           {"寿司🍣.ini", "寿司🍣.INI"},
        {"folder.ini", ""},           {"missing.ini", ""},      {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Files::nameIgnoringCase(t.path(), c.name), c.found) << c.name;
}

TEST(Files, TextIsCp932WithCrLf) {
    TempFolder t;
    ASSERT_TRUE(Files::writeText(t.file("a.txt"), QStringLiteral("一\n二\r\n三\r")));
    EXPECT_EQ(t.read("a.txt"), QByteArray("\x88\xEA\r\n\x93\xF1\r\n\x8E\x4F\r\n"));
    EXPECT_EQ(Files::readText(t.file("a.txt")), QStringLiteral("一\r\n二\r\n三\r\n"));
}

TEST(Files, EveryKindOfLineEndBecomesOneCrLf) {
    const struct {
        QString text, crLf;
    } cases[] = {
        {QStringLiteral("a\r\nb\rc\nd"), QStringLiteral("a\r\nb\r\nc\r\nd")},
        {QStringLiteral("\n\r"), QStringLiteral("\r\n\r\n")},
        {QStringLiteral("\r\r\n\n"), QStringLiteral("\r\n\r\n\r\n")},
        {QStringLiteral("日記\r"), QStringLiteral("日記\r\n")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Files::toCrLf(c.text), c.crLf) << c.text.toStdString();
        EXPECT_EQ(Codepage::fromUnicodeCrLf(c.text, Codepage::Fallback::NumericReference),
                  Codepage::fromUnicode(c.crLf)) << c.text.toStdString();
    }
}

TEST(Files, FailedAtomicWriteLeavesTheOldFile) {
    TempFolder t;
    t.write("keep.txt", "old");
    EXPECT_FALSE(Files::writeAtomic(t.file("no/such/folder/x.txt"), "new"));
    EXPECT_TRUE(Files::writeAtomic(t.file("keep.txt"), "new"));
    EXPECT_EQ(t.read("keep.txt"), QByteArray("new"));
}

// A file replaced through a rename is a new file: it keeps the old one's
// owner and group, and the access it grants others one by one, as it keeps
// its permissions. A settings file shared with a group or another account
// became the writer's alone, and the others lost it.
TEST(Files, AReplacedFileKeepsItsOwnerGroupAndAccessList) {
    TempFolder t;
    t.write("source.txt", "copied");
    // An access list giving account 4321 read and write.
    auto entry = [](quint16 tag, quint16 perm, quint32 id) {
        QByteArray e(8, 0);
        qToLittleEndian(tag, e.data());
        qToLittleEndian(perm, e.data() + 2);
        qToLittleEndian(id, e.data() + 4);
        return e;
    };
    const QByteArray list = QByteArray::fromHex("02000000") + entry(0x01, 6, ~0u) + entry(0x02, 6, 4321) +
                            entry(0x04, 4, ~0u) + entry(0x10, 6, ~0u) + entry(0x20, 0, ~0u);
    const char* const kList = "system.posix_acl_access";
    const struct {
        const char* name;
        std::function<bool(const QString&)> write;
    } writes[] = {
        {"synced", [](const QString& p) { return Files::writeAtomic(p, "new"); }},
        {"unsynced", [](const QString& p) { return Files::writeAtomic(p, "new", Files::Sync::None); }},
        {"text", [](const QString& p) { return Files::writeText(p, QStringLiteral("〜🍣")); }},
        {"copy", [&t](const QString& p) { return Files::copyFile(t.file("source.txt"), p); }},
    };
    for (const auto& w : writes) {
        const QString path = t.file(QStringLiteral("%1.ini").arg(QLatin1String(w.name)));
        t.write(QFileInfo(path).fileName(), "old");
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(::chmod(name.constData(), 0640), 0);
        const bool listed = ::setxattr(name.constData(), kList, list.constData(), size_t(list.size()), 0) == 0;
        const bool givenAway = ::chown(name.constData(), 4321, 4321) == 0;
        struct stat before, after;
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        ASSERT_TRUE(w.write(path)) << w.name;
        ASSERT_EQ(::stat(name.constData(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << w.name;
        if (givenAway) {
            EXPECT_EQ(after.st_uid, 4321u) << w.name;
            EXPECT_EQ(after.st_gid, 4321u) << w.name;
        }
        if (listed) {
            char kept[256];
            const ssize_t n = ::getxattr(name.constData(), kList, kept, sizeof kept);
            EXPECT_EQ(QByteArray(kept, n > 0 ? n : 0), list) << w.name;
        }
    }
}

// A page written without a sync is still written whole through a rename:
// the old file's permissions carry over, nothing is left beside it, and a
// write that cannot be made leaves the old file.
TEST(Files, UnsyncedWriteIsStillAtomic) {
    TempFolder t;
    const QString page = t.write("page.htm", "old");
    QFile::setPermissions(page, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(Files::writeAtomic(page, "new", Files::Sync::None));
    EXPECT_EQ(t.read("page.htm"), QByteArray("new"));
    EXPECT_EQ(QFile::permissions(page), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                            QFileDevice::WriteUser | QFileDevice::ReadOther);
    EXPECT_EQ(Files::listFiles(t.path(), "*"), QStringList{"page.htm"});
    EXPECT_FALSE(Files::writeAtomic(t.file("missing/page.htm"), "x", Files::Sync::None));
    EXPECT_TRUE(Files::writeText(page, QStringLiteral("一\n"), true, Files::Sync::None));
    EXPECT_EQ(t.read("page.htm"), QByteArray("\x88\xea\r\n"));
}

// A pending write changes nothing at the target's name until its commit,
// and one never committed leaves nothing behind; a target that holds the
// bytes already is left as it was, the same file. Through a link the
// target's file is replaced and the link stays. A write or a rename that
// fails says why and leaves the target as it was.
TEST(Files, APendingWriteChangesTheTargetOnlyAtItsCommit) {
    TempFolder t;
    QDir().mkpath(t.file("site 〜¥−🍣"));
    QDir().mkpath(t.file("elsewhere"));
    const QString page = t.write("site 〜¥−🍣/page.htm", "old");
    {
        Files::PendingWrite dropped(page, "new");
        ASSERT_TRUE(dropped.written());
        EXPECT_FALSE(dropped.leftAlone());
        EXPECT_EQ(t.read("site 〜¥−🍣/page.htm"), QByteArray("old"));
    }
    EXPECT_EQ(QDir(t.file("site 〜¥−🍣")).entryList(QDir::Files), QStringList{"page.htm"});

    Files::PendingWrite changed(page, "new");
    ASSERT_TRUE(changed.written());
    EXPECT_EQ(t.read("site 〜¥−🍣/page.htm"), QByteArray("old"));
    ASSERT_TRUE(changed.commit());
    EXPECT_EQ(t.read("site 〜¥−🍣/page.htm"), QByteArray("new"));
    EXPECT_EQ(QDir(t.file("site 〜¥−🍣")).entryList(QDir::Files), QStringList{"page.htm"});

    struct stat before, after;
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &before), 0);
    Files::PendingWrite same(page, "new");
    EXPECT_TRUE(same.leftAlone());
    EXPECT_TRUE(same.commit());
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    t.write("elsewhere/linked.htm", "old");
    ASSERT_TRUE(QFile::link("../elsewhere/linked.htm", t.file("site 〜¥−🍣/linked.htm")));
    Files::PendingWrite linked(t.file("site 〜¥−🍣/linked.htm"), "through");
    ASSERT_TRUE(linked.written() && linked.commit());
    EXPECT_TRUE(QFileInfo(t.file("site 〜¥−🍣/linked.htm")).isSymLink());
    EXPECT_EQ(t.read("elsewhere/linked.htm"), QByteArray("through"));

    Files::PendingWrite nowhere(t.file("missing/page.htm"), "x");
    EXPECT_FALSE(nowhere.written());
    EXPECT_FALSE(Files::lastWriteError().isEmpty());
    EXPECT_FALSE(nowhere.commit());

    // The target became a folder with something in it after the write.
    const QString turned = t.write("turned.htm", "old");
    Files::PendingWrite late(turned, "new");
    ASSERT_TRUE(late.written());
    ASSERT_TRUE(QFile::remove(turned));
    QDir().mkpath(t.file("turned.htm/inside"));
    EXPECT_FALSE(late.commit());
    EXPECT_FALSE(Files::lastWriteError().isEmpty());
    EXPECT_TRUE(QFileInfo(turned).isDir());
    EXPECT_EQ(QDir(t.path()).entryList(QDir::Files), QStringList{});
}

// Both kinds of write go through a symbolic link to its target, also one
// that does not exist yet, and leave the link in place.
// A write made from what was read replaces the file only while the file is
// still what was read: what another program put there meanwhile (renamed
// into place, written into it, made or removed) stays, for the writer to
// read again.
TEST(Files, AConditionalWriteKeepsWhatAnotherProgramWroteMeanwhile) {
    TempFolder t;
    const QString file = t.file(QStringLiteral("rarav.ini"));
    const QByteArray read("[ALL]\r\nk=1\r\n");
    struct Case {
        const char* meanwhile;  // the file's bytes since the reading; null when it is gone
        bool existed;           // whether the reading found the file
        Files::Outcome outcome;
    };
    for (const Case& c : {Case{"[ALL]\r\nk=1\r\n", true, Files::Outcome::Written},
                          Case{"[ALL]\r\nk=1\r\nother=2\r\n", true, Files::Outcome::Changed},
                          Case{"[ALL]\r\nk=2\r\n", true, Files::Outcome::Changed},
                          Case{nullptr, true, Files::Outcome::Changed},
                          Case{"other=2\r\n", false, Files::Outcome::Changed},
                          Case{nullptr, false, Files::Outcome::Written}}) {
        QFile::remove(file);
        if (c.meanwhile) t.write(QStringLiteral("rarav.ini"), c.meanwhile);
        EXPECT_EQ(Files::writeAtomicIfUnchanged(file, "mine", c.existed ? &read : nullptr), c.outcome) << c.meanwhile;
        const QByteArray expected = c.outcome == Files::Outcome::Written ? QByteArray("mine") : QByteArray(c.meanwhile);
        EXPECT_EQ(t.read(QStringLiteral("rarav.ini")), expected) << c.meanwhile;
        EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::Hidden).size(), c.meanwhile || c.outcome == Files::Outcome::Written ? 1 : 0);
    }
}

// A rewrite takes in what another program writes between each reading and
// the rename, and keeps doing so for a while; one that never gets a quiet
// moment says so, not the reason of an older failure, and leaves the
// other's file and nothing of its own.
TEST(Files, ARewriteRedoesItsChangeWhileAnotherProgramWrites) {
    struct Case {
        int meddles;  // readings after which the other program writes the file
        Files::Rewrite outcome;
    };
    for (const Case c : {Case{0, Files::Rewrite::Written}, Case{3, Files::Rewrite::Written},
                         Case{1000, Files::Rewrite::KeptChanging}}) {
        SCOPED_TRACE(c.meddles);
        TempFolder t;
        const QString file = t.write("〜¥−🍣.ini", "k=0\r\n");
        ASSERT_FALSE(Files::writeAtomic(t.file("missing/x.ini"), "stale"));
        int readings = 0;
        const Files::Rewrite done = Files::rewriteWhileUnchanged(file, [&] {
            Files::Revision r;
            r.read = t.read("〜¥−🍣.ini");
            r.bytes = *r.read + "mine\r\n";
            if (readings++ < c.meddles) t.write("〜¥−🍣.ini", QStringLiteral("k=%1\r\n").arg(readings).toUtf8());
            return r;
        });
        EXPECT_EQ(done, c.outcome);
        const int last = qMin(c.meddles, readings);
        const QByteArray other = QStringLiteral("k=%1\r\n").arg(last).toUtf8();
        EXPECT_EQ(t.read("〜¥−🍣.ini"), done == Files::Rewrite::Written ? other + "mine\r\n" : other);
        if (done == Files::Rewrite::KeptChanging) {
            EXPECT_TRUE(Files::lastWriteError().contains(file)) << Files::lastWriteError().toStdString();
            EXPECT_TRUE(Files::lastWriteError().contains(QStringLiteral("書き換え続けて")));
        }
        EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"〜¥−🍣.ini"});
    }
}

// A settings file, genre list or history the user made read-only, there
// or behind a link, keeps what it holds: the rewrite fails with the
// system's reason and leaves no file of its own. One that may be written
// is rewritten as before.
TEST(Files, ARewriteLeavesAReadOnlyFileAsItIs) {
    struct Case {
        mode_t mode;
        bool throughLink;
        Files::Rewrite outcome;
    };
    for (const Case c : {Case{0444, false, Files::Rewrite::Failed}, Case{0400, true, Files::Rewrite::Failed},
                         Case{0644, true, Files::Rewrite::Written}}) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode << " link " << c.throughLink);
        TempFolder t;
        const QString file = t.write("kept/〜¥−🍣.ini", "k=0\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
        const QString given = c.throughLink ? t.file("rarav.ini") : file;
        if (c.throughLink) {
            ASSERT_TRUE(QFile::link(file, given));
        }
        Files::Rewrite done;
        {
            OrdinaryPowers user;
            done = Files::rewriteWhileUnchanged(given, [&] {
                Files::Revision r;
                r.read = t.read("kept/〜¥−🍣.ini");
                r.bytes = *r.read + "mine\r\n";
                return r;
            });
        }
        EXPECT_EQ(done, c.outcome);
        EXPECT_EQ(t.read("kept/〜¥−🍣.ini"), done == Files::Rewrite::Written ? "k=0\r\nmine\r\n" : "k=0\r\n");
        if (done == Files::Rewrite::Failed) {
            EXPECT_EQ(Files::lastWriteError(), QString::fromLocal8Bit(::strerror(EACCES)));
        }
        EXPECT_EQ(QDir(t.file("kept")).entryList(QDir::Files | QDir::Hidden), QStringList{"〜¥−🍣.ini"});
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
}

TEST(Files, WritesGoThroughASymbolicLink) {
    TempFolder t;
    QDir().mkpath(t.file("site"));
    QDir().mkpath(t.file("elsewhere ¥"));
    t.write("elsewhere ¥/index.htm", "old");
    ASSERT_TRUE(QFile::link("../elsewhere ¥/index.htm", t.file("site/index.htm")));
    ASSERT_TRUE(QFile::link("../elsewhere ¥/new.htm", t.file("site/new.htm")));
    for (const Files::Sync sync : {Files::Sync::None, Files::Sync::ToDisk}) {
        const QByteArray bytes = sync == Files::Sync::None ? "unsynced" : "synced";
        ASSERT_TRUE(Files::writeAtomic(t.file("site/index.htm"), bytes, sync));
        ASSERT_TRUE(Files::writeAtomic(t.file("site/new.htm"), bytes, sync));
        for (const char* name : {"index.htm", "new.htm"}) {
            EXPECT_TRUE(QFileInfo(t.file(QStringLiteral("site/") + name)).isSymLink()) << name;
            EXPECT_EQ(t.read(QStringLiteral("elsewhere ¥/") + name), bytes) << name;
        }
        EXPECT_EQ(QDir(t.file("elsewhere ¥")).entryList(QDir::Files), (QStringList{"index.htm", "new.htm"}));
        QFile::remove(t.file("elsewhere ¥/new.htm"));
    }
}

// A link by ".." out of a folder that is itself a link leads where the
// system takes it: both kinds of write go there, and the user's file under
// the name its path reads as stays as it was.
TEST(Files, WritesGoWhereTheSystemTakesALinkByDotDot) {
    TempFolder t;
    QDir().mkpath(t.file("deep 🍣/inner"));
    QDir().mkpath(t.file("site"));
    ASSERT_TRUE(QFile::link(t.file("deep 🍣/inner"), t.file("site/in")));
    ASSERT_TRUE(QFile::link("in/../new.htm", t.file("site/page.htm")));
    t.write("site/new.htm", "mine");
    for (const Files::Sync sync : {Files::Sync::None, Files::Sync::ToDisk}) {
        const QByteArray bytes = sync == Files::Sync::None ? "unsynced" : "synced";
        ASSERT_TRUE(Files::writeAtomic(t.file("site/page.htm"), bytes, sync));
        EXPECT_EQ(t.read("deep 🍣/new.htm"), bytes);
        EXPECT_EQ(t.read("site/new.htm"), "mine");
        EXPECT_TRUE(QFileInfo(t.file("site/page.htm")).isSymLink());
    }
}

// A link whose target is named in bytes that are no UTF-8 (CP932, made by
// another tool) cannot be named as text: a write never goes to another file
// named with replacement characters, saying it succeeded while the page the
// link shows stays as it was. The link is replaced, as one in a circle is,
// and the file it led to stays.
TEST(Files, AWriteThroughALinkToANameThatIsNoUtf8GoesNowhereElse) {
    TempFolder t;
    const QByteArray target = QFile::encodeName(t.path()) + "/\x93\xfa\x8b\x4c.htm";
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "old", 3), 3);
    ::close(fd);
    const auto read = [&target] {
        QByteArray bytes(16, '\0');
        const int in = ::open(target.constData(), O_RDONLY);
        const ssize_t n = in >= 0 ? ::read(in, bytes.data(), bytes.size()) : -1;
        if (in >= 0) ::close(in);
        return n < 0 ? QByteArray("(none)") : bytes.left(n);
    };
    // Counted as the system lists them: Qt leaves out a name it cannot read.
    const auto names = [&t] {
        int n = 0;
        DIR* folder = ::opendir(QFile::encodeName(t.path()).constData());
        while (const dirent* e = folder ? ::readdir(folder) : nullptr) n += e->d_name[0] != '.';
        if (folder) ::closedir(folder);
        return n;
    };
    for (const Files::Sync sync : {Files::Sync::None, Files::Sync::ToDisk}) {
        SCOPED_TRACE(int(sync));
        const QByteArray bytes = sync == Files::Sync::None ? "unsynced" : "synced";
        QFile::remove(t.file("page.htm"));
        ASSERT_EQ(::symlink("\x93\xfa\x8b\x4c.htm", QFile::encodeName(t.file("page.htm")).constData()), 0);
        EXPECT_TRUE(Files::writeAtomic(t.file("page.htm"), bytes, sync));
        EXPECT_EQ(t.read("page.htm"), bytes);
        EXPECT_EQ(read(), "old");
        EXPECT_EQ(names(), 2);
    }
    // A link on the way named so is followed as the system follows it: the
    // end, a name text can hold, is written.
    QFile::remove(t.file("page.htm"));
    t.write("real.htm", "old");
    const QByteArray between = QFile::encodeName(t.path()) + "/\x93\xfa.lnk";
    ASSERT_EQ(::symlink("real.htm", between.constData()), 0);
    ASSERT_EQ(::symlink("\x93\xfa.lnk", QFile::encodeName(t.file("page.htm")).constData()), 0);
    for (const Files::Sync sync : {Files::Sync::None, Files::Sync::ToDisk}) {
        const QByteArray bytes = sync == Files::Sync::None ? "unsynced" : "synced";
        EXPECT_TRUE(Files::writeAtomic(t.file("page.htm"), bytes, sync));
        EXPECT_EQ(t.read("real.htm"), bytes);
        EXPECT_TRUE(QFileInfo(t.file("page.htm")).isSymLink());
    }
    // Names Qt cannot name are not removed with the folder.
    ::unlink(between.constData());
    ::unlink(target.constData());
}

// A copy is the source's bytes and date under the target's name and
// permissions, through a symbolic link, with nothing left beside it; a
// source that cannot be read leaves the target as it was.
TEST(Files, CopyIsWholeAndKeepsTheTargetOnFailure) {
    TempFolder t;
    QDir().mkpath(t.file("〜¥−🍣"));
    QByteArray bytes(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7919 >> 3);
    const QString source = t.write("〜¥−🍣/rarav.mdb", bytes);
    const QDateTime date(QDate(2004, 1, 5), QTime(8, 0, 0));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
    }
    const QString target = t.file("〜¥−🍣/diarymdb.bak");
    ASSERT_TRUE(QFile::link("〜¥−🍣/diarymdb.bak", t.file("link.bak")));
    for (const Files::Sync sync : {Files::Sync::ToDisk, Files::Sync::None}) {
        t.write("〜¥−🍣/diarymdb.bak", "old");
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(Files::copyFile(source, t.file("link.bak"), sync));
        EXPECT_TRUE(QFileInfo(t.file("link.bak")).isSymLink());
        EXPECT_EQ(t.read("〜¥−🍣/diarymdb.bak"), bytes);
        EXPECT_EQ(QFileInfo(target).lastModified(), date);
        EXPECT_EQ(QFile::permissions(target),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        EXPECT_EQ(QDir(t.file("〜¥−🍣")).entryList(QDir::Files), (QStringList{"diarymdb.bak", "rarav.mdb"}));
    }
    for (const QString& unreadable : {t.file("missing.mdb"), t.file("〜¥−🍣")}) {
        EXPECT_FALSE(Files::copyFile(unreadable, target));
        EXPECT_EQ(t.read("〜¥−🍣/diarymdb.bak"), bytes);
    }
}

// A handed-on file is rewritten in place, shorter or longer, and made where
// missing; through a symbolic link it replaces the target as other writes
// do, and a file with a second name is replaced, so the other name keeps
// what it held.
TEST(Files, OverwriteReusesAPlainFileAndNeverWritesThroughAnotherName) {
    TempFolder t;
    QDir().mkpath(t.file("〜¥−🍣"));
    const QString list = t.write("〜¥−🍣/uplogtmp.tmp", "a long first list\r\n");
    const auto inodeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t inode = inodeOf(list);
    for (const QByteArray& bytes : {QByteArray("short\r\n"), QByteArray(70000, 'x'), QByteArray()}) {
        ASSERT_TRUE(Files::overwrite(list, bytes));
        EXPECT_EQ(t.read("〜¥−🍣/uplogtmp.tmp"), bytes);
        EXPECT_EQ(inodeOf(list), inode);
    }
    ASSERT_TRUE(Files::overwrite(t.file("〜¥−🍣/new.tmp"), "made"));
    EXPECT_EQ(t.read("〜¥−🍣/new.tmp"), QByteArray("made"));

    t.write("target.tmp", "old");
    ASSERT_TRUE(QFile::link("../target.tmp", t.file("〜¥−🍣/link.tmp")));
    ASSERT_TRUE(Files::overwrite(t.file("〜¥−🍣/link.tmp"), "through"));
    EXPECT_TRUE(QFileInfo(t.file("〜¥−🍣/link.tmp")).isSymLink());
    EXPECT_EQ(t.read("target.tmp"), QByteArray("through"));

    t.write("shared.tmp", "kept");
    ASSERT_EQ(::link(QFile::encodeName(t.file("shared.tmp")).constData(),
                     QFile::encodeName(t.file("〜¥−🍣/second.tmp")).constData()), 0);
    ASSERT_TRUE(Files::overwrite(t.file("〜¥−🍣/second.tmp"), "new"));
    EXPECT_EQ(t.read("〜¥−🍣/second.tmp"), QByteArray("new"));
    EXPECT_EQ(t.read("shared.tmp"), QByteArray("kept"));
    EXPECT_FALSE(Files::overwrite(t.file("missing/list.tmp"), "x"));
}

// Appending needs the file to be there: a missing one is refused and not
// made, whatever the path holds.
TEST(Files, AppendingAddsToTheFileAtAnyPathAndMakesNone) {
    TempFolder t;
    QDir().mkpath(t.file("café🍣"));
    const QString list = t.write("café🍣/list.tmp", "a\r\n");
    EXPECT_TRUE(Files::appendSynced(list, "b\r\n"));
    EXPECT_EQ(t.read("café🍣/list.tmp"), QByteArray("a\r\nb\r\n"));
    EXPECT_FALSE(Files::appendSynced(t.file("café🍣/../café🍣/missing.tmp"), "c"));
    EXPECT_EQ(Files::listFiles(t.file("café🍣"), "*"), QStringList{"list.tmp"});
}

// A FIFO another program put where a file is read, compared, added to or
// synced is never waited on: each step fails, or passes the FIFO over, at
// once. Appending opened it to write and waited for good for a reader.
TEST(Files, AFifoInAFilesPlaceIsNeverWaitedOn) {
    TempFolder t;
    const QString fifo = t.file("〜🍣.tmp");
    const QString plain = t.write("plain.tmp", "");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::function<bool()> steps[] = {
        [&] { return !Files::appendSynced(fifo, "a\r\n"); },
        [&] { return !Files::syncFiles({fifo}); },
        [&] { return !Files::sameBytes(fifo, plain) && !Files::sameBytes(plain, fifo); },
        [&] {
            QByteArray bytes;
            return !Files::readFile(fifo, bytes);
        },
        [&] { return !Files::copyFile(fifo, t.file("copy.tmp")); },
    };
    for (const auto& step : steps) {
        const pid_t child = ::fork();
        if (child == 0) {
            // One that waits is ended by the alarm, and the test fails.
            ::alarm(60);
            ::_exit(step() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << &step - steps << ' ' << status;
    }
}

// A FIFO or a device at a file's name, or at the end of a link there (a
// link to /dev/null), is never renamed over: every way of writing a file
// fails with why, the node stays as it was and nothing is left beside it.
TEST(Files, NoWriteReplacesAFifoOrADevice) {
    TempFolder t;
    const QByteArray fifo = QFile::encodeName(t.file("〜🍣 fifo"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QByteArray device = QFile::encodeName(t.file("null device"));
    const bool madeDevice = ::mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    ASSERT_TRUE(QFile::link(QFile::decodeName(fifo), t.file("link to fifo")));
    ASSERT_TRUE(QFile::link(QFile::decodeName(device), t.file("link to device")));
    const struct {
        const char* name;
        std::function<bool(const QString&)> write;
    } writes[] = {
        {"synced", [](const QString& p) { return Files::writeAtomic(p, "new"); }},
        {"unsynced", [](const QString& p) { return Files::writeAtomic(p, "new", Files::Sync::None); }},
        {"filled", [](const QString& p) { return Files::writeAtomicFrom(p, [](int fd) { return ::write(fd, "new", 3) == 3; }); }},
        {"if unchanged", [](const QString& p) { return Files::writeAtomicIfUnchanged(p, "new", nullptr) == Files::Outcome::Written; }},
        {"rewrite", [](const QString& p) {
             return Files::rewriteWhileUnchanged(p, [] { return Files::Revision{true, std::nullopt, QByteArray("new")}; }) ==
                    Files::Rewrite::Written;
         }},
    };
    for (const char* at : {"〜🍣 fifo", "null device", "link to fifo", "link to device"}) {
        if (!madeDevice && QByteArray(at).contains("device")) continue;
        const QString path = t.file(QString::fromUtf8(at));
        const QStringList before = QDir(t.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const auto& w : writes) {
            EXPECT_FALSE(w.write(path)) << at << ' ' << w.name;
            EXPECT_FALSE(Files::lastWriteError().isEmpty()) << at << ' ' << w.name;
            EXPECT_EQ(QDir(t.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before)
                << at << ' ' << w.name;
        }
    }
    struct stat st;
    ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (madeDevice) {
        ASSERT_EQ(::lstat(device.constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

TEST(Dates, LenientDayParser) {
    struct Case {
        const char* text;
        QDate expected;
    };
    const Case cases[] = {
        {"2004/1/5", QDate(2004, 1, 5)},  {"2004-01-05", QDate(2004, 1, 5)}, {" 2024/12/31 ", QDate(2024, 12, 31)},
        {"2024/2/30", QDate()},           {"2024/1-5", QDate()},             {"05/01/2004", QDate()},
        {"", QDate()},
    };
    for (const Case& c : cases) {
        const auto parsed = Dates::parseDay(c.text);
        EXPECT_EQ(parsed.value_or(QDate()), c.expected) << c.text;
    }
    EXPECT_EQ(Dates::dayText(QDate(2004, 1, 5)), QStringLiteral("2004/01/05"));
}

TEST(Clock, CanBeFixedForTests) {
    Clock::set(QDateTime(QDate(2005, 3, 9), QTime(8, 0)));
    EXPECT_EQ(Clock::todayText(), QStringLiteral("2005/03/09"));
    Clock::reset();
    EXPECT_EQ(Clock::today(), QDate::currentDate());
}

}  // namespace

// A long name pasted with halves of surrogate pairs is shortened by what it
// takes on the disk, where each half is the three bytes of U+FFFD: so
// shortened, the file can be written, and a rewrite's temporary name fits too.
TEST(Files, ALongNameWithHalvesOfSurrogatePairsIsShortenedToWhatTheDiskTakes) {
    TempFolder t;
    for (const BrokenPair& c : brokenPairs()) {
        const QString name = Files::fittingName(t.path(), c.text.repeated(60) + QStringLiteral(".txt"));
        EXPECT_TRUE(name.endsWith(QStringLiteral(".txt"))) << c.what;
        EXPECT_LE(QFile::encodeName(name).size(), 255 - 16) << c.what;
        EXPECT_TRUE(Files::writeAtomic(t.file(name), "x")) << c.what;
        EXPECT_TRUE(Files::writeAtomic(t.file(name), "y")) << c.what;
    }
}
