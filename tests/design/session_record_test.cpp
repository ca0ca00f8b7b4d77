#include "design/session_record.h"
#include "platform/files.h"
#include "tests/support/broken_pairs.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// What the window wrote goes back as it was before its first write, a file
// it made goes away, a committed one stays, and a file written by another
// program after the window's write but never by the window is not touched.
// Names hold characters CP932 lacks and those a line or a path could break
// on; one set lies behind a symbolic link, which stays a link, and a block
// behind a link to nowhere: the file the write made at its end goes, the
// link stays.
TEST(SessionRecord, GivesBackExactlyWhatWasWrittenAndSurvivesAKill) {
    TempFolder tmp;
    const QString name = QString::fromUtf8("〜¥−🍣 \"<&\\\n");
    const QString set = tmp.write("data/" + name + ".ini", "[General]\r\nHPTitle=old\r\n");
    const QString real = tmp.write("real/Linked.ini", "linked old");
    ASSERT_TRUE(QFile::link(real, tmp.file("data/Linked.ini")));
    const QString linked = tmp.file("data/Linked.ini");
    const QString made = tmp.file("data/Made.htm");
    const QString kept = tmp.write("data/Kept.htm", "kept old");
    const QString nowhere = tmp.file("data/Nowhere.htm");
    ASSERT_TRUE(QFile::link(tmp.file("real/Nowhere.htm"), nowhere));
    const QString folder = tmp.file("prog/Customize.session/");

    {
        SessionRecord record(folder);
        for (const QString& path : {set, linked, made, kept, nowhere}) EXPECT_TRUE(record.record(path));
        Files::writeAtomic(set, "edited");
        Files::writeAtomic(linked, "linked edited");
        Files::writeAtomic(made, "made");
        Files::writeAtomic(kept, "kept edited");
        Files::writeAtomic(nowhere, "made through the link");
        for (const QString& path : {set, linked, made, kept, nowhere}) record.wrote(path);
        ASSERT_EQ(tmp.read("real/Nowhere.htm"), "made through the link");
        EXPECT_TRUE(record.record(set));  // a second write keeps the first bytes
        Files::writeAtomic(set, "edited twice");
        record.commit(kept);
        QByteArray before;
        EXPECT_TRUE(record.before(set, &before));
        EXPECT_EQ(before, "[General]\r\nHPTitle=old\r\n");
        EXPECT_FALSE(record.before(made, nullptr));
        // Killed here: nothing of the end of the session runs.
    }

    SessionRecord next(folder);
    ASSERT_TRUE(next.adoptLeftover());
    EXPECT_EQ(next.paths().size(), 4);
    EXPECT_TRUE(next.restore().isEmpty());
    next.finish();
    EXPECT_EQ(tmp.read("data/" + name + ".ini"), "[General]\r\nHPTitle=old\r\n");
    EXPECT_EQ(tmp.read("real/Linked.ini"), "linked old");
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_EQ(tmp.read("data/Kept.htm"), "kept edited");
    EXPECT_TRUE(QFileInfo(nowhere).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(tmp.file("real/Nowhere.htm")));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(SessionRecord(folder).adoptLeftover());
}

// A set named with half an emoji pasted into it lies on the disk under U+FFFD
// where the half was; a session killed after writing it gives back that file,
// never the one whose name has a "?" there.
TEST(SessionRecord, ANameWithHalfASurrogatePairGivesBackItsOwnFile) {
    for (const BrokenPair& c : brokenPairs()) {
        TempFolder tmp;
        const QString set = tmp.write("data/" + c.text + ".ini", "old");
        tmp.write("data/" + withQuestionMarks(c.text) + ".ini", "another set");
        const QString folder = tmp.file("prog/Customize.session/");
        {
            SessionRecord record(folder);
            ASSERT_TRUE(record.record(set));
            ASSERT_TRUE(Files::writeAtomic(set, "edited"));
            record.wrote(set);
        }
        SessionRecord next(folder);
        ASSERT_TRUE(next.adoptLeftover()) << c.what;
        EXPECT_TRUE(next.restore().isEmpty()) << c.what;
        next.finish();
        EXPECT_EQ(tmp.read("data/" + c.kept + ".ini"), "old") << c.what;
        EXPECT_EQ(tmp.read("data/" + withQuestionMarks(c.text) + ".ini"), "another set") << c.what;
    }
}

