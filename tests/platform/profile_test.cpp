#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/write_error_number.h"

#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <cstring>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(Profile, ReadsWithTheRulesTheWindowsRelyOn) {
    TempFolder t;
    const QString ini = t.writeText(QStringLiteral("a.ini"),
                                    QStringLiteral("; comment\n"
                                                   "[General]\n"
                                                   "  FindHistory =  1  \n"
                                                   "Quoted=\"  spaced  \"\n"
                                                   "Name=日本語の値\n"
                                                   "Num=12abc\n"
                                                   "Neg=-5\n"
                                                   "Word=abc\n"
                                                   "Empty=\n"
                                                   "Dup=first\n"
                                                   "Dup=second\n"
                                                   "[general]\n"
                                                   "Dup=other section\n"
                                                   "Late=only in the second\n"));
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    };
    const Case strings[] = {
        {"GENERAL", "findhistory", QStringLiteral("1")},
        {"General", "Quoted", QStringLiteral("  spaced  ")},
        {"General", "Name", QStringLiteral("日本語の値")},
        {"General", "Dup", QStringLiteral("first")},
        {"General", "Missing", QStringLiteral("default")},
        {"General", "Late", QStringLiteral("default")},
        {"NoSection", "Name", QStringLiteral("default")},
    };
    for (const Case& c : strings)
        EXPECT_EQ(Profile::readString(ini, c.section, c.key, QStringLiteral("default")), c.expected) << c.key;

    EXPECT_EQ(Profile::readInt(ini, "General", "Num"), 12);
    EXPECT_EQ(Profile::readInt(ini, "General", "Neg"), -5);
    EXPECT_EQ(Profile::readInt(ini, "General", "Word", 7), 0);
    EXPECT_EQ(Profile::readInt(ini, "General", "Empty", 7), 7);
    EXPECT_EQ(Profile::readInt(ini, "General", "Missing", 1), 1);
    EXPECT_EQ(Profile::readInt(t.file("none.ini"), "General", "Num", 3), 3);
    EXPECT_EQ(Profile::readString(t.file("none.ini"), "A", "B", "d"), QStringLiteral("d"));
}

TEST(Profile, IntegersAreThirtyTwoBitAndStringsWhole) {
    TempFolder t;
    const QString ini = t.file("b.ini");
    const QString longValue = QStringLiteral("/home/ユーザー/") + QString(300, QLatin1Char('x'));
    ASSERT_TRUE(Profile::writeString(ini, "ParentForm", "Width", "40000"));
    ASSERT_TRUE(Profile::writeString(ini, "ALL", "DataPath", longValue));
    EXPECT_EQ(Profile::readInt(ini, "ParentForm", "Width"), 40000);
    EXPECT_EQ(Profile::readString(ini, "ALL", "DataPath"), longValue);
}

