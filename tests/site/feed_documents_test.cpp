// What the four feeds say: channels, items, escaping, summaries and dates.
#include "site/feed_documents.h"
#include "tests/site/feed_writer_fixture.h"
#include "tests/support/broken_pairs.h"

// Twelve public May entries, two per day on days 10 to 15, and the feeds keep ten of them.
// Expected order is newest day first, and within a day the higher number first. Day 10's pair
// drops out. April is an older month and is left out, and the private June entry does not move the
// feeds into June.
TEST_F(FeedWriterTest, FourFeedsHoldTheTenNewestPublicEntriesOfTheNewestPublicMonth) {
    // Twelve public entries in May, an older month, and a private entry in
    // June that must not pull the feeds into June.
    for (int d = 10; d <= 15; ++d) {
        for (int n = 1; n <= 2; ++n) {
            // Fields are given in this order: day, number, title, body, save time. The later tests
            // add the private flag and the genre after these.
            add({QStringLiteral("2005/05/%1").arg(d).toUtf8().constData(), n,
                 QStringLiteral("記事 %1-%2").arg(d).arg(n), QStringLiteral("<p>本文 %1</p>").arg(d),
                 "2005/05/15 09:05:03"});
        }
    }
    add({"2005/04/30", 1, QStringLiteral("old"), QStringLiteral("old"), "2005/04/30 10:00:00"});
    // The sixth field set to true is what makes this entry private. It is in June, a newer month
    // than May, yet the checks below expect only May entries. So the month is chosen among public
    // entries alone.
    add({"2005/06/01", 1, QStringLiteral("private"), QStringLiteral("secret"), "2005/06/01 10:00:00", true});

    const Feeds::PageFeeds feeds = Feeds::writePageFeeds(page, rssIni, context);
    ASSERT_TRUE(feeds.on);
    EXPECT_EQ(feeds.linkBase, QStringLiteral("http://example.jp/diary/index"));
    const QString folder = dir.path() + QStringLiteral("site");
    // One upload line per feed, each the folder and file name joined by a comma, in the order RSS
    // 0.91, 1.0, 2.0, then Atom.
    EXPECT_EQ(feeds.uploadLines, (QStringList{folder + ",index_RSS091.xml", folder + ",index_RSS100.xml",
                                               folder + ",index_RSS200.xml", folder + ",index_ATOM.xml"}));

    QStringList expected;
    // Builds the ten expected addresses: 15_2, 15_1, 14_2 and so on down to 11_1.
    for (int d = 15; d >= 11; --d) {
        for (int n = 2; n >= 1; --n) {
            expected << QStringLiteral("http://example.jp/diary/index.htm#2005/05/%1_%2").arg(d).arg(n);
        }
    }
    // Each format carries the entry address in a different element: link in 0.91 and 1.0, guid in
    // 2.0, id in Atom. All four must list the same ten in the same order.
    EXPECT_EQ(texts(feed("_RSS091.xml"), "item", "link"), expected);
    EXPECT_EQ(texts(feed("_RSS100.xml"), "item", "link"), expected);
    EXPECT_EQ(texts(feed("_RSS200.xml"), "item", "guid"), expected);
    EXPECT_EQ(texts(feed("_ATOM.xml"), "entry", "id"), expected);
    // The save time is written as a W3C stamp with the zone offset, here +09:00. Only RSS 1.0 has
    // dc:date.
    EXPECT_EQ(texts(feed("_RSS100.xml"), "item", "dc:date").value(0), QStringLiteral("2005-05-15T09:05:03+09:00"));
    EXPECT_EQ(texts(feed("_ATOM.xml"), "entry", "modified").value(0), QStringLiteral("2005-05-15T09:05:03+09:00"));
    // Atom's issued holds the same time as the channel's lastBuildDate, 2005-06-02 10:20:30. That
    // is not an entry's save time.
    EXPECT_EQ(texts(feed("_ATOM.xml"), "entry", "issued").value(0), QStringLiteral("2005-06-02T10:20:30+09:00"));
    EXPECT_EQ(texts(feed("_RSS200.xml"), "item", "pubDate").value(0), QStringLiteral("Sun, 15 May 2005 09:05:03 +0900"));
    EXPECT_EQ(texts(feed("_RSS200.xml"), "channel", "lastBuildDate").value(0),
              QStringLiteral("Thu, 2 Jun 2005 10:20:30 +0900"));
    // The first item is day 15, and its 0.91 description is the body with tags removed: "<p>本文
    // 15</p>" becomes "本文 15".
    EXPECT_EQ(texts(feed("_RSS091.xml"), "item", "description").value(0), QStringLiteral("本文 15"));
    for (const char* suffix : {"_RSS091.xml", "_RSS100.xml", "_RSS200.xml", "_ATOM.xml"}) {
        EXPECT_TRUE(feed(suffix).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n")) << suffix;
        EXPECT_EQ(texts(feed(suffix), suffix == std::string("_ATOM.xml") ? "feed" : "channel", "title").value(0),
                  QStringLiteral("日記 & <メモ>"))
            << suffix;
    }
}

// One entry, compared as whole documents. Any change in element order, line breaks or escaping
// fails here.
TEST_F(FeedWriterTest, OneEntryDocumentsAreExact) {
    // The title has & and a tag. The body has tags, a CRLF, double quotes and &. The genre has &.
    add({"2005/05/15", 2, QStringLiteral("A & B <i>"), QStringLiteral("<b>太字</b>\r\n\"引用\" & 続き"),
         "2005/05/15 09:05:03", false, "日常&雑記"});
    clsRSSreader writer(context);
    ASSERT_TRUE(writer.Initialize(rssIni));
    writer.SetFilePath(page);
    writer.MakeRSS();

    const QString a = QStringLiteral("http://example.jp/diary/index.htm#2005/05/15_2");
    // This channel block is shared by 0.91, 1.0 and 2.0. Here & < > are escaped.
    const QString channel = QStringLiteral("<title>日記 &amp; &lt;メモ&gt;</title>\r\n"
                                           "<link>http://example.jp/diary/index.htm</link>\r\n"
                                           "<description>説明</description>\r\n");
    // The summary drops the tags and the CRLF, keeps the double quotes and escapes &:
    // "<b>太字</b>\r\n\"引用\" & 続き" becomes "太字\"引用\" &amp; 続き".
    const QString summary = QStringLiteral("太字\"引用\" &amp; 続き");
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n");
    // The version text appears only in the generator element of 2.0 and Atom.
    const QString version = Shell::versionText();

    // RSS 0.91 has a build date but no date on the item.
    EXPECT_EQ(QString::fromUtf8(feed("_RSS091.xml")).toStdString(),
              (head + "<rss version=\"0.91\">\r\n<channel>\r\n" + channel +
               "<language>ja</language>\r\n<lastBuildDate>Thu, 2 Jun 2005 10:20:30 +0900</lastBuildDate>\r\n"
               "<docs>http://backend.userland.com/stories/rss091</docs>\r\n"
               "<item>\r\n<title>A &amp; B &lt;i&gt;</title>\r\n<link>" + a + "</link>\r\n<description>" + summary +
               "</description>\r\n</item>\r\n</channel>\r\n</rss>").toStdString());

    // In RSS 1.0 the channel's rdf:about is the site root, not the page. Items are listed in an
    // rdf:Seq inside the channel before the item elements. There is no build date.
    EXPECT_EQ(QString::fromUtf8(feed("_RSS100.xml")).toStdString(),
              (head + "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns=\"http://purl.org/rss/1.0/\" xml:lang=\"ja\">\r\n"
                      "<channel rdf:about=\"http://example.jp/\">\r\n" + channel +
               "<items>\r\n<rdf:Seq>\r\n<rdf:li rdf:resource=\"" + a + "\" /></rdf:Seq>\r\n</items>\r\n</channel>\r\n"
               "<item rdf:about=\"" + a + "\">\r\n<title>A &amp; B &lt;i&gt;</title>\r\n<link>" + a +
               "</link>\r\n<description>" + summary + "</description>\r\n"
               "<dc:date>2005-05-15T09:05:03+09:00</dc:date>\r\n</item>\r\n</rdf:RDF>").toStdString());

    // In RSS 2.0 the mail address fills managingEditor and author, and webMaster is empty. The
    // item's author, category, guid and pubDate follow each other with no line breaks, and & in
    // the genre is escaped.
    EXPECT_EQ(QString::fromUtf8(feed("_RSS200.xml")).toStdString(),
              (head + "<rss version=\"2.0\">\r\n<channel>\r\n" + channel +
               "<language>ja</language>\r\n<managingEditor>me@example.jp</managingEditor>\r\n<webMaster></webMaster>\r\n"
               "<lastBuildDate>Thu, 2 Jun 2005 10:20:30 +0900</lastBuildDate>\r\n"
               "<generator>Quillby v" + version + "</generator>\r\n"
               "<docs>http://blogs.law.harvard.edu/tech/rss</docs>\r\n"
               "<item>\r\n<title>A &amp; B &lt;i&gt;</title>\r\n<link>" + a + "</link>\r\n<description>" + summary +
               "</description>\r\n<author>me@example.jp</author><category>日常&amp;雑記</category><guid>" + a +
               "</guid><pubDate>Sun, 15 May 2005 09:05:03 +0900</pubDate></item>\r\n</channel>\r\n</rss>").toStdString());

    // In Atom the feed's modified is the build time. The entry's modified is its save time, and
    // issued is the build time. The summary is the cut text, while content is the whole body
    // escaped, with its tags and CRLF kept.
    EXPECT_EQ(QString::fromUtf8(feed("_ATOM.xml")).toStdString(),
              (head + "<feed xmlns:dc=\"http://purl.org/dc/elements/1.1/\" version=\"0.3\" xml:lang=\"ja\" "
                      "xmlns=\"http://purl.org/atom/ns#\">\r\n"
                      "<title>日記 &amp; &lt;メモ&gt;</title>\r\n"
                      "<link rel=\"alternate\" type=\"text/html\" href=\"http://example.jp/diary/index.htm\" "
                      "title=\"日記 &amp; &lt;メモ&gt;\"/>\r\n"
                      "<modified>2005-06-02T10:20:30+09:00</modified>\r\n"
                      "<tagline>http://example.jp/diary/index.htm</tagline>\r\n"
                      "<generator>Quillby v" + version + "</generator>\r\n"
                      "<author>\r\n<name>私</name>\r\n<email>me@example.jp</email>\r\n</author>\r\n"
                      "<id>http://example.jp/diary/index.htm</id><entry>\r\n"
                      "<title>A &amp; B &lt;i&gt;</title>\r\n<dc:subject>日常&amp;雑記</dc:subject>\r\n"
                      "<link rel=\"alternate\" type=\"text/html\" href=\"" + a + "\" title=\"A &amp; B &lt;i&gt;\"/>\r\n"
                      "<id>" + a + "</id><modified>2005-05-15T09:05:03+09:00</modified>"
                      "<issued>2005-06-02T10:20:30+09:00</issued>"
                      "<summary mode=\"escaped\" type=\"text/html\">" + summary + "</summary>\r\n"
                      "<content mode=\"escaped\" type=\"text/html\" xml:lang=\"ja\">&lt;b&gt;太字&lt;/b&gt;\r\n"
                      "\"引用\" &amp; 続き</content>\r\n</entry>\r\n</feed>").toStdString());
}

// Save times in a zone with summer time: one the zone skips moves forward by
// the gap, one it repeats is its first occurrence; every date is whole.
TEST_F(FeedWriterTest, DatesAreWholeInZonesWithSummerTime) {
    // Each case gives a zone, a local save time, and the expected W3C stamp and mail date. In
    // Berlin 02:30 on 29 March does not exist and becomes 03:30 +02:00. On 25 October 02:30
    // happens twice, and the first one, +02:00, is used. Later, 03:30 is +01:00. New York does the
    // same on 8 March and 1 November, and Tokyo has no change.
    const struct {
        const char* zone;
        const char* saved;
        const char* stamp;
        const char* mail;
    } cases[] = {
        {"Europe/Berlin", "2026/03/29 02:30:00", "2026-03-29T03:30:00+02:00", "Sun, 29 Mar 2026 03:30:00 +0200"},
        {"Europe/Berlin", "2026/10/25 02:30:00", "2026-10-25T02:30:00+02:00", "Sun, 25 Oct 2026 02:30:00 +0200"},
        {"Europe/Berlin", "2026/10/25 03:30:00", "2026-10-25T03:30:00+01:00", "Sun, 25 Oct 2026 03:30:00 +0100"},
        {"Europe/Berlin", "2026/07/01 12:00:00", "2026-07-01T12:00:00+02:00", "Wed, 1 Jul 2026 12:00:00 +0200"},
        {"America/New_York", "2026/03/08 02:30:00", "2026-03-08T03:30:00-04:00", "Sun, 8 Mar 2026 03:30:00 -0400"},
        {"America/New_York", "2026/11/01 01:30:00", "2026-11-01T01:30:00-04:00", "Sun, 1 Nov 2026 01:30:00 -0400"},
        {"America/New_York", "2026/01/15 23:59:59", "2026-01-15T23:59:59-05:00", "Thu, 15 Jan 2026 23:59:59 -0500"},
        {"Asia/Tokyo", "2026/03/29 02:30:00", "2026-03-29T02:30:00+09:00", "Sun, 29 Mar 2026 02:30:00 +0900"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.saved);
        ZoneTime zone(c.zone);
        // The table is emptied on each pass, so the feeds hold only this case's entry and each
        // list below has exactly one value.
        Database(db).exec(QStringLiteral("DELETE FROM Contents"));
        // The day is the first ten characters of the save time, for example "2026/03/29".
        const QByteArray day = QByteArray(c.saved).left(10);
        add({day.constData(), 1, QStringLiteral("t"), QStringLiteral("b"), c.saved});
        clsRSSreader writer(context);
        ASSERT_TRUE(writer.Initialize(rssIni));
        writer.SetFilePath(page);
        writer.MakeRSS();
        // Comparing the whole list, not just its first value, also catches an extra item.
        EXPECT_EQ(texts(feed("_RSS100.xml"), "item", "dc:date"), QStringList{c.stamp});
        EXPECT_EQ(texts(feed("_ATOM.xml"), "entry", "modified"), QStringList{c.stamp});
        EXPECT_EQ(texts(feed("_RSS200.xml"), "item", "pubDate"), QStringList{c.mail});
    }
}

// RSS 0.91, RSS 1.0 and Atom cut summaries to 250 UTF-16 units; RSS 2.0 keeps the whole text.
TEST_F(FeedWriterTest, SummariesAreCutOutsideRss2AndStayWellFormed) {
    // Exactly 250 characters, so the cut leaves it as it is.
    const QString exact = QString(250, QLatin1Char('x'));
    // 251 characters; the cut drops the final 'Z'.
    const QString longer = QString(250, QLatin1Char('y')) + QLatin1Char('Z');
    // A pair that the cut would split is dropped whole; control characters
    // that XML cannot hold are dropped from every text.
    const QString pair = QString(249, QLatin1Char('p')) + QString::fromUtf8("😀") + QStringLiteral("q");
    add({"2005/05/03", 1, QStringLiteral("ctl\x01title"), exact, "2005/05/03 01:02:03"});
    add({"2005/05/02", 1, QStringLiteral("t2"), longer, "2005/05/02 01:02:03"});
    add({"2005/05/01", 1, QStringLiteral("t3"), pair, ""});
    ASSERT_TRUE(Feeds::writePageFeeds(page, rssIni, context).on);

    for (const char* suffix : {"_RSS091.xml", "_RSS100.xml"}) {
        EXPECT_EQ(texts(feed(suffix), "item", "description"),
                  (QStringList{exact, longer.left(250), pair.left(249)})) << suffix;
    }
    EXPECT_EQ(texts(feed("_ATOM.xml"), "entry", "summary"), (QStringList{exact, longer.left(250), pair.left(249)}));
    // RSS 2.0 descriptions are uncut, even the one with the whole emoji and the 'q'.
    EXPECT_EQ(texts(feed("_RSS200.xml"), "item", "description"), (QStringList{exact, longer, pair}));
    EXPECT_EQ(texts(feed("_RSS200.xml"), "item", "title").value(0), QStringLiteral("ctltitle"));
    // No save time (a clipboard import): the start of its day.
    EXPECT_EQ(texts(feed("_RSS100.xml"), "item", "dc:date").value(2), QStringLiteral("2005-05-01T00:00:00+09:00"));
    // An empty save time gives midnight of the entry's day, here a Sunday.
    EXPECT_EQ(texts(feed("_RSS200.xml"), "item", "pubDate").value(2), QStringLiteral("Sun, 1 May 2005 00:00:00 +0900"));
}

// With only a private entry the feeds are still on and all four files are written. They have
// channel elements but no items.
TEST_F(FeedWriterTest, NoPublicEntryStillWritesEmptyChannels) {
    add({"2005/05/01", 1, QStringLiteral("private"), QStringLiteral("x"), "", true});
    const Feeds::PageFeeds feeds = Feeds::writePageFeeds(page, rssIni, context);
    ASSERT_TRUE(feeds.on);
    EXPECT_EQ(feeds.uploadLines.size(), 4);
    for (const char* suffix : {"_RSS091.xml", "_RSS100.xml", "_RSS200.xml"}) {
        EXPECT_EQ(texts(feed(suffix), "channel", "title").size(), 1) << suffix;
        EXPECT_TRUE(texts(feed(suffix), "item", "title").isEmpty()) << suffix;
    }
    EXPECT_TRUE(texts(feed("_ATOM.xml"), "entry", "id").isEmpty());
    // With no entries, Atom's feed id is still the page address.
    EXPECT_EQ(texts(feed("_ATOM.xml"), "feed", "id"), QStringList{QStringLiteral("http://example.jp/diary/index.htm")});
}

TEST_F(FeedWriterTest, MissingFeedRulesConvertWithTheDefaults) {
    // This test writes nothing to this rules path, unlike the bad.ini written just after.
    context.converterIniFile = dir.file(QStringLiteral("HTML2TXT_RSS.ini"));
    add({"2005/05/01", 1, QStringLiteral("t"), QStringLiteral("<p>a<br>b</p><a href=\"x.htm\">c</a>"), ""});
    ASSERT_TRUE(Feeds::writePageFeeds(page, rssIni, context).on);
    // The default rules drop <p> and <br> with no text in their place, and put "[リンク:x.htm]"
    // before the link's text: "<p>a<br>b</p><a href=\"x.htm\">c</a>" becomes "ab[リンク:x.htm]c".
    EXPECT_EQ(texts(feed("_RSS091.xml"), "item", "description"), QStringList{QStringLiteral("ab[リンク:x.htm]c")});

    // Rules that cannot be read (a number out of range) fall back the same way.
    context.converterIniFile = dir.writeText(QStringLiteral("bad.ini"), QStringLiteral("[HR]\nNUM=99999\n"));
    // Rules with NUM=99999 in [HR] must give the same output as the defaults above.
    ASSERT_TRUE(Feeds::writePageFeeds(page, rssIni, context).on);
    EXPECT_EQ(texts(feed("_RSS091.xml"), "item", "description"), QStringList{QStringLiteral("ab[リンク:x.htm]c")});
}

// Half of a surrogate pair (half an emoji pasted into a title, a summary cut
// by another program) is U+FFFD in every feed, as on the pages: XML cannot
// hold the half, and dropped it was text the reader never saw.
TEST(FeedDocuments, HalvesOfPairsAreReplacementCharacters) {
    // The build time is passed straight to the document functions, with no fixture involved.
    const QDateTime now(QDate(2005, 6, 2), QTime(10, 20, 30));
    for (const BrokenPair& c : brokenPairs()) {
        SCOPED_TRACE(c.what);
        // The broken text is placed in three channel fields. They are checked below as the channel
        // title, the channel description and the Atom author name.
        FeedChannel channel{c.text, QStringLiteral("http://example.jp/"), QStringLiteral("http://example.jp/d.htm"),
                            c.text, QStringLiteral("me@example.jp"), QString(), c.text};
        FeedItem item;
        item.day = QStringLiteral("2005/05/15");
        item.title = item.contents = item.genre = item.summary = c.text;
        item.published = now;
        item.address = QStringLiteral("http://example.jp/d.htm#2005/05/15_1");
        const QList<FeedItem> items{item};
        // RSS 1.0 takes no time. RSS 0.91 takes the build time, and RSS 2.0 and Atom take it along
        // with a version text.
        const QByteArray rss[] = {FeedText::ToUTF8Bytes(FeedDocuments::rss091(channel, items, now)),
                                  FeedText::ToUTF8Bytes(FeedDocuments::rss100(channel, items)),
                                  FeedText::ToUTF8Bytes(FeedDocuments::rss200(channel, items, now, QStringLiteral("1")))};
        for (const QByteArray& doc : rss) {
            EXPECT_EQ(texts(doc, "channel", "title"), QStringList{c.kept});
            EXPECT_EQ(texts(doc, "channel", "description"), QStringList{c.kept});
            EXPECT_EQ(texts(doc, "item", "title"), QStringList{c.kept});
            EXPECT_EQ(texts(doc, "item", "description"), QStringList{c.kept});
        }
        // Only RSS 2.0 writes the genre, as category.
        EXPECT_EQ(texts(rss[2], "item", "category"), QStringList{c.kept});
        const QByteArray atom = FeedText::ToUTF8Bytes(FeedDocuments::atom03(channel, items, now, QStringLiteral("1")));
        EXPECT_EQ(texts(atom, "feed", "title"), QStringList{c.kept});
        EXPECT_EQ(texts(atom, "author", "name"), QStringList{c.kept});
        // Atom's escaped content must also hold the replacement character, not the half.
        for (const char* part : {"title", "dc:subject", "summary", "content"})
            EXPECT_EQ(texts(atom, "entry", QLatin1String(part)), QStringList{c.kept}) << part;
    }
}

// A feed is made once with its time marked, and each time's feed is that
// made with the time's text in the marks' places: it must be the feed made
// at that time byte for byte, whatever the channel and the items hold (every
// printable ASCII character, kana, kanji, full-width forms, emoji, halves of
// pairs, control characters, the mark itself) and at times on both sides of
// a change of summer time.
TEST(FeedDocuments, AFeedMadeOnceWithItsTimeMarkedIsTheFeedOfEveryTime) {
    QString ascii;
    // Every printable ASCII character, 0x20 through 0x7e.
    for (char16_t c = 0x20; c < 0x7f; ++c) ascii += QChar(c);
    // Surrogates used alone or in the wrong order: a high, 'x', then a low, two lows, then a high.
    // None of these makes a valid pair.
    const QChar high(0xD83C), low(0xDF63);
    const QStringList texts = {
        ascii,
        QStringLiteral("ひらがなカタカナ漢字〜¥−ＡＢＣ１２３ｱｲｳ"),
        QStringLiteral("🍣😀𠮷") + high + QStringLiteral("x") + low + low + high,
        QString(QLatin1Char(FeedDocuments::kTimeMark)) + QStringLiteral("\t\r\n\x02\x1f") + QChar(0xFFFE) + QChar(0xFFFF),
        QString(),
        QStringLiteral("\"<&>\\'") + QString(300, QChar(0x3042)),
    };
    const qsizetype n = texts.size();
    const ZoneTime zone("Europe/Berlin");
    // Berlin times: one second before the spring change, just after it, inside the repeated autumn
    // hour, and a winter date.
    const QDateTime times[] = {QDateTime(QDate(2024, 3, 31), QTime(1, 59, 59)),
                               QDateTime(QDate(2024, 3, 31), QTime(3, 0, 0)),
                               QDateTime(QDate(2024, 10, 27), QTime(2, 30, 0)),
                               QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))};
    // Each k rotates the texts, so over the six passes every text lands in every channel field,
    // item field and the version.
    for (qsizetype k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        FeedChannel channel{texts[k], texts[(k + 1) % n], texts[(k + 2) % n], texts[(k + 3) % n],
                            texts[(k + 4) % n], texts[(k + 5) % n], texts[k]};
        QList<FeedItem> items;
        for (qsizetype i = 0; i < n; ++i) {
            FeedItem item;
            // Days 2024/03/01 to 06, zero-padded to two digits.
            item.day = QStringLiteral("2024/03/%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            item.number = i + 1;
            item.title = texts[(k + i) % n];
            item.contents = texts[(k + i + 1) % n];
            item.genre = texts[(k + i + 2) % n];
            item.summary = texts[(k + i + 3) % n];
            // The four times are used in turn; items 5 and 6 reuse the first two.
            item.published = times[i % qsizetype(std::size(times))];
            // A text is added to each address, so marks and broken characters also reach links and
            // ids.
            item.address = QStringLiteral("http://example.jp/d.htm#") + item.day + texts[(k + i + 4) % n];
            items << item;
        }
        // This one-character string takes the place of the build time in the marked documents.
        const QString mark(QLatin1Char(FeedDocuments::kTimeMark));
        const QString version = texts[(k + 1) % n];
        const QByteArray rss091 = FeedText::ToUTF8Bytes(FeedDocuments::rss091(channel, items, mark));
        const QByteArray rss200 = FeedText::ToUTF8Bytes(FeedDocuments::rss200(channel, items, mark, version));
        const QByteArray atom03 = FeedText::ToUTF8Bytes(FeedDocuments::atom03(channel, items, mark, version));
        for (const QDateTime& at : times) {
            SCOPED_TRACE(at.toString(Qt::ISODate).toStdString());
            // Putting a time's text in the marks' places must give exactly the bytes made at that
            // time. RSS 0.91 and 2.0 use the mail date, and Atom uses the W3C stamp.
            EXPECT_EQ(FeedDocuments::atTime(rss091, FeedText::mailDate(at)),
                      FeedText::ToUTF8Bytes(FeedDocuments::rss091(channel, items, at)));
            EXPECT_EQ(FeedDocuments::atTime(rss200, FeedText::mailDate(at)),
                      FeedText::ToUTF8Bytes(FeedDocuments::rss200(channel, items, at, version)));
            EXPECT_EQ(FeedDocuments::atTime(atom03, FeedText::stamp(at)),
                      FeedText::ToUTF8Bytes(FeedDocuments::atom03(channel, items, at, version)));
        }
    }
}
