// The record of the shared files the log step sent, and to which place.
#include "publish/sent_log_parts.h"
#include "tests/support/broken_pairs.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using Publish::SentLogParts;

// An account name pasted with half an emoji is another account than the one
// with a "?" in its place: what went up to one is not taken as sent to the
// other, and the record still knows its own place when it is read again.
TEST(SentLogParts, APlaceWithHalfASurrogatePairIsNoOtherPlace) {
    for (const BrokenPair& c : brokenPairs()) {
        TempFolder t;
        const QString where = QStringLiteral("ftp.example.jp\t") + c.text + QStringLiteral("\t/log");
        {
            SentLogParts record(t.path(), where);
            record.noteSent(QStringLiteral("style.css"), "0123abcd");
            record.save();
        }
        expectNoInventedQuestionMark(c, t.read("uploadlogshared.tmp"));
        EXPECT_TRUE(SentLogParts(t.path(), where).sent(QStringLiteral("style.css"), "0123abcd")) << c.what;
        const QString other = QStringLiteral("ftp.example.jp\t") + withQuestionMarks(c.text) + QStringLiteral("\t/log");
        EXPECT_FALSE(SentLogParts(t.path(), other).sent(QStringLiteral("style.css"), "0123abcd")) << c.what;
    }
}
