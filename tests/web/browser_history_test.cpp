#include "platform/files.h"
#include "tests/support/full_disk.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"
#include "web/browser_history.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(BrowserHistory, LoadsTheFirstEntriesOfALongFileInFileOrder) {
    TempFolder dir;
    QString text;
    for (int i = 1; i <= 50; ++i) text += QStringLiteral("語%1\n").arg(i);
    const QString path = dir.writeText(QStringLiteral("FindHist.txt"), text);

    const QStringList loaded = BrowserHistory::load(path);
    ASSERT_EQ(loaded.size(), 30);
    EXPECT_EQ(loaded.first(), QStringLiteral("語1"));
    EXPECT_EQ(loaded.last(), QStringLiteral("語30"));

    // Two new words are written after the thirty loaded ones, so the next
    // start again brings back only the first thirty.
    QStringList next = loaded;
    BrowserHistory::appendUnique(next, QStringLiteral("新1"));
    BrowserHistory::appendUnique(next, QStringLiteral("新2"));
    ASSERT_TRUE(BrowserHistory::save(path, next));
    EXPECT_EQ(Files::toLf(Files::readText(path)).count(QLatin1Char('\n')), 32);
    EXPECT_TRUE(Files::toLf(Files::readText(path)).endsWith(QStringLiteral("語30\n新1\n新2\n")));
    EXPECT_EQ(BrowserHistory::load(path), loaded);

    EXPECT_TRUE(BrowserHistory::load(dir.file(QStringLiteral("missing.txt"))).isEmpty());
}

TEST(BrowserHistory, RoundTripsInCp932WithCrLfAndKeepsAFileForAnEmptyList) {
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("URLHist.txt"));
    const QStringList entries{QStringLiteral("http://example.jp/～日記"), QStringLiteral("file:///tmp/tmp.htm#2024/05/01")};
    ASSERT_TRUE(BrowserHistory::save(path, entries));
    EXPECT_EQ(dir.read(QStringLiteral("URLHist.txt")),
              QByteArray("http://example.jp/\x81\x60\x93\xfa\x8b\x4c\r\nfile:///tmp/tmp.htm#2024/05/01\r\n"));
    EXPECT_EQ(BrowserHistory::load(path), entries);

    EXPECT_TRUE(BrowserHistory::save(path, {}));
    EXPECT_EQ(BrowserHistory::load(path), entries);
}

TEST(BrowserHistory, AppendsExactNewTextsOnly) {
    QStringList list;
    EXPECT_TRUE(BrowserHistory::appendUnique(list, QStringLiteral("ABC")));
    EXPECT_TRUE(BrowserHistory::appendUnique(list, QStringLiteral("abc")));
    EXPECT_FALSE(BrowserHistory::appendUnique(list, QStringLiteral("ABC")));
    EXPECT_FALSE(BrowserHistory::appendUnique(list, QString()));
    EXPECT_EQ(list, (QStringList{QStringLiteral("ABC"), QStringLiteral("abc")}));
}

// A search word pasted into the box with its line break would come back from
// the file as entries never searched for; it stays out of the list, and what
// the list holds comes back from the file as it was.
TEST(BrowserHistory, TextsWithALineBreakStayOutAndTheRestComesBackWhole) {
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("FindHist.txt"));
    QStringList list{QStringLiteral("日記")};
    for (const QString& text : {QStringLiteral("foo\nbar"), QStringLiteral("foo\r\nbar"), QStringLiteral("foo\rbar"),
                                QStringLiteral("〜¥−\n")}) {
        EXPECT_FALSE(BrowserHistory::appendUnique(list, text)) << text.toStdString();
    }
    EXPECT_TRUE(BrowserHistory::appendUnique(list, QStringLiteral("寿司🍣 a\u2028b〜¥−")));
    ASSERT_TRUE(BrowserHistory::save(path, list));
    EXPECT_EQ(BrowserHistory::load(path), list);
}

