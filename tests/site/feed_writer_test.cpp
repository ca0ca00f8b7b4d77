// Which entries the feeds hold and the pages their items lead to, and when
// the feed files are written, kept or left alone.
#include "tests/site/feed_writer_fixture.h"

// An item leads to its entry's anchor on the month page by the number as
// the sqlite3 shell stored it: cut to an int, 4294967297 led to the entry
// numbered 1.
TEST_F(FeedWriterTest, ItemsOfNumbersPastAnIntLeadToTheirOwnEntries) {
    sqliteShell(db, QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, PublishTime) VALUES "
                                   "('2005/05/15', 1, 'one', 'b', '2005/05/15 09:00:00'), "
                                   "('2005/05/15', 4294967297, 'big', 'b', '2005/05/15 10:00:00'), "
                                   "('2005/05/15', 2147483648, 'past', 'b', '2005/05/15 11:00:00')"));
    ASSERT_TRUE(Feeds::writePageFeeds(page, rssIni, context).on);
    const QString at = QStringLiteral("http://example.jp/diary/index.htm#2005/05/15_");
    EXPECT_EQ(texts(feed("_RSS200.xml"), "item", "guid"),
              QStringList({at + QStringLiteral("4294967297"), at + QStringLiteral("2147483648"), at + QStringLiteral("1")}));
}

// A day that another client stored in a form no month holds ("2005/6/1",
// which sorts after every "2005/0.." day, or no date at all), one that names
// no day of its month or no month ("2005/06/ab", "2005/13/01"), or one stored
// as bytes: no page shows it, and it is not taken for the newest month: the
// feeds keep the entries of the newest month shown.
TEST_F(FeedWriterTest, ADayOfAnotherFormDoesNotEmptyTheFeeds) {
    add({"2005/05/14", 1, QStringLiteral("a"), QStringLiteral("b"), "2005/05/14 10:00:00"});
    add({"2005/05/15", 1, QStringLiteral("c"), QStringLiteral("d"), "2005/05/15 10:00:00"});
    for (const QVariant& odd : {QVariant(QStringLiteral("2005/6/1")), QVariant(QStringLiteral("x")),
                                QVariant(QStringLiteral("2005/06/ab")), QVariant(QStringLiteral("2005/13/01")),
                                QVariant(QByteArray("2005/06/01"))}) {
        SCOPED_TRACE(odd.toString().toStdString());
        Database(db).exec(QStringLiteral("DELETE FROM Contents WHERE Title = 'odd'"));
        Database(db).exec(QStringLiteral("INSERT INTO Contents (Day, Title, Contents) VALUES (?, 'odd', 'e')"), {odd});
        ASSERT_TRUE(Feeds::writePageFeeds(page, rssIni, context).on);
        const QStringList expected{QStringLiteral("http://example.jp/diary/index.htm#2005/05/15_1"),
                                   QStringLiteral("http://example.jp/diary/index.htm#2005/05/14_1")};
        EXPECT_EQ(texts(feed("_RSS091.xml"), "item", "link"), expected);
        EXPECT_EQ(texts(feed("_ATOM.xml"), "entry", "id"), expected);
    }
}

TEST_F(FeedWriterTest, UnusableSettingsLeaveTheOldFeedsAlone) {
    add({"2005/05/01", 1, QStringLiteral("t"), QStringLiteral("b"), ""});
    dir.write(QStringLiteral("site/index_RSS091.xml"), "old");
    for (const char* ini : {"[GENERAL]\nRSSOn=0\n[Setting]\nRaravURL=http://x/i.htm\n",
                            "[GENERAL]\nRSSOn=1\n[Setting]\nTitle=t\nRaravURL=\n"}) {
        const QString path = dir.writeText(QStringLiteral("off.ini"), QString::fromUtf8(ini));
        const Feeds::PageFeeds feeds = Feeds::writePageFeeds(page, path, context);
        EXPECT_FALSE(feeds.on) << ini;
        EXPECT_TRUE(feeds.uploadLines.isEmpty());
        EXPECT_TRUE(feeds.headLinks().isEmpty());
        EXPECT_EQ(dir.read(QStringLiteral("site/index_RSS091.xml")), QByteArray("old"));
        EXPECT_FALSE(Files::exists(dir.file(QStringLiteral("site/index_ATOM.xml"))));
    }
    clsRSSreader writer(context);
    EXPECT_FALSE(writer.Initialize(QString()));
    EXPECT_FALSE(writer.Initialize(dir.file(QStringLiteral("none.ini"))));

    // Without Title and Description the channel has the defaults.
    const QString bare = dir.writeText(QStringLiteral("bare.ini"), QStringLiteral("[GENERAL]\nRSSOn=1\n[Setting]\nRaravURL=http://x/i.htm\n"));
    const Feeds::PageFeeds feeds = Feeds::writePageFeeds(page, bare, context);
    ASSERT_TRUE(feeds.on);
    EXPECT_EQ(texts(feed("_RSS200.xml"), "channel", "title"), QStringList{QStringLiteral("日記")});
    EXPECT_EQ(texts(feed("_RSS200.xml"), "channel", "description"), QStringList{QStringLiteral("日記です。")});
    EXPECT_EQ(feeds.headLinks().value(3),
              QStringLiteral("<link rel=\"alternate\" type=\"application/atom+xml\" title=\"Atom0.3\" href=\"http://x/i_ATOM.xml\" />"));
    EXPECT_EQ(feeds.footLinks(),
              QStringLiteral("<p align=center><a href=\"http://x/i_RSS091.xml\">RSS0.91</a> | <a href=\"http://x/i_RSS100.xml\">"
                             "RSS1.0</a> | <a href=\"http://x/i_RSS200.xml\">RSS2.0</a> | <a href=\"http://x/i_ATOM.xml\">ATOM</a></p>"));
}

