// The address each feed item links to, by how the month's pages are divided.
#include "site/feed_urls.h"

#include <gtest/gtest.h>

// With a term of 7 and the top page used, days 20–14 land on page 0 (index.htm), 13–7 on page 1
// (_01) and 6–1 on page 2 (_02); without the top page the same runs are numbered 1 to 3, so day 20
// goes to index_01.htm.
TEST(FeedUrls, ItemAddressTable) {
    using FeedUrls::Division;
    const QString d = QStringLiteral("http://h.jp/d/index.htm");
    QStringList newestFirst;
    for (int day = 20; day >= 1; --day) newestFirst << QStringLiteral("2005/05/%1").arg(day, 2, 10, QLatin1Char('0'));
    const auto map7top = buildDayPageMap(newestFirst, 7, true);
    const auto map7 = buildDayPageMap(newestFirst, 7, false);
    const auto map1top = buildDayPageMap(newestFirst, 1, true);
    // Division is filled by position: here the fifth flag puts "_D" after the base name, and the
    // fourth with a term of 1 names each page off the top after its day, "2005/05/15" giving
    // 2005_05_15.htm.
    struct Case { Division division; const DayPageMap* map; const char* day; const char* expected; };
    const Case cases[] = {
        {{}, &map7, "2005/05/15", "http://h.jp/d/index.htm#2005/05/15"},
        {{false, true, 31, false, true}, &map7, "2005/05/15", "http://h.jp/d/index_D.htm#2005/05/15"},
        {{true, true, 7, false, false}, &map7top, "2005/05/14", "http://h.jp/d/index.htm#2005/05/14"},
        {{true, true, 7, false, true}, &map7top, "2005/05/14", "http://h.jp/d/index_D.htm#2005/05/14"},
        {{true, true, 7, false, false}, &map7top, "2005/05/13", "http://h.jp/d/index_01.htm#2005/05/13"},
        {{true, true, 7, false, true}, &map7top, "2005/05/07", "http://h.jp/d/index_D_01.htm#2005/05/07"},
        {{true, false, 7, false, false}, &map7, "2005/05/20", "http://h.jp/d/index_01.htm#2005/05/20"},
        {{true, false, 7, false, false}, &map7, "2005/05/13", "http://h.jp/d/index_02.htm#2005/05/13"},
        {{true, true, 1, true, false}, &map1top, "2005/05/20", "http://h.jp/d/index.htm#2005/05/20"},
        {{true, true, 1, true, true}, &map1top, "2005/05/15", "http://h.jp/d/2005_05_15.htm#2005/05/15"},
        {{true, true, 1, true, false}, &map1top, "2005/05/15", "http://h.jp/d/2005_05_15.htm#2005/05/15"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(FeedUrls::itemUrl(d, QStringLiteral("index"), QLatin1String(k.day), k.division, *k.map).toStdString(), k.expected) << k.day;
    }
    // The map is indexed by day of the month: day 6 is in the third run of seven (page 2), and day
    // 21, not in the list, reads -1.
    EXPECT_EQ(map7top[20], 0);
    EXPECT_EQ(map7top[6], 2);
    EXPECT_EQ(map7top[21], -1);
    struct Address { const char* url; const char* base; const char* folder; };
    // baseOf drops the text after the last slash and appends the page's name; an address without a
    // path gains a slash, and a bare file name has an empty folder.
    for (const Address& k : {Address{"http://h.jp/d/index.htm", "http://h.jp/d/index", "http://h.jp/d/"},
                             {"http://h.jp/d.x/top", "http://h.jp/d.x/index", "http://h.jp/d.x/"},
                             {"http://h.jp/d/", "http://h.jp/d/index", "http://h.jp/d/"},
                             {"http://h.jp", "http://h.jp/index", "http://h.jp/"},
                             {"index.htm", "index", ""}}) {
        EXPECT_EQ(FeedUrls::baseOf(QLatin1String(k.url), QStringLiteral("index")).toStdString(), k.base) << k.url;
        EXPECT_EQ(FeedUrls::folderOf(QLatin1String(k.url)).toStdString(), k.folder) << k.url;
    }
    // A top page named with "#", "%" or "?" under a folder's address: its
    // feeds and items led to the page named by the text before the "#".
    EXPECT_EQ(FeedUrls::baseOf(QStringLiteral("http://h.jp/d/"), QStringLiteral("d#1 100% a?b")),
              QStringLiteral("http://h.jp/d/d%231 100%25 a%3Fb"));
    // The name is percent-encoded inside the base, so only the appended anchor keeps a literal
    // "#".
    EXPECT_EQ(FeedUrls::itemUrl(QStringLiteral("http://h.jp/d/"), QStringLiteral("d#1"), QStringLiteral("2005/05/15"),
                                Division{false, true, 31, false, true}, map7),
              QStringLiteral("http://h.jp/d/d%231_D.htm#2005/05/15"));
}
