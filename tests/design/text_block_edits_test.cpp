#include "design/text_block_edits.h"
#include "platform/profile.h"
#include "platform/files.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/full_disk.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const TextBlocks::Key kHeadTag{"General", "HeadTag"};
const TextBlocks::Key kHeadTagDiv{"General", "HeadTag_Div"};
const TextBlocks::Key kUpText{"Body", "UpText"};

class TextBlockEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* block : {"Meta", "Top"}) tmp.writeText(QString("data/Customize/%1.htm").arg(block), block);
        tmp.writeText("data/Customize/A.ini", "[General]\nHPTitle=A\n");
    }
    QString setFile() const { return tmp.file("data/Customize/A.ini"); }
    TempFolder tmp;
    TextBlockEdits edits{tmp.file("data/")};
};

}  // namespace

// An edit stays with its block, in memory, whatever is shown next; showing
// the block again gives back the edit and its mark.
TEST_F(TextBlockEditsTest, AnEditWaitsWithItsBlockAndShowingOthersWritesNothing) {
    EXPECT_EQ(edits.show(TextBlockEdits::Head, "Meta", kHeadTag), "Meta");
    EXPECT_FALSE(edits.isEdited(TextBlockEdits::Head));
    edits.edit(TextBlockEdits::Head, "〜¥−🍣\nline");
    EXPECT_TRUE(edits.isEdited(TextBlockEdits::Head));
    EXPECT_EQ(edits.show(TextBlockEdits::Head, "Top", kHeadTagDiv), "Top");
    EXPECT_FALSE(edits.isEdited(TextBlockEdits::Head));
    EXPECT_TRUE(edits.hasEdits());
    // The other box shows the same pool of blocks, edit included.
    EXPECT_EQ(edits.show(TextBlockEdits::UpDown, "Meta", kUpText), "〜¥−🍣\nline");
    EXPECT_TRUE(edits.isEdited(TextBlockEdits::UpDown));
    EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), QByteArray("Meta"));
    EXPECT_EQ(Profile::keyNames(setFile(), "General"), QStringList({"HPTitle"}));

    // Dropped: nothing is left to save, and the file is shown again.
    edits.drop(TextBlockEdits::UpDown);
    EXPECT_FALSE(edits.hasEdits());
    EXPECT_EQ(edits.show(TextBlockEdits::Head, "Meta", kHeadTag), "Meta");
    EXPECT_TRUE(edits.save(setFile()).isEmpty());
    EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), QByteArray("Meta"));
    EXPECT_EQ(Profile::keyNames(setFile(), "General"), QStringList({"HPTitle"}));

    // Without a block shown the edit is refused, so that the window can keep
    // the box from taking text that no file would keep.
    edits.show(TextBlockEdits::Head, "", kHeadTag);
    EXPECT_FALSE(edits.edit(TextBlockEdits::Head, "nowhere"));
    EXPECT_FALSE(edits.hasEdits());
}

// Save writes each edit into its own block under every key it was typed
// under, and only there; a block that cannot be written keeps its edit.
TEST_F(TextBlockEditsTest, SaveWritesEachEditUnderItsKeysAndKeepsWhatFailed) {
    edits.show(TextBlockEdits::Head, "Meta", kHeadTag);
    edits.edit(TextBlockEdits::Head, "meta 〜 🍣");
    edits.show(TextBlockEdits::Head, "Meta", kHeadTagDiv);
    edits.edit(TextBlockEdits::Head, "meta 🍣 2");
    edits.show(TextBlockEdits::UpDown, "Top", kUpText);
    edits.edit(TextBlockEdits::UpDown, "top");
    edits.show(TextBlockEdits::UpDown, "Top", {});  // a category without a key
    edits.edit(TextBlockEdits::UpDown, "top 2");
    EXPECT_TRUE(edits.save(setFile()).isEmpty());
    EXPECT_FALSE(edits.hasEdits());
    // 🍣 has no CP932 bytes: the block goes to UTF-8, the character itself.
    EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), QByteArray("\xEF\xBB\xBFmeta 🍣 2\r\n"));
    EXPECT_EQ(tmp.read("data/Customize/Top.htm"), QByteArray("top 2\r\n"));
    EXPECT_EQ(Profile::readString(setFile(), "General", "HeadTag"), "Meta");
    EXPECT_EQ(Profile::readString(setFile(), "General", "HeadTag_Div"), "Meta");
    EXPECT_EQ(Profile::readString(setFile(), "Body", "UpText"), "Top");

    // A block whose file is a folder cannot be written: its edit waits.
    QDir().mkpath(tmp.file("data/Customize/Stuck.htm"));
    edits.show(TextBlockEdits::Head, "Stuck", kHeadTag);
    edits.edit(TextBlockEdits::Head, "stuck");
    EXPECT_EQ(edits.save(setFile()), QStringList({"Stuck"}));
    EXPECT_TRUE(edits.isEdited(TextBlockEdits::Head));
    edits.forget("Stuck");
    EXPECT_FALSE(edits.hasEdits());
}