TEST_F(FeedWriterTest, MissingFolderOrDatabaseReachesTheCaller) {
    clsRSSreader writer(context);
    ASSERT_TRUE(writer.Initialize(rssIni));
    writer.SetFilePath(dir.file(QStringLiteral("nowhere/index.htm")));
    try {
        writer.MakeRSS();
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, ErrorNumber::PathNotFound);
    }
    clsRSSreader noDatabase({dir.file(QStringLiteral("none.mdb")), frameIni, context.converterIniFile});
    ASSERT_TRUE(noDatabase.Initialize(rssIni));
    noDatabase.SetFilePath(page);
    EXPECT_THROW(noDatabase.MakeRSS(), RuntimeError);
}

TEST_F(FeedWriterTest, DividedPagesGiveTheItemsTheirPages) {
    for (int d = 1; d <= 9; ++d) add({QStringLiteral("2005/05/%1").arg(d, 2, 10, QLatin1Char('0')).toUtf8().constData(), 1,
                                      QStringLiteral("t"), QStringLiteral("b"), ""});
    dir.writeText(QStringLiteral("Frame.ini"), QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=7\nRaravOnTop=1\n[Frame]\nFrameOn=1\n"));
    ASSERT_TRUE(Feeds::writePageFeeds(page, rssIni, context).on);
    const QStringList links = texts(feed("_RSS100.xml"), "item", "link");
    ASSERT_EQ(links.size(), 9);
    EXPECT_EQ(links[0], QStringLiteral("http://example.jp/diary/index_D.htm#2005/05/09_1"));
    EXPECT_EQ(links[6], QStringLiteral("http://example.jp/diary/index_D.htm#2005/05/03_1"));
    EXPECT_EQ(links[7], QStringLiteral("http://example.jp/diary/index_D_01.htm#2005/05/02_1"));
}

// Two days another client stored alike ("2005/05/04" and "2005/05/+4") are
// one day of the month, on the page named after the first of them: the item
// of the second linked a page named after it that is never written.
TEST_F(FeedWriterTest, DaysStoredAlikeLinkThePageTheyShare) {
    for (const char* day : {"2005/05/10", "2005/05/04", "2005/05/+4", "2005/05/01"})
        add({day, 1, QStringLiteral("t"), QStringLiteral("b"), ""});
    dir.writeText(QStringLiteral("Frame.ini"),
                  QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=1\nRaravOnTop=1\nUseFileName2Day=1\n"));
    ASSERT_TRUE(Feeds::writePageFeeds(page, rssIni, context).on);
    EXPECT_EQ(texts(feed("_RSS100.xml"), "item", "link"),
              (QStringList{"http://example.jp/diary/index.htm#2005/05/10_1",
                           "http://example.jp/diary/2005_05_04.htm#2005/05/04_1",
                           "http://example.jp/diary/2005_05_04.htm#2005/05/+4_1",
                           "http://example.jp/diary/2005_05_01.htm#2005/05/01_1"}));
}

// The ten items are the newest as the month's page shows them, in its order,
// and each leads to the page that holds it: cut by the order of the stored
// text, "2005/05/4" (above the 31st) and a day the pages leave off
// ("2005/05/ab") took places of the ten from the newest entries, and the 4th
// was mapped to the top page, which does not hold it.
TEST_F(FeedWriterTest, TheNewestItemsAreTheNewestDaysShown) {
    for (int d = 21; d <= 31; ++d)
        add({QStringLiteral("2005/05/%1").arg(d).toUtf8().constData(), 1, QStringLiteral("t"), QStringLiteral("b"), ""});
    for (const char* day : {"2005/05/4", "2005/05/ab", "2005/05/+9"})
        add({day, 1, QStringLiteral("t"), QStringLiteral("b"), ""});
    dir.writeText(QStringLiteral("Frame.ini"), QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=11\nRaravOnTop=1\n"));
    ASSERT_TRUE(Feeds::writePageFeeds(page, rssIni, context).on);
    QStringList expected;
    for (int d = 31; d >= 22; --d) expected << QStringLiteral("http://example.jp/diary/index.htm#2005/05/%1_1").arg(d);
    EXPECT_EQ(texts(feed("_RSS100.xml"), "item", "link"), expected);

    Database(db).exec(QStringLiteral("DELETE FROM Contents WHERE Day GLOB '2005/05/2[2-9]' OR Day GLOB '2005/05/3?'"));
    dir.writeText(QStringLiteral("Frame.ini"), QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=1\nRaravOnTop=1\n"));
    ASSERT_TRUE(Feeds::writePageFeeds(page, rssIni, context).on);
    EXPECT_EQ(texts(feed("_RSS100.xml"), "item", "link"),
              (QStringList{"http://example.jp/diary/index.htm#2005/05/21_1",
                           "http://example.jp/diary/index_01.htm#2005/05/+9_1",
                           "http://example.jp/diary/index_02.htm#2005/05/4_1"}));
}

// A day another client stored past any month's end ("2005/05/99") or with a
// sign ("2005/05/-1") has no place in the table of the month's pages: the
// table was written outside itself. It is on no page and takes no place:
// its item is left out, as the pages leave it, and the other days keep the
// pages the month's pages give them.
TEST_F(FeedWriterTest, ADayOutsideTheMonthHasNoPage) {
    for (const char* day : {"2005/05/99", "2005/05/20", "2005/05/-1", "2005/05/10"})
        add({day, 1, QStringLiteral("t"), QStringLiteral("b"), ""});
    dir.writeText(QStringLiteral("Frame.ini"), QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=1\nRaravOnTop=1\n"));
    ASSERT_TRUE(Feeds::writePageFeeds(page, rssIni, context).on);
    EXPECT_EQ(texts(feed("_RSS100.xml"), "item", "link"),
              (QStringList{"http://example.jp/diary/index.htm#2005/05/20_1",
                           "http://example.jp/diary/index_01.htm#2005/05/10_1"}));
    const DayPageMap map = buildDayPageMap({"2005/05/99", "2005/05/20", "2005/05/-1", "2005/05/10", "2005/05/00"}, 1, true);
    EXPECT_EQ(map[20], 0);
    EXPECT_EQ(map[10], 1);
    EXPECT_EQ(map.lastPage, 1);
    for (int d = 1; d <= 31; ++d) {
        if (d == 20 || d == 10) continue;
        EXPECT_EQ(map[d], -1) << d;
    }
}

// A feed whose content is as it was keeps the time it was written, which
// tells readers when its content last changed, and is not written again;
// any change (an entry, the program's version, a hand's edit of the time)
// writes it anew with the time of now. Entries of every printable ASCII
// character, kana, kanji, full-width forms and an emoji; in a zone with
// summer time too, written in the hour its clocks go back.
TEST_F(FeedWriterTest, AFeedWhoseContentIsAsItWasKeepsTheTimeItWasWritten) {
    QString ascii;
    for (char16_t c = 0x20; c < 0x7f; ++c) ascii += QChar(c);
    const QString texts[] = {ascii, QStringLiteral("ひらがなカタカナ漢字ＡＢＣ１２３〜¥−🍣\\\"<&")};
    for (int i = 0; i < 2; ++i)
        add({i ? "2005/05/11" : "2005/05/10", 1, texts[i], texts[1 - i], "2005/05/10 09:05:03", false, "雑記"});
    const auto bytesOf = [](const QString& path) {
        QByteArray bytes;
        EXPECT_TRUE(Files::readFile(path, bytes)) << path.toStdString();
        return bytes;
    };
    const QStringList all = {page.chopped(4) + "_RSS091.xml", page.chopped(4) + "_RSS100.xml",
                             page.chopped(4) + "_RSS200.xml", page.chopped(4) + "_ATOM.xml"};
    for (const char* zone : {"Asia/Tokyo", "Europe/Berlin"}) {
        SCOPED_TRACE(zone);
        japan.to(zone);
        tzset();
        const QDateTime first = QDateTime(QDate(2026, 10, 25), QTime(1, 30), QTimeZone::utc()).toLocalTime();
        for (const QString& f : all) QFile::remove(f);
        clsRSSreader writer(context);
        ASSERT_TRUE(writer.Initialize(rssIni));
        writer.SetFilePath(page);
        writer.ReadEntries();
        writer.WriteFeeds(first, QStringLiteral("1.0.0"));
        QMap<QString, QByteArray> written;
        for (const QString& f : all) written[f] = bytesOf(f);

        EXPECT_EQ(writer.WriteFeeds(first.addSecs(3600), QStringLiteral("1.0.0"), Files::Sync::None), all);
        for (const QString& f : all) EXPECT_EQ(bytesOf(f), written[f]) << f.toStdString();

        const QDateTime later = first.addDays(1);
        // RSS 0.91 and 1.0 name no version.
        EXPECT_EQ(writer.WriteFeeds(later, QStringLiteral("1.0.1")), all.mid(0, 2));
        EXPECT_TRUE(bytesOf(all[3]).contains(FeedText::stamp(later).toUtf8()));
        EXPECT_TRUE(bytesOf(all[0]).contains(FeedText::mailDate(first).toUtf8()));

        QByteArray edited = bytesOf(all[0]);
        edited.replace(FeedText::mailDate(first).toUtf8(), "Tue, 27 Oct 2026 02:30:00 JST");
        ASSERT_TRUE(Files::writeAtomic(all[0], edited));
        EXPECT_EQ(writer.WriteFeeds(later, QStringLiteral("1.0.1")), all.mid(1, 3));
        EXPECT_TRUE(bytesOf(all[0]).contains(FeedText::mailDate(later).toUtf8()));
        Database(db).exec(QStringLiteral("UPDATE Contents SET Title = Title || '!' WHERE Day = '2005/05/11'"));
        writer.ReadEntries();
        const QDateTime last = later.addSecs(61);
        EXPECT_TRUE(writer.WriteFeeds(last, QStringLiteral("1.0.1")).isEmpty());
        for (const QString& f : {all[0], all[2]})
            EXPECT_TRUE(bytesOf(f).contains(FeedText::mailDate(last).toUtf8())) << f.toStdString();
        EXPECT_TRUE(bytesOf(all[3]).contains(FeedText::stamp(last).toUtf8()));
    }
}

// The time a feed carries is kept only while it can be true: one past now
// (written while the clock ran ahead, put right since) or before its newest
// item was saved would stay in the feed for as long as the diary does not
// change, and is written anew with the time of now.
TEST_F(FeedWriterTest, AFeedTimeThatCannotBeTrueIsWrittenAnew) {
    add({"2005/05/10", 1, QStringLiteral("題〜🍣"), QStringLiteral("本文"), "2005/05/10 09:05:03"});
    for (const char* zone : {"Asia/Tokyo", "Europe/Berlin"}) {
        SCOPED_TRACE(zone);
        japan.to(zone);
        tzset();
        const QDateTime saved = Dates::localTime(QDate(2005, 5, 10), QTime(9, 5, 3));
        const QDateTime now = saved.addDays(23);
        clsRSSreader writer(context);
        ASSERT_TRUE(writer.Initialize(rssIni));
        writer.SetFilePath(page);
        writer.ReadEntries();
        for (const QDateTime& carried : {now.addYears(1), saved.addSecs(-1)}) {
            SCOPED_TRACE(carried.toString(Qt::ISODate).toStdString());
            writer.WriteFeeds(carried, QStringLiteral("1.0.0"));
            // RSS 1.0 carries no time.
            EXPECT_EQ(writer.WriteFeeds(now, QStringLiteral("1.0.0")), QStringList{page.chopped(4) + "_RSS100.xml"});
            for (const char* f : {"_RSS091.xml", "_RSS200.xml"})
                EXPECT_TRUE(feed(f).contains(FeedText::mailDate(now).toUtf8())) << f;
            EXPECT_TRUE(feed("_ATOM.xml").contains(FeedText::stamp(now).toUtf8()));
        }
        // The moment the item was saved and now itself are both true.
        for (const QDateTime& carried : {saved, now}) {
            writer.WriteFeeds(carried, QStringLiteral("1.0.0"));
            EXPECT_EQ(writer.WriteFeeds(now, QStringLiteral("1.0.0")).size(), 4);
        }
    }
}