// A history a text editor saved as UTF-8 without a mark: read as UTF-8, and
// a new word is added after its own bytes in UTF-8 without a mark, whether
// CP932 could hold the word or not. A CP932 history keeps CP932; a file
// whose bytes are neither is left alone.
TEST(BrowserHistory, AHistorySavedAsUtf8WithoutAMarkStaysUtf8) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList loaded;
        QString added;
        QByteArray expected;  // empty: refused, the file unchanged
    };
    const Case cases[] = {
        {"UTF-8, a CP932 word", "東京\r\n大阪\r\n", {"東京", "大阪"}, "京都", "東京\r\n大阪\r\n京都\r\n"},
        {"UTF-8 with LF, a word CP932 lacks", "東京\n大阪", {"東京", "大阪"}, "〜¥−🍣 \"<&\\",
         "東京\n大阪\r\n〜¥−🍣 \"<&\\\r\n"},
        {"CP932", "\x93\x8c\x8b\x9e\r\n", {"東京"}, "京都", "\x93\x8c\x8b\x9e\r\n\x8b\x9e\x93\x73\r\n"},
        {"neither", "\x93\x8c\x8b\x9e\r\n\x80\r\n", {"東京", "\uFFFD"}, "〜", ""},
        {"CP932 kana that are two-byte UTF-8", "\xC3\xBD\r\n", {"ﾃｽ"}, "東京", "\xC3\xBD\r\n\x93\x8c\x8b\x9e\r\n"},
        {"a mark, then a CP932 line", "\xEF\xBB\xBF東京\r\n\x91\xE5\x8D\xE3\r\n", {"東京", "大阪"}, "〜",
         "\xEF\xBB\xBF東京\r\n\x91\xE5\x8D\xE3\r\n〜\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const QString path = dir.write(QStringLiteral("FindHist.txt"), c.bytes);
        QStringList list = BrowserHistory::load(path);
        EXPECT_EQ(list, c.loaded);
        ASSERT_TRUE(BrowserHistory::appendUnique(list, c.added));
        QString refused;
        EXPECT_EQ(BrowserHistory::save(path, list, &refused), !c.expected.isEmpty()) << refused.toStdString();
        EXPECT_EQ(dir.read(QStringLiteral("FindHist.txt")), c.expected.isEmpty() ? c.bytes : c.expected);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(BrowserHistory::load(path), list);
        }
    }
}

// A history another program rewrote in UTF-8 without a mark after the window
// loaded it: the window's words, Latin letters alone, are added to it in
// UTF-8 and read back whole, not as CP932 kana.
TEST(BrowserHistory, WordsWrittenOverAUtf8HistoryReadBackWhole) {
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("FindHist.txt"), "東京\r\n");
    ASSERT_TRUE(BrowserHistory::save(path, {QStringLiteral("café")}));
    EXPECT_EQ(BrowserHistory::load(path), (QStringList{QStringLiteral("東京"), QStringLiteral("café")}));
}

// Two browser windows (or instances) each searching a word of their own:
// the one closed last keeps what the other saved since both loaded the
// history, whatever its encoding, and adds its own words after it.
TEST(BrowserHistory, WindowsClosedOneAfterTheOtherKeepEachOthersWords) {
    const struct {
        const char* what;
        QByteArray before;
    } cases[] = {{"CP932", "\x93\x8c\x8b\x9e\r\n"}, {"UTF-8 without a mark", "東京\r\n"}, {"missing", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const QString path = c.before.isEmpty() ? dir.file(QStringLiteral("FindHist.txt"))
                                                : dir.write(QStringLiteral("FindHist.txt"), c.before);
        QStringList first = BrowserHistory::load(path), second = BrowserHistory::load(path);
        const QStringList loaded = first;
        ASSERT_TRUE(BrowserHistory::appendUnique(first, QStringLiteral("〜¥−🍣")));
        ASSERT_TRUE(BrowserHistory::appendUnique(second, QStringLiteral("京都")));
        ASSERT_TRUE(BrowserHistory::appendUnique(second, QStringLiteral("〜¥−🍣")));
        ASSERT_TRUE(BrowserHistory::save(path, first));
        ASSERT_TRUE(BrowserHistory::save(path, second));
        EXPECT_EQ(BrowserHistory::load(path), (loaded + QStringList{QStringLiteral("〜¥−🍣"), QStringLiteral("京都")}));
    }
}

// A history that cannot be written (a full disk, a folder the user may not
// write to) stays as it was, and the window is told why in the program's
// words, not only that it was not written.
TEST(BrowserHistory, AHistoryThatCannotBeWrittenStaysAndSaysWhy) {
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("〜¥−🍣/FindHist.txt"), "\x93\x8c\x8b\x9e\r\n");
    struct Case {
        const char* name;
        bool fullDisk;  // else the history's folder is read-only
        QString reason;
    };
    const Case cases[] = {
        {"full disk", true, QStringLiteral("ディスクに空きがありません。")},
        {"read-only folder", false,
         QStringLiteral("ファイルまたはそのフォルダーを読み書きする権限がありません。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString refused;
        const auto save = [&] { return BrowserHistory::save(path, {QString(600, QChar(u'〜'))}, &refused); };
        if (c.fullDisk) {
            EXPECT_FALSE(onFullDisk(save, 6));
        } else {
            const ReadOnlyFolder readOnly(dir.file(QStringLiteral("〜¥−🍣")));
            EXPECT_FALSE(save());
        }
        EXPECT_TRUE(refused.startsWith(path + QStringLiteral(" に書き込めませんでした。(") + c.reason))
            << refused.toStdString();
        EXPECT_FALSE(holdsSystemsWords(refused)) << refused.toStdString();
        EXPECT_EQ(dir.read(QStringLiteral("〜¥−🍣/FindHist.txt")), QByteArray("\x93\x8c\x8b\x9e\r\n"));
    }
}
