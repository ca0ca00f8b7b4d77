// Journals left beside the program folder that no run of the updater wrote:
// recovery undoes only steps inside the program folder.
#include "core/update_journal.h"
#include "tests/support/broken_pairs.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// A journal left beside the program folder names only paths inside it: a
// step that would leave it (a climbing path, an absolute one, a folder that
// is a link out) is no step of this program's and is left alone, while the
// other steps are undone.
TEST(InterruptedUpdate, NoJournalStepReachesOutsideTheProgramFolder) {
    TempFolder t;
    t.write("victim.txt", "keep me");
    t.write("outside/victim.txt", "keep me too");
    t.write("prog/Rarav", "new program");
    t.write("prog/added.txt", "added");
    ASSERT_TRUE(QFile::link(t.file("outside"), t.file("prog/link")));
    t.write(".prog-update-abcdef/old/Rarav", "old program");
    t.write(".prog-update-abcdef/journal",
            "F ../victim.txt\nD /\nF %2E%2E/victim.txt\nF /tmp\nF link/victim.txt\nR ../victim.txt\nF ./added.txt\n"
            "F added.txt\nR Rarav\n");
    EXPECT_EQ(UpdateJournal::recover(t.file("prog/")).outcome, UpdateJournal::Recovery::Undone);
    EXPECT_EQ(t.read("victim.txt"), "keep me");
    EXPECT_EQ(t.read("outside/victim.txt"), "keep me too");
    EXPECT_TRUE(QFileInfo(t.file("prog/link")).isSymLink());
    EXPECT_EQ(t.read("prog/Rarav"), "old program");
    EXPECT_FALSE(QFileInfo::exists(t.file("prog/added.txt")));
    EXPECT_TRUE(QFileInfo::exists("/tmp"));
    EXPECT_FALSE(QFileInfo::exists(t.file(".prog-update-abcdef")));
}

// A journal edited by hand names, besides the real steps, a link to a folder
// outside where a new folder was, a folder where a new file was, a name cut
// at a NUL byte into "..", a line too long for any path and a last line cut
// short: none of them is undone or reaches out, and none keeps the real
// steps from being undone or the updater from running on.
TEST(InterruptedUpdate, AHandEditedJournalNeitherReachesOutNorStopsTheNextUpdate) {
    TempFolder t;
    t.write("outside/victim.txt", "keep me");
    t.write("prog/Rarav", "new program");
    t.write("prog/added.txt", "added");
    t.write("prog/Manual/index.htm", "manual");
    ASSERT_TRUE(QFile::link(t.file("outside"), t.file("prog/link")));
    t.write(".prog-update-abcdef/old/Rarav", "old program");
    t.write(".prog-update-abcdef/journal", "R Rarav\nF added.txt\nD link\nF Manual\nF ..%00x\nD ..%00\nR ..%00\nF " +
                                              QByteArray(100000, 'a') + "\nD " + QByteArray(5000, 'b').replace("b", "b/") +
                                              "\nF Manual/index.h");
    EXPECT_EQ(UpdateJournal::recover(t.file("prog/")).outcome, UpdateJournal::Recovery::Undone);
    EXPECT_EQ(t.read("prog/Rarav"), "old program");
    EXPECT_FALSE(QFileInfo::exists(t.file("prog/added.txt")));
    EXPECT_TRUE(QFileInfo(t.file("prog/link")).isSymLink());
    EXPECT_EQ(t.read("prog/link/victim.txt"), "keep me");
    EXPECT_EQ(t.read("prog/Manual/index.htm"), "manual");
    EXPECT_EQ(QDir(t.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"outside", "prog"}));
}