// A block that cannot be saved is told with the file that failed (the
// block's, or the set's that names it) and why, in the program's words,
// whatever the cause; never with the reason an earlier failure of another
// write left (here: into a missing folder).
TEST_F(TextBlockEditsTest, AnUnsavedBlockIsToldWithItsFileAndWhy) {
    enum Cause { ReadOnly, FolderInPlace, FullDisk };
    const struct {
        Cause cause;
        const char* block;
        bool setFails;  // a key the set lacks grows the set file first
        QString reason;
    } cases[] = {{ReadOnly, "Meta", false, "ファイルまたはそのフォルダーを読み書きする権限がありません。"},
                 {FolderInPlace, "Stuck", false, "同じ名前のフォルダーがあります。"},
                 {FullDisk, "Meta", false, "ディスクに空きがありません。"},
                 {FullDisk, "Meta", true, "ディスクに空きがありません。"}};
    ASSERT_TRUE(Profile::writeString(setFile(), "General", "HeadTag", "Meta"));
    ASSERT_TRUE(QDir().mkpath(tmp.file("data/Customize/Stuck.htm")));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.setFails ? " set" : ""));
        edits.show(TextBlockEdits::Head, c.block, c.setFails ? kUpText : kHeadTag);
        edits.edit(TextBlockEdits::Head, "〜¥−🍣 \"<&\\ " + QString(200, 'x'));
        const QByteArray setBefore = tmp.read("data/Customize/A.ini");
        ASSERT_FALSE(Files::writeAtomic(tmp.file("missing/other.htm"), "x"));
        QStringList failed;
        if (c.cause == ReadOnly) {
            const ReadOnlyFolder readOnly(tmp.file("data/Customize"));
            failed = edits.save(setFile());
        } else if (c.cause == FullDisk) {
            onFullDisk([&] {
                failed = edits.save(setFile());
                return true;
            }, c.setFails ? setBefore.size() : 64);
        } else {
            failed = edits.save(setFile());
        }
        EXPECT_EQ(failed, QStringList({c.block}));
        const QString file = c.setFails ? setFile() : tmp.file(QString("data/Customize/%1.htm").arg(c.block));
        const QString why = edits.whyUnsaved(c.block);
        EXPECT_TRUE(why.startsWith(file + "\r\n(" + c.reason)) << why.toStdString();
        EXPECT_FALSE(holdsSystemsWords(why)) << why.toStdString();
        if (c.setFails) { EXPECT_EQ(tmp.read("data/Customize/A.ini"), setBefore); }
        EXPECT_TRUE(edits.isEdited(TextBlockEdits::Head));
        edits.forget(c.block);
    }
    // Saved at last, the block has nothing left to tell.
    edits.show(TextBlockEdits::Head, "Meta", kHeadTag);
    edits.edit(TextBlockEdits::Head, "saved");
    EXPECT_TRUE(edits.save(setFile()).isEmpty());
    EXPECT_TRUE(edits.whyUnsaved("Meta").isEmpty());
}