TEST(Profile, WriteReplacesOneLineAndKeepsTheRest) {
    TempFolder t;
    const QString ini = t.write(QStringLiteral("c.ini"),
                                "; keep me\r\n[A]\r\nx=1\r\n; inside\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    ASSERT_TRUE(Profile::writeString(ini, "a", "X", "10"));
    ASSERT_TRUE(Profile::writeString(ini, "A", "new", "n"));
    ASSERT_TRUE(Profile::writeString(ini, "C", "w", "日本"));
    EXPECT_EQ(t.read("c.ini"),
              QByteArray("; keep me\r\n[A]\r\nX=10\r\n; inside\r\ny=2\r\nnew=n\r\n\r\n[B]\r\nz=3\r\n[C]\r\nw=\x93\xFA\x96\x7B\r\n"));

    ASSERT_TRUE(Profile::deleteKey(ini, "A", "y"));
    EXPECT_EQ(Profile::readString(ini, "A", "y", "gone"), QStringLiteral("gone"));
    EXPECT_EQ(Profile::readString(ini, "B", "z"), QStringLiteral("3"));
    EXPECT_EQ(Profile::sectionNames(ini), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(Profile::keyNames(ini, "a"), (QStringList{"X", "new"}));
}

TEST(Profile, WriteCreatesTheFileButNotItsFolder) {
    TempFolder t;
    EXPECT_TRUE(Profile::writeString(t.file("new.ini"), "S", "k", "v"));
    EXPECT_EQ(Profile::readString(t.file("new.ini"), "s", "K"), QStringLiteral("v"));
    EXPECT_FALSE(Profile::writeString(t.file("missing/new.ini"), "S", "k", "v"));
}

// A settings file kept elsewhere through a symbolic link is written there and
// stays a link, also before the file it points to exists.
TEST(Profile, WritesGoThroughASymbolicLink) {
    TempFolder t;
    ASSERT_TRUE(QDir().mkpath(t.file("〜¥−🍣")));
    t.write("〜¥−🍣/rarav.ini", "[ALL]\r\nDataPath=/d/\r\n");
    ASSERT_TRUE(QFile::link(t.file("〜¥−🍣/rarav.ini"), t.file("rarav.ini")));
    ASSERT_TRUE(QFile::link(t.file("〜¥−🍣/Frame.ini"), t.file("Frame.ini")));
    for (const char* name : {"rarav.ini", "Frame.ini"}) {
        ASSERT_TRUE(Profile::writeString(t.file(name), "Frame", "Top", "〜¥−🍣")) << name;
        EXPECT_TRUE(QFileInfo(t.file(name)).isSymLink()) << name;
        EXPECT_EQ(Profile::readString(t.file(QStringLiteral("〜¥−🍣/") + name), "Frame", "Top"), QStringLiteral("〜¥−🍣"));
    }
    EXPECT_EQ(Profile::readString(t.file("rarav.ini"), "ALL", "DataPath"), QStringLiteral("/d/"));
}

// Two writers of one settings file at once (two instances of the program,
// the program and its updater) each change keys of their own: a write that
// put back the file as it had read it would drop the other's change made
// meanwhile. Comments, order and encoding stay as they were.
TEST(Profile, WritersAtOnceKeepEachOthersKeys) {
    TempFolder t;
    const QString ini = t.write("rarav.ini", "; kept\r\n[ALL]\r\nDataPath=/d/\r\n[Other]\r\n");
    constexpr int kKeys = 60;
    const auto writer = [&ini](const char* section, const char* value) {
        bool ok = true;
        for (int i = 0; i < kKeys; ++i)
            ok = Profile::writeString(ini, section, QStringLiteral("k%1").arg(i), QString::fromUtf8(value)) && ok;
        return ok;
    };
    bool firstOk = false, secondOk = false;
    std::thread first([&] { firstOk = writer("ALL", "〜¥−🍣"); });
    std::thread second([&] { secondOk = writer("Other", "other"); });
    first.join();
    second.join();
    EXPECT_TRUE(firstOk && secondOk);
    for (int i = 0; i < kKeys; ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        EXPECT_EQ(Profile::readString(ini, "ALL", key), QStringLiteral("〜¥−🍣")) << i;
        EXPECT_EQ(Profile::readString(ini, "Other", key), QStringLiteral("other")) << i;
    }
    const QByteArray bytes = t.read("rarav.ini");
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF; kept\r\n[ALL]\r\nDataPath=/d/\r\nk0=")) << bytes.left(60).toStdString();
}

// A writer killed between its temporary file and the rename leaves that
// file behind; the next write of the same settings clears it, and only it.
// A value written as it already stands touches nothing: the writes that end
// a save neither wait for the writers' turn nor list the folder.
TEST(Profile, AWriteClearsTheTemporaryFileAKilledWriteLeft) {
    TempFolder t;
    const QString ini = t.write("rarav.ini", "[ALL]\r\nDataPath=/d/\r\n");
    for (const char* name : {"rarav.ini.~rarav~01x2y3z", "Frame.ini.~rarav~01x2y3z", "rarav.ini.bak", "rarav.ini.~keep~"})
        t.write(name, "[ALL]\r\n");
    ASSERT_TRUE(Profile::writeString(ini, "ALL", "DataPath", "/d/"));
    EXPECT_TRUE(QFile::exists(t.file("rarav.ini.~rarav~01x2y3z")));
    ASSERT_TRUE(Profile::writeString(ini, "ALL", "Top", "〜¥−🍣"));
    EXPECT_EQ(QDir(t.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"Frame.ini.~rarav~01x2y3z", "rarav.ini", "rarav.ini.bak", "rarav.ini.~keep~"}));
    EXPECT_EQ(Profile::readString(ini, "ALL", "Top"), QStringLiteral("〜¥−🍣"));
}

// Another program, or an instance stopped half-way, keeping the folder
// locked does not hold the write up for good.
TEST(Profile, AFolderLockedForGoodDoesNotHoldTheWriteUp) {
    TempFolder t;
    const QString ini = t.write("rarav.ini", "[ALL]\r\nDataPath=/d/\r\n");
    const int folder = ::open(QFile::encodeName(t.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    EXPECT_TRUE(Profile::writeString(ini, "ALL", "Top", "〜¥−🍣"));
    ::close(folder);
    EXPECT_EQ(t.read("rarav.ini"), QByteArray("\xEF\xBB\xBF[ALL]\r\nDataPath=/d/\r\nTop=〜¥−🍣\r\n"));
}

// A settings file the size limit the user's shell set (ulimit -f) stops
// from growing: the program goes on (its signal for that is the program's
// own to set, not this test's), the write fails with the system's reason
// and the file stays as it was.
TEST(Profile, AWritePastTheFileSizeLimitFailsAndTheProgramGoesOn) {
    TempFolder t;
    const QByteArray before("[ALL]\r\nDataPath=/d/\r\n");
    const QString ini = t.write("rarav.ini", before);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit lowered{rlim_t(before.size() + 8), limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    const bool written = Profile::writeString(ini, "ALL", "Top", QString(64, QChar(u'〜')));
    const QString why = Files::lastWriteError();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_FALSE(written);
    EXPECT_EQ(why, QString::fromLocal8Bit(::strerror(EFBIG)));
    EXPECT_EQ(t.read("rarav.ini"), before);
    EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"rarav.ini"});
}

// A pasted value holding line breaks would add keys or whole sections.
TEST(Profile, ValueWithALineBreakIsRefusedAndTheFileKept) {
    TempFolder t;
    const QByteArray before("[ALL]\r\nDataPath=/d/\r\n[Previous]\r\nID=taro\r\n");
    const QString ini = t.write(QStringLiteral("u.ini"), before);
    for (const char* value : {"nobody\r\n[mallory]\r\nID=mallory", "a\nb", "a\rb", "\n"}) {
        EXPECT_FALSE(Profile::writeString(ini, "Previous", "ID", value)) << value;
        EXPECT_FALSE(Profile::writeString(ini, "New", "ID", value)) << value;
        EXPECT_FALSE(Profile::writeString(ini, value, "ID", "x")) << value;
        EXPECT_FALSE(Profile::writeString(ini, "ALL", value, "x")) << value;
    }
    // Nor is a section written that the reader would not find again.
    for (const char* section : {"a]b", " blog", "blog "}) {
        EXPECT_FALSE(Profile::isSectionName(section)) << section;
        EXPECT_FALSE(Profile::writeString(ini, section, "k", "v")) << section;
    }
    EXPECT_EQ(t.read("u.ini"), before);
    EXPECT_TRUE(Profile::isSectionName("a[b c"));
    EXPECT_FALSE(Profile::writeString(t.file("n.ini"), "S", "k", "a\nb"));
    EXPECT_FALSE(QFile::exists(t.file("n.ini")));
}

// A key the reader would not find again under its name is refused, the file
// left as it was: written, it was reported saved and read back as the
// default, grew by a line at every save, and as "[FTP]" began a section of
// its own that hid the real one after it, every value of which then read as
// missing.
TEST(Profile, KeyThatWouldNotReadBackIsRefusedAndTheFileKept) {
    TempFolder t;
    const QByteArray before("[ALL]\r\nDataPath=/d/\r\n[FTP]\r\nURL=ftp.example.jp\r\n");
    const QString ini = t.write(QStringLiteral("rarav.ini"), before);
    for (const char* key : {"[FTP]", "[FTP", "a=b", "DataPath=", ";x", " k", "k ", "\tk", "k\u3000", ""}) {
        EXPECT_FALSE(Profile::isKeyName(QString::fromUtf8(key))) << key;
        EXPECT_FALSE(Profile::writeString(ini, "ALL", QString::fromUtf8(key), "x")) << key;
        EXPECT_FALSE(Profile::writeStrings(ini, "ALL", {{"Other", "y"}, {QString::fromUtf8(key), "x"}})) << key;
    }
    EXPECT_EQ(t.read("rarav.ini"), before);
    EXPECT_EQ(Profile::readString(ini, "FTP", "URL"), QStringLiteral("ftp.example.jp"));
    // Brackets, signs and blanks inside a key read back.
    for (const char* key : {"a[b]", "a;b", "a b", "k[", "〜¥−"}) {
        const QString name = QString::fromUtf8(key);
        EXPECT_TRUE(Profile::isKeyName(name)) << key;
        ASSERT_TRUE(Profile::writeString(ini, "ALL", name, "v1")) << key;
        ASSERT_TRUE(Profile::writeString(ini, "ALL", name, "v2")) << key;
        EXPECT_EQ(Profile::readString(ini, "ALL", name), QStringLiteral("v2")) << key;
        EXPECT_EQ(Profile::keyNames(ini, "ALL").count(name), 1) << key;
    }
    EXPECT_EQ(Profile::readString(ini, "FTP", "URL"), QStringLiteral("ftp.example.jp"));
}

// Keys of several sections go in one write: one the file cannot take
// (a line break, a name the reader would not find again) leaves every other
// unwritten too. Sections match without regard to case and a missing one is
// added once; a key named twice keeps its last value.
TEST(Profile, KeysOfSeveralSectionsAreWrittenTogetherOrNotAtAll) {
    TempFolder t;
    const QByteArray before("; kept\r\n[ALL]\r\nDataPath=/d/\r\n[RaravEditer]\r\nP_TagAdd=old\r\n");
    const QString ini = t.write(QStringLiteral("rarav.ini"), before);
    const Profile::Entry good{"ALL", "DataPath", "/new/"};
    for (const Profile::Entry& bad : {Profile::Entry{"Zettik", "Path", "a\r\n[ALL]\r\nDataPath=/x/"},
                                      Profile::Entry{"a]b", "k", "v"}, Profile::Entry{"ALL", "[FTP]", "v"}}) {
        EXPECT_FALSE(Profile::writeEntries(ini, {good, bad})) << bad.section.toStdString() << bad.key.toStdString();
        EXPECT_EQ(t.read("rarav.ini"), before);
    }
    const QString odd = QStringLiteral("〜¥−🍣 \"<&\\");
    ASSERT_TRUE(Profile::writeEntries(ini, {{"ALL", "DataPath", "/first/"},
                                            {"raravEditer", "P_TagAdd", "\"" + odd + "\""},
                                            {"Zettik", "Path", odd},
                                            {"zettik", "Other", " blank "},
                                            {"all", "DataPath", odd + "/"}}));
    EXPECT_EQ(Profile::readString(ini, "ALL", "DataPath"), odd + "/");
    EXPECT_EQ(Profile::readString(ini, "RaravEditer", "P_TagAdd"), "\"" + odd + "\"");
    EXPECT_EQ(Profile::readString(ini, "Zettik", "Path"), odd);
    EXPECT_EQ(Profile::readString(ini, "Zettik", "Other"), QStringLiteral(" blank "));
    EXPECT_EQ(Profile::sectionNames(ini), QStringList({"ALL", "RaravEditer", "Zettik"}));
    EXPECT_TRUE(t.read("rarav.ini").startsWith("\xEF\xBB\xBF; kept\r\n[ALL]\r\n"));
}

// Half a surrogate pair is stored as U+FFFD, so a section or key holding one
// is never found again under its name: refused, the file kept (a value cut
// inside a character keeps the mark in its place). The tag characters, which
// CP932 lacks, make the file UTF-8 and read back.
TEST(Profile, NamesAndValuesAFileCannotKeepAreRefused) {
    TempFolder t;
    const QByteArray before("[ALL]\r\nDataPath=/d/\r\n");
    const QString ini = t.write(QStringLiteral("rarav.ini"), before);
    const QString half = QStringLiteral("k") + QChar(0xD83C);
    EXPECT_FALSE(Profile::isKeyName(half));
    EXPECT_FALSE(Profile::isSectionName(half));
    EXPECT_FALSE(Profile::writeString(ini, "ALL", half, "x"));
    EXPECT_FALSE(Profile::writeString(ini, half, "k", "x"));
    EXPECT_FALSE(Profile::writeStrings(ini, "ALL", {{"Other", "y"}, {half, "x"}}));
    EXPECT_EQ(t.read("rarav.ini"), before);

    const QString tagged = QStringLiteral("k") + QString::fromUcs4(U"\U000E0041\U000E007F");
    ASSERT_TRUE(Profile::writeString(ini, tagged, tagged, tagged));
    EXPECT_EQ(Profile::readString(ini, tagged, tagged), tagged);
    EXPECT_EQ(Profile::readString(ini, "ALL", "DataPath"), QStringLiteral("/d/"));
    EXPECT_TRUE(t.read("rarav.ini").startsWith(Codepage::kByteOrderMark));
}

// A program that writes settings into a FIFO for whoever opens it to read
// (and so releases a reader that waited there for a writer).
class FifoWriter {
public:
    FifoWriter(const QString& path, QByteArray text)
        : path_(QFile::encodeName(path)), text_(std::move(text)), thread_([this] { serve(); }) {}
    ~FifoWriter() {
        stop_ = true;
        // A reader that does not wait releases the writer's open.
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
        thread_.join();
        if (fd >= 0) ::close(fd);
    }

private:
    void serve() {
        // A reader gone before the write leaves a broken pipe, not a signal.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        while (!stop_) {
            const int fd = ::open(path_.constData(), O_WRONLY);
            if (fd < 0) return;
            if (!stop_ && ::write(fd, text_.constData(), size_t(text_.size())) < 0) {
            }
            ::close(fd);
        }
    }
    QByteArray path_, text_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A settings or text file that is a FIFO is no file to read: a read gives
// the default at once, without waiting for a writer, and a write fails,
// leaving the FIFO where it was and telling its own reason, not that of an
// earlier failure.
TEST(Profile, AFifoInPlaceOfTheFileIsNeitherWaitedOnNorReplaced) {
    TempFolder t;
    const QString ini = t.file("rarav.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    FifoWriter writer(ini, "[ALL]\r\nDataPath=/fifo/\r\n");
    EXPECT_EQ(Profile::readString(ini, "ALL", "DataPath", "default"), QStringLiteral("default"));
    EXPECT_EQ(Profile::sectionNames(ini), QStringList());
    ASSERT_FALSE(Files::writeAtomic(t.file("missing/rarav.ini"), "x"));
    EXPECT_FALSE(Profile::writeString(ini, "ALL", "DataPath", "/d/"));
    // In the program's words: "Invalid argument" (told as the system's error
    // number 22) says nothing of a FIFO.
    EXPECT_EQ(Files::lastWriteErrorNumber(), 0);
    EXPECT_EQ(Files::lastWriteError(), QStringLiteral("通常のファイルではない（FIFO や装置の）ため、置き換えられません。"));
    EXPECT_FALSE(Profile::deleteKey(ini, "ALL", "DataPath"));
    EXPECT_EQ(Files::readText(ini), QString());
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(Profile, AcceptsLfOnlyFiles) {
    TempFolder t;
    const QString ini = t.write(QStringLiteral("lf.ini"), "[S]\nk=v\n");
    EXPECT_EQ(Profile::readString(ini, "S", "k"), QStringLiteral("v"));
}

}  // namespace

// A write that takes keys out, or puts them in only while the file still
// holds what was read, in a file another program saved: UTF-8 without a
// mark, LF line ends, a section named twice, names in another case. The
// check reads the key where a read finds it (the first section of the
// name), and a key taken out or left alone keeps every other line's bytes.
TEST(Profile, EntriesTakeKeysOutAndWriteOnlyWhileTheFileHoldsWhatWasRead) {
    TempFolder t;
    const QByteArray before = "[user]\nid=〜🍣\npass=x\n[USER]\nID=second\n[other]\nID=o\n";
    const QString ini = t.write(QStringLiteral("list.ini"), before);
    Profile::Entry gone{"User", "ID", QString()}, stays{"User", "Pass", QString(), std::optional<QString>("y")};
    gone.removes = stays.removes = true;
    Profile::Entry missing{"User", "Nothing", QString()};
    missing.removes = true;
    ASSERT_TRUE(Profile::writeEntries(ini, {gone, stays, missing}));
    EXPECT_EQ(t.read("list.ini"), "[user]\npass=x\n[USER]\nID=second\n[other]\nID=o\n");
    EXPECT_EQ(Profile::readValue(ini, "user", "ID"), std::nullopt);

    struct Case {
        std::optional<QString> whileStill;
        QString stored;
    };
    for (const Case& c : {Case{QStringLiteral("x"), QStringLiteral("〜¥−🍣\"<&\\")}, Case{QStringLiteral("X"), "x"},
                          Case{std::nullopt, "x"}}) {
        ASSERT_TRUE(Profile::writeEntries(ini, {{"USER", "PASS", QStringLiteral("〜¥−🍣\"<&\\"), c.whileStill}}));
        EXPECT_EQ(Profile::readString(ini, "user", "pass"), c.stored);
        ASSERT_TRUE(Profile::writeString(ini, "user", "pass", "x"));
    }
    // Nothing to write leaves the file as it is, and is no failure.
    const QByteArray now = t.read("list.ini");
    ASSERT_TRUE(Profile::writeEntries(ini, {{"user", "pass", "z", std::optional<QString>("y")}}));
    EXPECT_EQ(t.read("list.ini"), now);
    EXPECT_FALSE(now.startsWith("\xEF\xBB\xBF"));
}