// Folders of the user's that bear a work folder's name, inside the program
// folder (a user named so) or beside it (a user's or data folder chosen
// there), hold the user's diary and settings: a start leaves them whole, and
// still clears the work a killed run left.
TEST(InterruptedUpdate, AUsersFolderUnderAWorkFoldersNameIsLeftAlone) {
    TempFolder t;
    t.write("prog/Rarav", "program");
    for (const char* user : {"prog/.prog-update-nikki1", ".prog-update-日記〜🍣a"}) {
        t.write(QString::fromUtf8(user) + "/rarav.mdb", "the user's diary");
        t.write(QString::fromUtf8(user) + "/new/rarav.ini", "[ALL]\n");
    }
    t.write(".prog-update-abcdef/journal", "F added.txt\n");
    t.write("prog/added.txt", "added");
    EXPECT_EQ(UpdateJournal::recover(t.file("prog/")).outcome, UpdateJournal::Recovery::Undone);
    EXPECT_FALSE(QFileInfo::exists(t.file(".prog-update-abcdef")));
    EXPECT_FALSE(QFileInfo::exists(t.file("prog/added.txt")));
    for (const char* user : {"prog/.prog-update-nikki1", ".prog-update-日記〜🍣a"}) {
        EXPECT_EQ(t.read(QString::fromUtf8(user) + "/rarav.mdb"), "the user's diary") << user;
        EXPECT_TRUE(QFileInfo::exists(t.file(QString::fromUtf8(user) + "/new/rarav.ini"))) << user;
    }
    EXPECT_FALSE(UpdateJournal::leftBehind(t.file("prog/")));
}

// A user's folder under a work folder's name may hold a note the user called
// "journal", or only folders the user called "new" and "old": it is no run's
// work, and a start leaves it whole. A run's own folder, killed before it
// placed a file (an empty journal) or as it was made (empty), is cleared.
TEST(InterruptedUpdate, AUsersFolderHoldingAJournalOrNewAndOldIsLeftAlone) {
    TempFolder t;
    t.write("prog/Rarav", "program");
    const struct {
        const char* folder;
        const char* file;
    } users[] = {{"prog/.prog-update-nikki1", "journal"},
                 {"prog/.prog-update-nikki2", "new/journal"},
                 {".prog-update-日記〜🍣a", "new/my site.htm"},
                 {".prog-update-sites1", "old/site/index.htm"}};
    for (const auto& u : users) t.write(QString::fromUtf8(u.folder) + "/" + u.file, "the user's");
    t.write("prog/.prog-update-nikki1/rarav.mdb", "the user's diary");
    t.write(".prog-update-sites1/new/index.htm", "the user's");
    t.write(".prog-update-abcdef/journal", "");
    t.write(".prog-update-abcdef/new/Rarav", "extracted");
    ASSERT_TRUE(QDir().mkpath(t.file("prog/.prog-update-ghijkl")));
    EXPECT_TRUE(UpdateJournal::leftBehind(t.file("prog/")));
    EXPECT_EQ(UpdateJournal::recover(t.file("prog/")).outcome, UpdateJournal::Recovery::Nothing);
    EXPECT_FALSE(QFileInfo::exists(t.file(".prog-update-abcdef")));
    EXPECT_FALSE(QFileInfo::exists(t.file("prog/.prog-update-ghijkl")));
    for (const auto& u : users)
        EXPECT_EQ(t.read(QString::fromUtf8(u.folder) + "/" + u.file), "the user's") << u.folder;
    EXPECT_EQ(t.read("prog/.prog-update-nikki1/rarav.mdb"), "the user's diary");
    EXPECT_EQ(t.read("prog/Rarav"), "program");
    EXPECT_FALSE(UpdateJournal::leftBehind(t.file("prog/")));
}

// A file the update added under a name with half a surrogate pair lies on the
// disk under U+FFFD where the half was: the undo removes that file, never one
// of the user's whose name has a "?" there.
TEST(InterruptedUpdate, AnAddedNameWithHalfASurrogatePairUndoesOnlyItsOwnFile) {
    for (const BrokenPair& c : brokenPairs()) {
        TempFolder t;
        t.write("prog/Rarav", "program");
        t.write("prog/" + withQuestionMarks(c.text) + ".txt", "the user's");
        ASSERT_TRUE(QDir().mkpath(t.file(".prog-update-abcdef")));
        {
            UpdateJournal::Writer journal;
            ASSERT_TRUE(journal.open(t.file(".prog-update-abcdef/")));
            ASSERT_TRUE(journal.newFile(c.text + ".txt"));
            ASSERT_TRUE(journal.sync());
        }
        expectNoInventedQuestionMark(c, QByteArray::fromPercentEncoding(t.read(".prog-update-abcdef/journal")));
        t.write("prog/" + c.text + ".txt", "added");
        EXPECT_EQ(UpdateJournal::recover(t.file("prog/")).outcome, UpdateJournal::Recovery::Undone) << c.what;
        EXPECT_FALSE(QFileInfo::exists(t.file("prog/" + c.kept + ".txt"))) << c.what;
        EXPECT_EQ(t.read("prog/" + withQuestionMarks(c.text) + ".txt"), "the user's") << c.what;
    }
}