// The live preview saves into the shown block whatever the box holds; text
// then carried off to a new block is taken back out of it, to what the user
// last saved there, whether or not the block was shown again meanwhile.
TEST_F(TextBlockEditsTest, RestoreShownTakesBackOnlyWhatTheLivePreviewSaved) {
    QStringList written;
    edits.setBeforeWrite([&](const QString& path) { written << path; });
    edits.show(TextBlockEdits::Head, "Meta", kHeadTag);
    edits.edit(TextBlockEdits::Head, "for a new block");
    edits.save(setFile(), true);
    EXPECT_TRUE(written.contains(setFile()));
    EXPECT_TRUE(written.contains(tmp.file("data/Customize/Meta.htm")));
    // Shown again (another category, the same block): the block is still
    // what the user saved before the preview wrote into it.
    edits.show(TextBlockEdits::Head, "Top", kHeadTagDiv);
    edits.show(TextBlockEdits::Head, "Meta", kHeadTag);
    EXPECT_TRUE(edits.restoreShown(TextBlockEdits::Head));
    EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), QByteArray("Meta"));

    // What the user saved (Apply, a Yes) stays.
    edits.edit(TextBlockEdits::Head, "applied");
    edits.save(setFile());
    edits.takeSaved();
    edits.edit(TextBlockEdits::Head, "for another");
    edits.save(setFile(), true);
    edits.show(TextBlockEdits::Head, "Meta", kHeadTagDiv);
    EXPECT_TRUE(edits.restoreShown(TextBlockEdits::Head));
    EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), QByteArray("applied\r\n"));
    // Nothing more to take back.
    EXPECT_TRUE(edits.restoreShown(TextBlockEdits::Head));
    EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), QByteArray("applied\r\n"));

    // A block that had no file loses the one written since.
    edits.show(TextBlockEdits::UpDown, "Missing", kUpText);
    edits.edit(TextBlockEdits::UpDown, "x");
    edits.save(setFile(), true);
    ASSERT_TRUE(QFileInfo::exists(tmp.file("data/Customize/Missing.htm")));
    EXPECT_TRUE(edits.restoreShown(TextBlockEdits::UpDown));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("data/Customize/Missing.htm")));

    // A block another program made a FIFO holds nothing to take back: read
    // before the preview wrote, it held the window until something wrote to
    // it, and what came then was taken back as the block. The preview's
    // write does not put a file in its place, and it stays.
    FifoWriter fifo(tmp.file("data/Customize/Pipe.htm"));
    ASSERT_TRUE(fifo.made());
    edits.show(TextBlockEdits::UpDown, "Pipe", kUpText);
    edits.edit(TextBlockEdits::UpDown, "piped");
    EXPECT_FALSE(edits.save(setFile(), true).isEmpty());
    EXPECT_TRUE(edits.restoreShown(TextBlockEdits::UpDown));
    EXPECT_TRUE(QFileInfo(tmp.file("data/Customize/Pipe.htm")).exists());
    EXPECT_FALSE(QFileInfo(tmp.file("data/Customize/Pipe.htm")).isFile());

    // A block another program made or wrote after the preview's write keeps
    // that program's text, whether the block had a file before or not.
    for (const char* block : {"Other", "Top"}) {
        const QString file = QString("data/Customize/%1.htm").arg(block);
        edits.show(TextBlockEdits::UpDown, block, kUpText);
        edits.edit(TextBlockEdits::UpDown, "previewed");
        edits.save(setFile(), true);
        ASSERT_TRUE(QFile::remove(tmp.file(file)));
        tmp.write(file, "another program's");
        EXPECT_TRUE(edits.restoreShown(TextBlockEdits::UpDown));
        EXPECT_EQ(tmp.read(file), QByteArray("another program's"));
    }
}

// A block keeps the encoding that holds it: CP932 while CP932 holds the text
// (the old program's files stay byte for byte), UTF-8 after a mark once it
// does not, and a file an editor wrote in UTF-8 stays UTF-8. A script or a
// style sheet holds the character itself, never a reference that means
// nothing there.
TEST_F(TextBlockEditsTest, ABlockKeepsTheEncodingThatHoldsIt) {
    const QString data = tmp.file("data/");
    struct Case {
        const char* name;
        QByteArray before;  // "" : no file
        const char* text;
        QByteArray after;
    };
    const QByteArray bom("\xEF\xBB\xBF");
    for (const Case& c : {
             Case{"Cp", "old", "日本語", QByteArray("\x93\xfa\x96\x7b\x8c\xea\r\n")},
             Case{"Wave", "old", "<script>alert('〜🍣');</script>\n<style>p:after{content:'〜'}</style>",
                  bom + "<script>alert('〜🍣');</script>\r\n<style>p:after{content:'〜'}</style>\r\n"},
             Case{"Editor", "<p>é 日本</p>\n", "<p>é 日本 2</p>", QByteArray("<p>é 日本 2</p>\r\n")},
             Case{"Marked", bom + "a\r\n", "b", bom + "b\r\n"},
             // Left with Latin letters alone, UTF-8 bytes are also CP932 kana.
             Case{"EditorLatin", "<p>é 日本</p>\n", "<p>é</p>", bom + "<p>é</p>\r\n"},
         }) {
        if (!c.before.isEmpty()) tmp.write(QString("data/Customize/%1.htm").arg(c.name), c.before);
        if (c.before == "<p>é 日本</p>\n") {
            EXPECT_EQ(TextBlocks::load(data, c.name), "<p>é 日本</p>") << c.name;
        }
        ASSERT_TRUE(TextBlocks::save(data, c.name, QString::fromUtf8(c.text))) << c.name;
        EXPECT_EQ(tmp.read(QString("data/Customize/%1.htm").arg(c.name)), c.after) << c.name;
        EXPECT_EQ(TextBlocks::load(data, c.name), QString::fromUtf8(c.text)) << c.name;
    }
}
