// Extraction of update archives: members land under the program folder, a
// replaced program keeps its permissions, and a damaged or hostile archive
// changes nothing.
#include "updater/lha_archive.h"

#include "platform/codepage.h"
#include "tests/support/temp_folder.h"
#include "tests/updater/lzh_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

// Every file and folder under a folder: bytes and permissions by relative path.
QMap<QString, QString> snapshot(const QString& folder) {
    QMap<QString, QString> all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString key = QDir(folder).relativeFilePath(f.filePath());
        QFile file(f.filePath());
        all[key] = f.isDir() ? QStringLiteral("<folder>")
                             : QString::number(int(f.permissions()), 16) + QLatin1Char(' ') +
                                   QString::fromLatin1((file.open(QIODevice::ReadOnly) ? file.readAll() : "?").toHex());
    }
    return all;
}

TEST(LhaArchive, ExtractsMembersWithFoldersAndKeepsPermissionsOfReplacedFiles) {
    TempFolder t;
    t.write("Rarav", "old program");
    QFile::setPermissions(t.file("Rarav"), QFile::permissions(t.file("Rarav")) | QFile::ExeOwner);
    const QByteArray lzh = LzhFixture::archive({{"Rarav", "new program"},
                                                {"dist/colorname.csv", "red,#FF0000\r\n"},
                                                {"empty.txt", ""},
                                                {"docs/", "", "-lhd-"},
                                                {Codepage::fromUnicode("説明.txt"), "readme"},
                                                // 0x5C is the second byte of "表" and "ソ"
                                                {Codepage::fromUnicode("表.txt"), "table"},
                                                {Codepage::fromUnicode("dist\\ソフト\\表.txt"), "nested"}});
    t.write("patch.lzh", lzh);

    ASSERT_EQ(LhaArchive::extract(t.file("patch.lzh"), t.path()), LhaArchive::Extracted);
    EXPECT_EQ(t.read("Rarav"), "new program");
    EXPECT_TRUE(QFileInfo(t.file("Rarav")).isExecutable());
    EXPECT_EQ(t.read("dist/colorname.csv"), "red,#FF0000\r\n");
    EXPECT_TRUE(QFileInfo::exists(t.file("empty.txt")));
    EXPECT_EQ(t.read("説明.txt"), "readme");  // names from Windows archives are CP932
    EXPECT_EQ(t.read("表.txt"), "table");
    EXPECT_EQ(t.read("dist/ソフト/表.txt"), "nested");
    EXPECT_TRUE(QFileInfo(t.file("docs")).isDir());
    EXPECT_FALSE(QFileInfo::exists(t.file("Rarav.part")));
}