// A file that cannot be given back stays recorded, on the disk too, so that
// the next session can still give it back.
TEST(SessionRecord, WhatCannotBeGivenBackStaysForTheNextSession) {
    TempFolder tmp;
    const QString set = tmp.write("data/A.ini", "old");
    const QString folder = tmp.file("prog/Customize.session/");
    SessionRecord record(folder);
    record.record(set);
    QFile::remove(set);
    ASSERT_TRUE(Files::makeFolder(set));  // now a folder: no file can be written there
    EXPECT_EQ(record.restore(), QStringList({set}));
    record.finish();
    SessionRecord next(folder);
    EXPECT_TRUE(next.adoptLeftover());
    QByteArray before;
    EXPECT_TRUE(next.before(set, &before));
    EXPECT_EQ(before, "old");
}

// A file the window wrote twice, the program killed between the second write
// and its note, is given back; one that another program changed after the
// window's last write keeps that program's text.
TEST(SessionRecord, GivesBackOnlyWhatStillHoldsTheWindowsLastWrite) {
    TempFolder tmp;
    const QString twice = tmp.write("data/Twice.ini", "old");
    const QString edited = tmp.write("data/Edited.htm", "old");
    const QString folder = tmp.file("prog/Customize.session/x/");
    {
        SessionRecord record(folder);
        for (const QString& path : {twice, edited}) {
            record.record(path);
            Files::writeAtomic(path, "window");
            record.wrote(path);
        }
        record.record(twice);
        Files::writeAtomic(twice, "window again");  // killed before its note
        Files::writeAtomic(edited, "editor");
    }
    SessionRecord next(folder);
    ASSERT_TRUE(next.adoptLeftover());
    EXPECT_TRUE(next.restore().isEmpty());
    next.finish();
    EXPECT_EQ(tmp.read("data/Twice.ini"), "old");
    EXPECT_EQ(tmp.read("data/Edited.htm"), "editor");
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A file at a name the window found free, that is not the very file the
// window made there and noted, stays when the window gives back: it is
// another program's, made after a write of the window's failed (whether the
// failure was noted or not), or after the window's file went, with the same
// bytes or others. The window's own file, noted, goes.
TEST(SessionRecord, RemovesOnlyTheFileTheWindowMadeItself) {
    struct Case {
        const char* name;
        bool windowWrote;  // the window's write went through
        bool noted;        // and was noted (also when it failed)
        const char* other; // what another program then made there, if anything
    };
    for (const Case& c : {Case{"failed.ini", false, false, "other"}, Case{"failed noted.ini", false, true, "other"},
                          Case{"same bytes.ini", true, true, "window"}, Case{"others.ini", true, true, "other"},
                          Case{"window's.ini", true, true, nullptr}}) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const QString path = tmp.file(QString::fromUtf8("data/〜🍣 ") + c.name);
        const QString folder = tmp.file("prog/Customize.session/");
        ASSERT_TRUE(Files::makeFolder(tmp.file("data")));
        SessionRecord record(folder);
        ASSERT_TRUE(record.record(path));
        if (c.windowWrote) {
            ASSERT_TRUE(Files::writeAtomic(path, "window"));
        }
        if (c.noted) record.wrote(path);
        if (c.other) {
            QFile::remove(path);
            tmp.write(QString::fromUtf8("data/〜🍣 ") + c.name, c.other);
        }
        EXPECT_TRUE(record.restore().isEmpty());
        EXPECT_EQ(QFileInfo::exists(path), c.other != nullptr);
        if (c.other) {
            EXPECT_EQ(tmp.read(QString::fromUtf8("data/〜🍣 ") + c.name), QByteArray(c.other));
        }
    }
}
