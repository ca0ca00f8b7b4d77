#include "platform/codepage.h"
#include "platform/runtime_error.h"
#include "site/page_text.h"
#include "tests/support/full_disk.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

// A page that cannot be written says so and why; only a missing folder is
// reported as a path not found. The old page stays.
TEST(PageWrite, AFailedWriteSaysWhyAndKeepsTheOldPage) {
    TempFolder t;
    const QString page = t.write("site/〜¥−🍣.htm", "old page");
    const QString why = QStringLiteral("ディスクに空きがありません。");
    EXPECT_TRUE(onFullDisk([&] {
        try {
            writePage(page, QStringLiteral("a new page longer than the disk allows"));
        } catch (const RuntimeError& e) {
            return e.number == ErrorNumber::PermissionDenied && e.description.contains("ページを書き込めませんでした。") &&
                   e.description.contains(page) && e.description.contains(why) && !holdsSystemsWords(e.description);
        }
        return false;
    }));
    EXPECT_EQ(t.read("site/〜¥−🍣.htm"), QByteArray("old page"));
    try {
        writePage(t.file("nowhere/x.htm"), QStringLiteral("x"));
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, ErrorNumber::PathNotFound);
        EXPECT_TRUE(e.description.startsWith("パスが見つかりません。"));
    }
}

// A page tells whether it replaced the file: only one left as it was may be
// spared its wait for the disk, so a new page, a changed one and one
// reached through a link whose target changed are each told as written.
TEST(PageWrite, TellsWhetherTheFileWasReplaced) {
    TempFolder t;
    const QString page = t.file("site/〜¥−🍣.htm");
    ASSERT_TRUE(QDir().mkpath(t.file("site")));
    ASSERT_TRUE(QFile::link(page, t.file("site/link.htm")));
    EXPECT_TRUE(writePage(page, QByteArray("<p>a</p>")));
    EXPECT_FALSE(writePage(page, QByteArray("<p>a</p>")));
    EXPECT_TRUE(writePage(page, QByteArray("<p>b</p>")));
    EXPECT_FALSE(writePage(t.file("site/link.htm"), QByteArray("<p>b</p>")));
    EXPECT_TRUE(writePage(t.file("site/link.htm"), QByteArray("<p>c</p>")));
    EXPECT_EQ(t.read("site/〜¥−🍣.htm"), QByteArray("<p>c</p>"));
    EXPECT_TRUE(QFileInfo(t.file("site/link.htm")).isSymLink());
}

namespace {

// Items of two copies of item each, every third with its second copy left
// for the rewrite.
void fillItems(Utf8PageBytes& page, const QByteArray& item, int items) {
    for (int i = 0; i < items; ++i) {
        page.text().append(item);
        const qsizetype at = page.text().size();
        page.text().append(item);
        if (i % 3 == 0) page.rewriteSpan(at, page.text().size());
        page.text().append("\r\n");
        page.itemDone();
    }
}

}  // namespace

// A page made as UTF-8 becomes the bytes its text would, whether converted
// on a thread of its own or inline: pieces handed over at every size, spans
// rewritten in their place, the front put in the room kept for it or, when
// longer, copied in front. Malformed text leaves no page.
TEST(PageWrite, Utf8PageBytesAreTheBytesOfItsText) {
    const QByteArray item = QByteArray("<p>散歩と😀と〜¥</p>\r\n<b>本文</b>\r");
    auto rewrite = [](QByteArrayView span, QByteArray& out) { out.append("[").append(span).append("]"); };
    QByteArray text;
    for (int i = 0; i < 4000; ++i) text += item + (i % 3 == 0 ? "[" + item + "]" : item) + "\r\n";
    for (const bool lengthy : {false, true}) {
        for (const QByteArray& front : {QByteArray("head\r\n"), QByteArray(5000, 'f')}) {
            Utf8PageBytes page(1024, lengthy, rewrite);
            fillItems(page, item, 4000);
            QByteArray bytes;
            ASSERT_TRUE(page.take(front, bytes));
            EXPECT_EQ(bytes, front + Codepage::fromUnicodeCrLf(QString::fromUtf8(text),
                                                               Codepage::Fallback::NumericReference))
                << lengthy << front.size();
        }
        Utf8PageBytes bad(16, lengthy);
        bad.text().append(text);
        bad.itemDone();
        bad.text().append("\xE6\x95\r\n");
        QByteArray bytes;
        EXPECT_FALSE(bad.take("head", bytes)) << lengthy;
    }
}