TEST(LhaArchive, RefusesBadArchivesWithoutWritingAnything) {
    QByteArray damaged = LzhFixture::archive({{"a.txt", "first"}, {"Rarav", "new program"}});
    damaged[damaged.size() - 3] = 'X';  // last member's data no longer matches its checksum
    // A download cut short: at the end of a member, with the members after it
    // and the closing byte missing, or inside the next member's header.
    const QByteArray first = LzhFixture::archive({{"a.txt", "first"}}).chopped(1);
    const QByteArray whole = LzhFixture::archive({{"a.txt", "first"}, {"Rarav", "new program"}});
    struct Case {
        const char* name;
        QByteArray bytes;
        int expected;
    };
    const Case cases[] = {
        {"damaged", damaged, LhaArchive::BadData},
        {"cut after a member", first, LhaArchive::BadData},
        {"cut inside a header", whole.left(first.size() + 10), LhaArchive::BadData},
        {"cut before the closing byte", whole.chopped(1), LhaArchive::BadData},
        {"absolute", LzhFixture::archive({{"/tmp/outside.txt", "x"}}), LhaArchive::UnsafeEntry},
        // Bytes that are no CP932 character: read as U+FFFD, the two names
        // would become one file of a name the archive does not hold.
        {"names that are not CP932",
         LzhFixture::archive({{"a.txt", "first"}, {"\x80.txt", "one"}, {"\xA0.txt", "two"}}), LhaArchive::BadData},
        // The system ends a name at a NUL: judged whole, "rarav.ini\0.txt"
        // would be a new file, yet written over the user's settings.
        {"a NUL in a name", LzhFixture::archive({{QByteArray("Rarav\0.txt", 10), "new program"}}),
         LhaArchive::BadData},
        {"a NUL in a name from Unix",
         LzhFixture::archive({{QByteArray("rarav.ini\0.txt", 14), "new settings", "-lh0-", 1, 'U'}}),
         LhaArchive::BadData},
        {"not an archive", "[Release]\r\nversion=1.7.0\r\n", LhaArchive::NotAnArchive},
        {"empty file", "", LhaArchive::NotAnArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        t.write("Rarav", "old program");
        t.write("rarav.ini", "[ALL]\r\n");
        t.write("patch.lzh", c.bytes);
        LhaArchive::Report report;
        EXPECT_EQ(LhaArchive::extract(t.file("patch.lzh"), t.path(), &report), c.expected);
        if (QByteArray(c.name).startsWith("cut")) {
            EXPECT_TRUE(report.reason.contains("patch.lzh」は途中で切れています"));
        }
        if (QByteArray(c.name).startsWith("names")) {
            EXPECT_EQ(report.reason, QStringLiteral("「\uFFFD.txt」の名前には読めない文字があります。"
                                                    "正しいアップデートファイルをダウンロードしてください。"));
        }
        EXPECT_EQ(t.read("Rarav"), "old program");
        EXPECT_EQ(t.read("rarav.ini"), "[ALL]\r\n");
        EXPECT_FALSE(QFileInfo::exists(t.file("a.txt")));
    }
    TempFolder t;
    EXPECT_EQ(LhaArchive::extract(t.file("missing.lzh"), t.path()), LhaArchive::CannotOpen);

    // A climbing name is brought back inside the folder, never written above it.
    t.write("prog/patch.lzh", LzhFixture::archive({{"../outside.txt", "x"}}));
    LhaArchive::extract(t.file("prog/patch.lzh"), t.file("prog/"));
    EXPECT_FALSE(QFileInfo::exists(t.file("outside.txt")));
}

// A name is read in the encoding of the system the header says made the
// archive: UTF-8 from Unix and macOS, also where its bytes happen to be
// CP932 text as well ("ア" is E3 82 A2, a kanji and a half-width kana in
// CP932); CP932 from Windows and MS-DOS, and from Unix where the name is no
// UTF-8 (LHa for UNIX writes Shift_JIS by default).
TEST(LhaArchive, NamesAreReadInTheEncodingOfTheSystemThatMadeTheArchive) {
    const QByteArray utf8 = QStringLiteral("アイ/ウエ.txt").toUtf8();
    bool alsoCp932 = false;
    Codepage::toUnicode(utf8, &alsoCp932);
    ASSERT_TRUE(alsoCp932);
    struct Case {
        int level;
        char os;
        QByteArray name;
        const char* expected;
    };
    const Case cases[] = {
        {2, 'U', utf8, "アイ/ウエ.txt"},
        {2, 'm', utf8, "アイ/ウエ.txt"},
        {1, 'U', QStringLiteral("アイ.txt").toUtf8(), "アイ.txt"},
        {2, 'U', QStringLiteral("日記〜¥−🍣/\"<&'.txt").toUtf8(), "日記〜¥−🍣/\"<&'.txt"},
        {1, 'U', Codepage::fromUnicode("表.txt"), "表.txt"},
        {2, 'U', Codepage::fromUnicode("説明/メモ.txt"), "説明/メモ.txt"},
        {2, 'W', Codepage::fromUnicode("説明/メモ.txt"), "説明/メモ.txt"},
        {1, 'M', Codepage::fromUnicode("ソフト\\表.txt"), "ソフト/表.txt"},
        {2, 'w', "dist/colorname.csv", "dist/colorname.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected) + " level " + std::to_string(c.level) + " " + c.os);
        TempFolder t;
        t.write("patch.lzh", LzhFixture::archive({{c.name, "data", "-lh0-", c.level, c.os}}));
        LhaArchive::Report report;
        ASSERT_EQ(LhaArchive::extract(t.file("patch.lzh"), t.path(), &report), LhaArchive::Extracted)
            << report.reason.toStdString();
        EXPECT_EQ(t.read(QString::fromUtf8(c.expected)), "data");
    }
}

// Archives of each header level as another archiver writes them (levels 1
// and 2 keep folders and sizes in extended headers): each is whole and
// extracted, and each cut short anywhere is refused without a file written.
TEST(LhaArchive, ArchivesOfEveryHeaderLevelAreWholeOnlyUncut) {
    for (const char* level : {"level0", "level1", "level2"}) {
        SCOPED_TRACE(level);
        QFile archive(QStringLiteral(RARAV_SOURCE_DIR "/tests/updater/archives/%1.lzh").arg(QLatin1String(level)));
        ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
        const QByteArray whole = archive.readAll();
        {
            TempFolder t;
            t.write("patch.lzh", whole);
            LhaArchive::Report report;
            ASSERT_EQ(LhaArchive::extract(t.file("patch.lzh"), t.path(), &report), LhaArchive::Extracted)
                << report.reason.toStdString();
            EXPECT_EQ(t.read("ver.ini"), "ver=2\n");
            EXPECT_TRUE(t.read("doc/readme.txt").endsWith("399\n400\n"));
        }
        for (qsizetype cut = 1; cut < whole.size(); ++cut) {
            TempFolder t;
            t.write("patch.lzh", whole.left(cut));
            const int result = LhaArchive::extract(t.file("patch.lzh"), t.path());
            EXPECT_NE(result, LhaArchive::Extracted) << "cut at " << cut;
            EXPECT_FALSE(QFileInfo::exists(t.file("ver.ini"))) << "cut at " << cut;
            if (result == LhaArchive::Extracted) break;
        }
    }
}

// The library's decoders of the rarer methods are not trusted with an
// update: such an archive is refused on its headers, before any member (the
// stored one before it included) is decoded or written.
TEST(LhaArchive, RefusesMethodsUpdatesDoNotUseBeforeDecoding) {
    QByteArray stream(7250, '\0');
    for (int i = 0; i < stream.size(); ++i) stream[i] = char(0xFF - i % 7);
    for (const QByteArray method : {"-pm2-", "-lzs-", "-lh1-", "-xyz-"}) {
        SCOPED_TRACE(method.constData());
        TempFolder t;
        t.write("prog/Rarav", "old program");
        t.write("patch.lzh", LzhFixture::archive({{"a.txt", "first"}, {"Rarav", stream, method}}));
        EXPECT_EQ(LhaArchive::extract(t.file("patch.lzh"), t.file("prog")), LhaArchive::UnknownMethod);
        EXPECT_EQ(t.read("prog/Rarav"), "old program");
        EXPECT_EQ(QDir(t.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"patch.lzh", "prog"}));
        EXPECT_EQ(QDir(t.file("prog")).entryList(QDir::Files), QStringList{"Rarav"});
    }
}

// A folder of the program folder may be a link. One that leads out of the
// program folder (to a folder of the user's, to the folder above) refuses
// the archive before anything is written; one that stays inside is used; a
// member named as a link replaces the link, never the file it leads to. The
// program folder may itself be reached through a link.
TEST(LhaArchive, NoMemberIsWrittenThroughALinkOutOfTheProgramFolder) {
    struct Case {
        const char* name;
        const char* link;    // in the program folder
        const char* target;  // relative to the link's folder
        QList<LzhFixture::Member> members;
        int expected;
    };
    const Case cases[] = {
        {"a folder of the program linked elsewhere", "plugins", "../elsewhere",
         {{"Rarav", "new program"}, {"plugins/evil.txt", "x"}}, LhaArchive::UnsafeEntry},
        {"a folder made under such a link", "plugins", "../elsewhere",
         {{"Rarav", "new program"}, {"plugins/sub/", "", "-lhd-"}}, LhaArchive::UnsafeEntry},
        {"a link to the folder above", "up", "..", {{"Rarav", "new program"}, {"up/evil.txt", "x"}},
         LhaArchive::UnsafeEntry},
        {"a link two folders down", "dist/more", "../../elsewhere",
         {{"Rarav", "new program"}, {"dist/more/evil.txt", "x"}}, LhaArchive::UnsafeEntry},
        {"a link that stays inside", "lib", "lib64", {{"Rarav", "new program"}, {"lib/a.so", "new"}},
         LhaArchive::Extracted},
        {"a member named as a link to a file elsewhere", "readme.txt", "../elsewhere/mine.txt",
         {{"Rarav", "new program"}, {"readme.txt", "new"}}, LhaArchive::Extracted},
    };
    for (const Case& c : cases) {
        for (const bool viaLink : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (viaLink ? ", program folder through a link" : ""));
            TempFolder t;
            t.write("top/prog/Rarav", "old program");
            t.write("top/prog/dist/colorname.csv", "old");
            t.write("top/prog/lib64/a.so", "old");
            t.write("top/elsewhere/mine.txt", "the user's own");
            t.write("top/evil.txt", "above");
            const QString link = t.file("top/prog/") + c.link;
            ASSERT_TRUE(QFile::link(QDir::cleanPath(QFileInfo(link).path() + "/" + c.target), link));
            ASSERT_TRUE(QFile::link(t.file("top/prog"), t.file("top/linked")));
            t.write("patch.lzh", LzhFixture::archive(c.members));
            const QMap<QString, QString> outside = snapshot(t.file("top/elsewhere"));
            const QString folder = t.file(viaLink ? "top/linked/" : "top/prog/");

            LhaArchive::Report report;
            EXPECT_EQ(LhaArchive::extract(t.file("patch.lzh"), folder, &report), c.expected);
            EXPECT_EQ(snapshot(t.file("top/elsewhere")), outside);
            EXPECT_EQ(t.read("top/evil.txt"), "above");
            if (c.expected == LhaArchive::Extracted) {
                EXPECT_EQ(t.read("top/prog/Rarav"), "new program");
                EXPECT_EQ(t.read("top/prog/" + QString::fromLatin1(c.members.last().name)), "new");
            } else {
                EXPECT_EQ(t.read("top/prog/Rarav"), "old program");
                EXPECT_TRUE(report.reason.contains(QStringLiteral("「%1」はプログラムのフォルダの外へのリンクです").arg(c.link)))
                    << report.reason.toStdString();
            }
            EXPECT_EQ(QDir(t.file("top")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList({"elsewhere", "evil.txt", "linked", "prog"}));
        }
    }
}

// A member that cannot be put in place after others were undoes them all:
// the program folder is as it was, and nothing is left beside it.
TEST(LhaArchive, FailedExtractionLeavesEveryFileAsItWas) {
    struct Case {
        const char* name;
        QList<LzhFixture::Member> members;
    };
    const Case cases[] = {
        {"a folder where the third member is a file",
         {{"Rarav", "new program"}, {"dist/colorname.csv", "new"}, {"Manual", "a file"}, {"newdir/new.txt", "x"}}},
        {"a file where the third member needs a folder",
         {{"Rarav", "new program"}, {"added/new.txt", "x"}, {"readme.txt/inner.txt", "x"}}},
        {"a file and then a folder of the same name",
         {{"Rarav", "new program"}, {"d", "file"}, {"d/x.txt", "x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        t.write("prog/Rarav", "old program");
        QFile::setPermissions(t.file("prog/Rarav"), QFile::permissions(t.file("prog/Rarav")) | QFile::ExeOwner);
        t.write("prog/dist/colorname.csv", "old");
        t.write("prog/Manual/index.htm", "manual");
        t.write("prog/readme.txt", "readme");
        t.write("patch.lzh", LzhFixture::archive(c.members));
        const QMap<QString, QString> before = snapshot(t.file("prog"));

        EXPECT_EQ(LhaArchive::extract(t.file("patch.lzh"), t.file("prog/")), LhaArchive::CannotWrite);
        EXPECT_EQ(snapshot(t.file("prog")), before);
        EXPECT_EQ(QDir(t.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"patch.lzh", "prog"}));
    }
}

}  // namespace

namespace {

// The program folder holds what its users keep as well as the program: an
// entry over or into any of it refuses the archive whole, naming the entry,
// in any letter case and through any folder link; the program's own
// files, old or new, are still replaced and added.
TEST(LhaArchive, EntriesOverTheUsersDataRefuseTheArchiveWhole) {
    struct Case {
        const char* entry;
        bool refused;
    };
    const Case cases[] = {
        {"UserData/rarav.mdb", true},   {"userdata/rarav.ini", true},   {"UserData/", true},
        {"rarav.ini", true},            {"quillbyuser.ini", true},      {"RARAV.MDB", true},
        {"diarymdb.bak", true},         {"Rarav.bak", true},            {"update.txt", true},
        {"Customize.session/x", true},  {"alice/rarav.mdb", true},      {"users/bob/new.txt", true},
        {"gone/diary.txt", true},       {"site/index.htm", true},       {"mydata/Customize/a.ini", true},
        {"toUser/rarav.mdb", true},     {"alice./rarav.mdb", true},     {"users/bob. /new.txt", true},
        {"Rarav", false},               {"toIni", false},
        {"Manual/new.htm", false},      {"default.mdb", false},         {"Brindle.so", false},
        {"added/rarav.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TempFolder t;
        t.write("prog/Rarav", "old program");
        t.write("prog/default.mdb", "template");
        t.write("prog/rarav.ini", "[ALL]\r\n");
        t.write("prog/UserData/rarav.ini",
                ("[ALL]\r\nDataPath=" + t.file("prog/mydata/") + "\r\nSaveFilePath=" + t.file("prog/site") + "\r\n")
                    .toUtf8());
        t.write("prog/UserData/rarav.mdb", "the diary");
        t.write("prog/mydata/Customize/a.ini", "design");
        t.write("prog/site/index.htm", "the site");
        // alice in the folder of her name, bob in a folder of his choosing,
        // and a removed user whose section keeps the folder.
        t.write("prog/quillbyuser.ini",
                "[Previous]\r\nID=alice\r\n[alice]\r\nID=alice\r\n[bob]\r\nID=bob\r\nPath=users/bob\r\n[carol]\r\nPath=gone\r\n");
        t.write("prog/alice/rarav.mdb", "alice's diary");
        t.write("prog/users/bob/rarav.mdb", "bob's diary");
        t.write("prog/gone/diary.txt", "carol's");
        ASSERT_TRUE(QFile::link(t.file("prog/alice"), t.file("prog/toUser")));
        ASSERT_TRUE(QFile::link(t.file("prog/rarav.ini"), t.file("prog/toIni")));
        const QByteArray entry = c.entry;
        const bool folder = entry.endsWith('/');
        t.write("patch.lzh", LzhFixture::archive({{"Rarav", "new program"},
                                                  {entry, folder ? "" : "from the archive", folder ? "-lhd-" : "-lh0-"}}));
        const QMap<QString, QString> before = snapshot(t.file("prog"));

        LhaArchive::Report report;
        const int result = LhaArchive::extract(t.file("patch.lzh"), t.file("prog/"), &report);
        if (c.refused) {
            EXPECT_EQ(result, LhaArchive::UnsafeEntry);
            EXPECT_TRUE(report.reason.startsWith(QStringLiteral("「%1」はユーザーのデータ").arg(QDir::cleanPath(QString::fromUtf8(c.entry)))))
                << report.reason.toStdString();
            EXPECT_EQ(snapshot(t.file("prog")), before);
        } else {
            EXPECT_EQ(result, LhaArchive::Extracted) << report.reason.toStdString();
            EXPECT_EQ(t.read("prog/" + QString::fromUtf8(c.entry)), "from the archive");
            EXPECT_EQ(t.read("prog/UserData/rarav.mdb"), "the diary");
            EXPECT_EQ(t.read("prog/rarav.ini"), "[ALL]\r\n");  // a link an entry names is replaced, not followed
        }
    }
}

// An old single user keeps the data and the site in the program folder
// itself: the folders and files the program keeps there for the user refuse
// the archive as well, and the program's own files beside them are laid.
TEST(LhaArchive, TheDataAndSiteKeptInTheProgramFolderItselfAreNotWrittenOver) {
    struct Case {
        const char* entry;
        bool refused;
    };
    const Case cases[] = {
        {"RaravLog/2026.htm", true}, {"raravparts/Shinny.gif", true}, {"Customize/Customize.ini", true},
        {"Preview/tmp.htm", true},   {"Frame.ini", true},             {"diary.html", true},
        {"Customize.ini", false},    {"Shinny.gif", false},           {"Manual/new.htm", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TempFolder t;
        t.write("prog/Rarav", "old program");
        t.write("prog/Customize.ini", "shipped");
        t.write("prog/UserData/rarav.ini", ("[ALL]\r\nDataPath=" + t.file("prog") + "\r\nSaveFilePath=" + t.file("prog/") +
                                            "\r\nSaveFileName=diary.html\r\n")
                                               .toUtf8());
        for (const char* kept : {"RaravLog/2026.htm", "RaravParts/Shinny.gif", "Customize/Customize.ini",
                                 "Preview/tmp.htm", "Frame.ini", "diary.html"})
            t.write(QStringLiteral("prog/") + kept, "the user's");
        t.write("patch.lzh", LzhFixture::archive({{"Rarav", "new program"}, {c.entry, "from the archive"}}));
        const QMap<QString, QString> before = snapshot(t.file("prog"));

        LhaArchive::Report report;
        const int result = LhaArchive::extract(t.file("patch.lzh"), t.file("prog/"), &report);
        if (c.refused) {
            EXPECT_EQ(result, LhaArchive::UnsafeEntry);
            EXPECT_EQ(snapshot(t.file("prog")), before);
        } else {
            EXPECT_EQ(result, LhaArchive::Extracted) << report.reason.toStdString();
            EXPECT_EQ(t.read(QStringLiteral("prog/") + c.entry), "from the archive");
        }
    }
}

struct MountCase {
    QByteArray entry;
    bool refused;  // the archive is refused, naming the entry
};

// Extracts an archive of the program and each case's entry into t's "prog/"
// in a child, in a mount namespace of its own where mount() makes its
// mounts: 77 when none can be made there, else 0, or 1 + the cases wrongly
// judged as bits from the first.
int judgedUnderMounts(const TempFolder& t, const std::function<bool()>& mount, const QList<MountCase>& cases) {
    const pid_t child = fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !mount())
            _exit(77);
        int wrong = 0;
        for (const MountCase& c : cases) {
            t.write("patch.lzh", LzhFixture::archive({{"Rarav", "new program"}, {c.entry, "from the archive"}}));
            LhaArchive::Report report;
            const int result = LhaArchive::extract(t.file("patch.lzh"), t.file("prog/"), &report);
            wrong = wrong * 2 + (c.refused != (result == LhaArchive::UnsafeEntry && report.reason.contains(c.entry)));
        }
        _exit(wrong == 0 ? 0 : 1 + (wrong & 63));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A user's folder and a data folder named through a bind mount of the
// program folder are the program folder's own under another name: entries
// into them are refused as well, and the program's files are still laid.
// Needs a bind mount in a mount namespace of a child.
TEST(LhaArchive, UsersFoldersNamedThroughABindMountAreNotWrittenOver) {
    TempFolder t;
    t.write("prog/Rarav", "old program");
    t.write("prog/users/bob/rarav.mdb", "bob's diary");
    t.write("prog/mydata/Customize/a.ini", "design");
    ASSERT_TRUE(QDir().mkpath(t.file("view")));
    t.write("prog/quillbyuser.ini", ("[bob]\r\nID=bob\r\nPath=" + t.file("view/users/bob") + "\r\n").toUtf8());
    t.write("prog/UserData/rarav.ini", ("[ALL]\r\nDataPath=" + t.file("view/mydata/") + "\r\n").toUtf8());
    const int judged = judgedUnderMounts(
        t,
        [&] {
            return ::mount(QFile::encodeName(t.file("prog")).constData(), QFile::encodeName(t.file("view")).constData(),
                           nullptr, MS_BIND, nullptr) == 0;
        },
        {{"users/bob/rarav.mdb", true}, {"users/bob/new.txt", true}, {"mydata/Customize/a.ini", true},
         {"Manual/new.htm", false}});
    if (judged == 77) GTEST_SKIP() << "no bind mount can be made here";
    EXPECT_EQ(judged, 0) << "cases wrongly judged, as bits from the first: " << judged - 1;
    EXPECT_EQ(t.read("prog/users/bob/rarav.mdb"), "bob's diary");
    EXPECT_EQ(t.read("prog/mydata/Customize/a.ini"), "design");
}

// A user's folder and a data folder lying outside the program folder, each
// mounted again inside it (itself, or the folder above it): entries under
// the mount points land in them, and are refused by name; the program's
// files are still laid. Needs bind mounts in a mount namespace of a child.
TEST(LhaArchive, UsersFoldersMountedInsideTheProgramFolderAreNotWrittenOver) {
    TempFolder t;
    t.write("prog/Rarav", "old program");
    t.write("home/bob/rarav.mdb", "bob's diary");
    t.write("data/Customize/a.ini", "design");
    for (const char* mountPoint : {"prog/bob", "prog/up", "prog/mydata"}) ASSERT_TRUE(QDir().mkpath(t.file(mountPoint)));
    t.write("prog/quillbyuser.ini", ("[bob]\r\nID=bob\r\nPath=" + t.file("home/bob/") + "\r\n").toUtf8());
    t.write("prog/UserData/rarav.ini", ("[ALL]\r\nDataPath=" + t.file("data/") + "\r\n").toUtf8());
    const auto bind = [&](const char* from, const char* to) {
        return ::mount(QFile::encodeName(t.file(from)).constData(), QFile::encodeName(t.file(to)).constData(), nullptr,
                       MS_BIND, nullptr) == 0;
    };
    const int judged = judgedUnderMounts(
        t, [&] { return bind("home/bob", "prog/bob") && bind("home", "prog/up") && bind("data", "prog/mydata"); },
        {{"bob/rarav.mdb", true},
         {"bob/new/new.txt", true},
         {"up/bob/rarav.mdb", true},
         {"mydata/Customize/a.ini", true},
         {"Manual/new.htm", false}});
    if (judged == 77) GTEST_SKIP() << "no bind mount can be made here";
    EXPECT_EQ(judged, 0) << "cases wrongly judged, as bits from the first: " << judged - 1;
    EXPECT_EQ(t.read("home/bob/rarav.mdb"), "bob's diary");
    EXPECT_FALSE(QFileInfo::exists(t.file("home/bob/new")));
    EXPECT_EQ(t.read("data/Customize/a.ini"), "design");
}

}  // namespace

namespace {

// A user's folder or data folder named through a link and then "..", as the
// list or the settings may give it (relative or not): the system finds it
// beside the link's target, not beside the link, and the archive is
// refused where it would write there.
TEST(LhaArchive, UsersFoldersNamedThroughALinkAndTwoDotsAreNotWrittenOver) {
    struct Case {
        const char* entry;
        bool refused;
    };
    const Case cases[] = {
        {"deep/bob/rarav.mdb", true}, {"deep/mydata/Customize/a.ini", true},
        {"bob/rarav.mdb", false},     {"mydata/Customize/a.ini", false},
    };
    for (const bool relative : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.entry) + (relative ? " relative" : " absolute"));
            TempFolder t;
            t.write("prog/Rarav", "old program");
            t.write("prog/deep/inner/keep.txt", "");
            t.write("prog/deep/bob/rarav.mdb", "bob's diary");
            t.write("prog/deep/mydata/Customize/a.ini", "design");
            ASSERT_TRUE(QFile::link(t.file("prog/deep/inner"), t.file("prog/lnk")));
            const QString bob = relative ? QStringLiteral("lnk/../bob") : t.file("prog/lnk/../bob");
            t.write("prog/quillbyuser.ini", ("[bob]\r\nID=bob\r\nPath=" + bob + "\r\n").toUtf8());
            t.write("prog/UserData/rarav.ini", ("[ALL]\r\nDataPath=" + t.file("prog/lnk/../mydata/") + "\r\n").toUtf8());
            t.write("patch.lzh", LzhFixture::archive({{"Rarav", "new program"}, {c.entry, "from the archive"}}));
            const int result = LhaArchive::extract(t.file("patch.lzh"), t.file("prog/"));
            EXPECT_EQ(result == LhaArchive::UnsafeEntry, c.refused) << result;
            EXPECT_EQ(t.read("prog/deep/bob/rarav.mdb"), "bob's diary");
            EXPECT_EQ(t.read("prog/deep/mydata/Customize/a.ini"), "design");
        }
    }
}

}  // namespace
