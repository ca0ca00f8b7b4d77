#include "core/file_names.h"
#include "core/program_files.h"
#include "core/shared_state.h"
#include "core/update_descriptor.h"
#include "core/user_list.h"

#include "tests/support/hostile_names.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(FileNames, RefusesNamesThatLeaveTheFolderOrReplaceTheProgram) {
    TempFolder program;
    TempFolder other;
    Shell::state().MyPath = program.path();
    struct Case {
        const char* name;
        bool inProgramFolder;
        bool acceptable;
    };
    const Case cases[] = {
        {"photo.png", false, true},
        {"写真 1.png", false, true},
        {"a.b.c", false, true},
        {" spaced name .txt", false, true},
        {"...", false, true},
        {"寿司🍣.gif", true, true},
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"../x.png", false, false},
        {"../../rarav.mdb", false, false},
        {"sub/x.png", false, false},
        {"a\\b", false, false},
        {"tab\there", false, false},
        {"line\nbreak", false, false},
        {"rarav.mdb", true, false},
        {"RARAV.MDB", true, false},
        {"Rarav", true, false},
        {"QuillbyUpTmp", true, false},
        {"update.txt", true, false},
        {"QuillbyUpdater", true, false},
        {"rarav.ini", true, false},
        {"rarav.mdb", false, true},
        {"Rarav", false, true},
        // A program folder on a FAT or exFAT drive (a portable copy) drops
        // the dots at a name's end, and Windows' file systems the blanks too.
        {"librarav_program.so.", true, false},
        {"LIBRARAV_PROGRAM.SO. .", true, false},
        {"QuillbyUpdater ", true, false},
        {"Rarav..", false, true},
        {"librarav_program.so.lzh", true, true},
        {"librarav_program.so\xE3\x80\x80", true, true},
    };
    for (const Case& c : cases) {
        const QString folder = c.inProgramFolder ? program.path() : other.path();
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(FileNames::isAcceptable(name, folder), c.acceptable) << c.name;
        // Whatever folder the state names, a name bound for the program
        // folder is judged as there.
        if (c.inProgramFolder || !c.acceptable) {
            Shell::state().MyPath = other.path();
            EXPECT_EQ(FileNames::programFolderRefusal(name).isEmpty(), c.acceptable) << c.name;
            Shell::state().MyPath = program.path();
        }
        if (!c.acceptable) {
            EXPECT_FALSE(FileNames::refusal(name, folder).isEmpty()) << c.name;
        }
    }
    Shell::state().MyPath.clear();
}

// A name bound for a page and a server is refused with what is wrong named,
// or kept whole; the folder the upload starts in may hold "/" and "\\" but
// nothing the server cannot be sent.
TEST(FileNames, NamesForPagesAndTheServerAreRefusedNamingTheirCharacters) {
    for (const HostileName& h : hostileNames()) {
        SCOPED_TRACE(h.name.toStdString());
        const QString refused = FileNames::remoteNameRefusal(h.name);
        if (h.kept())
            EXPECT_EQ(refused, QString());
        else
            expectRefusalNames(h, refused);
        // The message stays one line whatever the name holds.
        EXPECT_FALSE(refused.contains(u'\n'));
    }
    EXPECT_EQ(FileNames::remoteNameRefusal(QString()), QStringLiteral("ファイル名が空です。"));
    for (const char* name : {".", "sub/x.png", "tab\tx.png", "del\x7fx.png"})
        EXPECT_FALSE(FileNames::remoteNameRefusal(QString::fromUtf8(name)).isEmpty()) << name;
    // A character that cannot be shown as itself is named by its code.
    const struct {
        QString name, named;
    } unseen[] = {
        {QStringLiteral("x") + QChar(0xD800) + QStringLiteral(".png"), QStringLiteral("（U+D800）")},
        {QStringLiteral("a\u200Bb.png"), QStringLiteral("（U+200B）")},
        {QStringLiteral("a\u2028\u00A0b.png"), QStringLiteral("（U+2028 U+00A0）")},
        {QStringLiteral("\uFEFFa\u3000.png"), QStringLiteral("（U+FEFF）")},
    };
    for (const auto& u : unseen) {
        const QString refused = FileNames::remoteNameRefusal(u.name);
        EXPECT_TRUE(refused.contains(u.named)) << refused.toStdString();
        EXPECT_EQ(QString::fromUtf8(refused.toUtf8()), refused);  // no half pair left to show
    }

    EXPECT_EQ(FileNames::remoteFolderRefusal(QStringLiteral("public_html/日記～")), QString());
    EXPECT_TRUE(FileNames::remoteFolderRefusal(QStringLiteral("www/🍣")).contains(QStringLiteral("🍣")));
    EXPECT_TRUE(FileNames::remoteFolderRefusal(QStringLiteral("www\r\nx")).contains(QStringLiteral("改行")));

    EXPECT_TRUE(FileNames::sameNameIgnoringCase(QStringLiteral("ok.htm"), QStringLiteral("OK.HTM")));
    EXPECT_TRUE(FileNames::sameNameIgnoringCase(QStringLiteral("Café.png"), QStringLiteral("CAFÉ.PNG")));
    EXPECT_FALSE(FileNames::sameNameIgnoringCase(QStringLiteral("ok.htm"), QStringLiteral("ok.html")));
}

// A site folder holding a line break cannot be kept in rarav.ini: it is
// refused as a relative one is, before a page is written.
TEST(FileNames, SiteFoldersMustBeAbsoluteAndOneLine) {
    EXPECT_EQ(FileNames::siteFolderRefusal(QStringLiteral("/home/u/サイト 〜🍣/")), QString());
    for (const char* folder : {"site/", "", "/home/u/pa\r\nste/", "/home/u/tab\t/"})
        EXPECT_FALSE(FileNames::siteFolderRefusal(QString::fromUtf8(folder)).isEmpty()) << folder;
}

// The list of the program's own files is the build's: every file and folder
// the build laid into its program folder is on it, nothing on it is missing
// there, and each is refused as an archive name of the update check and the
// updater and as a user's name, in any letter case.
TEST(ProgramFiles, EveryFileTheBuildLaysIntoTheProgramFolderIsProtected) {
    const QDir bin(QStringLiteral(RARAV_BUILD_BIN));
    const QStringList laid = bin.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    ASSERT_TRUE(laid.contains(QStringLiteral("librarav_program.so")));
    for (const QString& name : ProgramFiles::built()) EXPECT_TRUE(laid.contains(name)) << name.toStdString();
    TempFolder program;
    Shell::state().MyPath = program.path();
    for (const QString& name : laid) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(ProgramFiles::built().contains(name) || ProgramFiles::madeAtRunTime().contains(name));
        for (const QString& asTyped : {name, name.toUpper(), name.toLower()}) {
            EXPECT_FALSE(FileNames::programFolderRefusal(asTyped).isEmpty());
            EXPECT_FALSE(UpdateDescriptor::isPlainFileName(asTyped));
            EXPECT_FALSE(UserList::newUserRefusal(program.path(), QString(), asTyped).isEmpty());
        }
    }
    Shell::state().MyPath.clear();
}

}  // namespace