// A page of megabytes goes to the disk a piece at a time and is put together
// behind its front at the end: the file holds exactly the bytes the page
// made in memory would, through a linked folder whose name holds 〜¥−🍣, and
// a write that fails part-way (a full disk) says why and keeps the old page.
TEST(PageWrite, APageWrittenAPieceAtATimeIsTheWholePage) {
    TempFolder t;
    ASSERT_TRUE(QDir().mkpath(t.file("real 〜¥−🍣")));
    ASSERT_TRUE(QFile::link(t.file("real 〜¥−🍣"), t.file("linked")));
    const QByteArray item = QByteArray("<p>散歩と😀と〜¥ \"&<</p>\r\n<b>本文</b>\r");
    auto rewrite = [](QByteArrayView span, QByteArray& out) { out.append("[").append(span).append("]"); };
    auto fill = [&item](Utf8PageBytes& page, int items) { fillItems(page, item, items); };
    for (const bool lengthy : {false, true}) {
        for (const int items : {10, 40000}) {
            const QByteArray front = QByteArray("head 見出し\r\n").repeated(items % 7 + 1);
            Utf8PageBytes inMemory(1024, lengthy, rewrite);
            fill(inMemory, items);
            QByteArray expected;
            ASSERT_TRUE(inMemory.take(front, expected));
            Utf8PageBytes streamed(1024, lengthy, rewrite, t.file("linked"));
            fill(streamed, items);
            const QString page = t.file("linked/findtmp.htm");
            ASSERT_TRUE(streamed.writeTo(page, front));
            EXPECT_EQ(t.read("real 〜¥−🍣/findtmp.htm"), expected) << lengthy << items;
            EXPECT_TRUE(QFileInfo(t.file("linked")).isSymLink());
        }
    }
    EXPECT_EQ(QDir(t.file("real 〜¥−🍣")).entryList(QDir::Files | QDir::Hidden), QStringList{"findtmp.htm"});

    Utf8PageBytes tooLong(1024, true, rewrite, t.file("linked"));
    fill(tooLong, 40000);
    EXPECT_TRUE(onFullDisk(
        [&] {
            try {
                tooLong.writeTo(t.file("linked/findtmp.htm"), "head");
            } catch (const RuntimeError& e) {
                return e.description.contains("ページを書き込めませんでした。") &&
                       e.description.contains(QStringLiteral("ディスクに空きがありません。")) &&
                       !holdsSystemsWords(e.description);
            }
            return false;
        },
        1 << 20));
    EXPECT_GT(QFileInfo(t.file("real 〜¥−🍣/findtmp.htm")).size(), 1 << 20);
    EXPECT_EQ(QDir(t.file("real 〜¥−🍣")).entryList(QDir::Files | QDir::Hidden), QStringList{"findtmp.htm"});
}

// The disk fills while the page is spilled and frees again before it is put
// together: what went out half-way is not written twice. Malformed text found
// after the first spill leaves nothing behind, and an old page that is a link
// is replaced through it.
TEST(PageWrite, ASpillThatFailsPartWayStillMakesTheWholePage) {
    TempFolder t;
    const QByteArray item = QByteArray("<p>散歩と😀と〜¥ \"&<</p>\r\n");
    const QByteArray front = "head\r\n";
    auto rewrite = [](QByteArrayView span, QByteArray& out) { out.append("[").append(span).append("]"); };
    Utf8PageBytes inMemory(64, false, rewrite);
    fillItems(inMemory, item, 40000);
    QByteArray expected;
    ASSERT_TRUE(inMemory.take(front, expected));

    Utf8PageBytes streamed(64, false, rewrite, t.path());
    fillItems(streamed, item, 3000);
    EXPECT_TRUE(onFullDisk([&] { fillItems(streamed, item, 9000); return true; }, 700 * 1024));
    fillItems(streamed, item, 28000);
    ASSERT_TRUE(QFile::link(t.file("real.htm"), t.file("findtmp.htm")));
    t.write("real.htm", "old");
    ASSERT_TRUE(streamed.writeTo(t.file("findtmp.htm"), front));
    EXPECT_EQ(t.read("real.htm"), expected);
    EXPECT_TRUE(QFileInfo(t.file("findtmp.htm")).isSymLink());

    Utf8PageBytes malformed(64, true, rewrite, t.path());
    fillItems(malformed, item, 20000);
    malformed.text().append("\xff\xfe\r\n");
    malformed.itemDone();
    fillItems(malformed, item, 100);
    EXPECT_FALSE(malformed.writeTo(t.file("other.htm"), front));
    EXPECT_FALSE(QFileInfo::exists(t.file("other.htm")));
    EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{"findtmp.htm", "real.htm"}));
}
