#include "tests/site/month_page_fixture.h"
#include "site/month_entries.h"
#include "tests/support/sqlite_shell.h"
#include "tests/support/time_zone.h"

#include <QFile>

#include <string_view>

TEST_F(DividedMonth, ByThreeDaysWithNewestOnTop) {
    frame(QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=3\nRaravOnTop=1\n"));
    make(QStringLiteral("200503.htm"));
    EXPECT_EQ(moveBlock(QStringLiteral("200503.htm")),
              L({"<div align=Left style=margin-left:10pt>", "<A HREF=\"./200503_01.htm\">Next</A>", "</DIV>"}));
    EXPECT_EQ(moveBlock(QStringLiteral("200503_01.htm")),
              L({"<div align=Left style=margin-left:10pt>", "<A HREF=\"./200503.htm\">Previous</A>", "|",
                 "<A HREF=\"./200503.htm\">Top</A>", "</DIV>"}));
    const QStringList top = linesOf(site + QStringLiteral("200503.htm"));
    EXPECT_TRUE(top.contains(QStringLiteral("<a href=\"./200503_01.htm#2005/03/15_1\">2005/03/15</a>　[日記]　題<br>")));
    EXPECT_TRUE(top.contains(QStringLiteral("<a href=\"#2005/03/20_1\">2005/03/20</a>　[日記]　題<br>")));
    const QStringList page1 = linesOf(site + QStringLiteral("200503_01.htm"));
    EXPECT_EQ(page1.count(QStringLiteral("<A Name=\"2005/03/30\"></A>")), 1);
    EXPECT_FALSE(page1.join(QString()).contains(QStringLiteral("2005/03/30_1")));
    EXPECT_TRUE(page1.contains(QStringLiteral("<DIV ALIGN=\"RIGHT\"><A HREF=\"#TOP\">top</A></DIV>")));
    EXPECT_EQ(page1.mid(0, 3), L({"<HTML lang=\"ja\"><HEAD>",
                                  "<meta http-equiv=Content-Type content=\"text/html; charset=shift_jis\">",
                                  "<meta name=Generator content=\"Quillby\">"}));
    EXPECT_EQ(page1.last(), QStringLiteral("</BODY></HTML>"));
    EXPECT_FALSE(Files::exists(site + QStringLiteral("200503_02.htm")));
    EXPECT_EQ(upload(), L({"T/site,200503.htm", "T/site,200503_01.htm"}));
}

TEST_F(DividedMonth, ByThreeDaysWithTopPageEmpty) {
    frame(QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=3\nRaravOnTop=0\nTopLink=TopPage\n"));
    make(QStringLiteral("200503.htm"));
    const QStringList top = linesOf(site + QStringLiteral("200503.htm"));
    EXPECT_FALSE(top.contains(QStringLiteral("<HR>")));
    EXPECT_FALSE(top.join(QString()).contains(QStringLiteral("<A Name=")));
    EXPECT_TRUE(linesOf(site + QStringLiteral("200503_02.htm"))
                    .contains(QStringLiteral("<DIV ALIGN=\"RIGHT\"><A HREF=\"./200503.htm#TOP\">top of month</A></DIV>")));
    EXPECT_EQ(moveBlock(QStringLiteral("200503_02.htm")),
              L({"<div align=Left style=margin-left:10pt>", "<A HREF=\"./200503_01.htm\">Previous</A>", "|",
                 "<A HREF=\"./200503.htm\">Top</A>", "</DIV>"}));
    EXPECT_EQ(upload(), L({"T/site,200503.htm", "T/site,200503_01.htm", "T/site,200503_02.htm"}));
}

TEST_F(DividedMonth, NamedByDayKeepsTheNewestDayOnTop) {
    frame(QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=1\nRaravOnTop=1\nUseFileName2Day=1\n"));
    make(QStringLiteral("index.htm"));
    EXPECT_FALSE(Files::exists(site + QStringLiteral("2005_03_30.htm")));
    EXPECT_TRUE(linesOf(site + QStringLiteral("index.htm"))
                    .contains(QStringLiteral("<a href=\"./2005_03_28.htm#2005/03/28_1\">2005/03/28</a>　[日記]　題<br>")));
    EXPECT_EQ(moveBlock(QStringLiteral("2005_03_15.htm")),
              L({"<div align=Left style=margin-left:10pt>", "<A HREF=\"./2005_03_20.htm\">Previous</A>", "|",
                 "<A HREF=\"./2005_03_03.htm\">Next</A>", "</DIV>"}));
    EXPECT_EQ(upload(), L({"T/site,index.htm", "T/site,2005_03_28.htm", "T/site,2005_03_20.htm",
                           "T/site,2005_03_15.htm", "T/site,2005_03_03.htm", "T/site,2005_03_01.htm"}));
}

// A top page whose name holds "#", "%" or markup characters keeps every link
// to its pages whole: the links to "d#1.htm" led to "d".
TEST_F(DividedMonth, PagesNamedWithAddressCharactersAreLinkedWhole) {
    frame(QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=3\nRaravOnTop=1\nTopLink=TopPage\n"));
    make(QStringLiteral("d#1.htm"));
    EXPECT_TRUE(linesOf(site + QStringLiteral("d#1.htm"))
                    .contains(QStringLiteral("<a href=\"./d%231_01.htm#2005/03/15_1\">2005/03/15</a>　[日記]　題<br>")));
    EXPECT_EQ(moveBlock(QStringLiteral("d#1_01.htm")),
              L({"<div align=Left style=margin-left:10pt>", "<A HREF=\"./d%231.htm\">Previous</A>", "|",
                 "<A HREF=\"./d%231.htm\">Top</A>", "</DIV>"}));
    EXPECT_TRUE(linesOf(site + QStringLiteral("d#1_01.htm"))
                    .contains(QStringLiteral("<DIV ALIGN=\"RIGHT\"><A HREF=\"./d%231.htm#TOP\">top of month</A></DIV>")));

    frame(QStringLiteral("[Frame]\nFrameOn=1\n[Divide]\nRaravDivide=0\n"));
    make(QStringLiteral("a&b 100%.htm"));
    const QStringList frames = linesOf(site + QStringLiteral("a&b 100%.htm"));
    EXPECT_TRUE(frames.contains(QStringLiteral("<FRAME SRC=\"./a&amp;b 100%25_D.htm\" Name=\"RARAV\">")))
        << frames.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(frames.join(QString()).contains(QStringLiteral("<FRAME SRC=\"./a&amp;b 100%25_C.htm\"")));
}

// Numbers past an int that the sqlite3 shell stored keep their order and
// name their own entries on the month page, its divided pages and its day
// files: cut to an int, 4294967297 took the anchor of the day's first entry,
// 2147483648 a negative one, and the list led to the wrong entry.
TEST_F(MonthPage, NumbersPastAnIntNameTheirOwnEntries) {
    sqliteShell(ctx.databasePath,
                QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES ('2005/03/04', 1, 'one', 'b'), "
                               "('2005/03/04', 4294967297, 'big', 'b'), ('2005/03/04', 2147483648, 'past', 'b'), "
                               "('2005/03/05', 9223372036854775807, 'most', 'b')"));
    const QStringList expected{QStringLiteral("2005/03/05_9223372036854775807"),
                               QStringLiteral("2005/03/04_4294967297"), QStringLiteral("2005/03/04_2147483648"),
                               QStringLiteral("2005/03/04_1")};
    static const QRegularExpression named(QStringLiteral("<A NAME=\"([^\"]+)\">")),
        linked(QStringLiteral("<a href=\"[^\"#]*#([^\"]+)\">2005"));
    const auto captured = [](const QRegularExpression& re, const QString& text) {
        QStringList found;
        for (auto m = re.globalMatch(text); m.hasNext();) found << m.next().captured(1);
        return found;
    };
    for (const char* zone : {"Asia/Tokyo", "America/New_York"}) {
        ScopedTimeZone in(zone);
        for (const char* divide : {"RaravDivide=0", "RaravDivide=1\nRaravTerm=1\nRaravOnTop=0\nUseFileName2Day=1",
                                   "RaravDivide=1\nRaravTerm=1\nRaravOnTop=0\nUseFileName2Day=0"}) {
            SCOPED_TRACE(std::string(zone) + " " + divide);
            frame(QStringLiteral("[Divide]\n") + QString::fromLatin1(divide) + QStringLiteral("\n"));
            make(QStringLiteral("200503.htm"));
            // The pages in the order of the upload list: the top page, then
            // the divided pages or day files, newest first.
            QStringList anchors;
            for (const QString& l : upload())
                anchors << captured(named, linesOf(site + l.section(QLatin1Char(','), 1)).join(QLatin1Char('\n')));
            EXPECT_EQ(anchors, expected);
            EXPECT_EQ(captured(linked, linesOf(site + QStringLiteral("200503.htm")).join(QLatin1Char('\n'))), expected);
        }
    }
}

// Two days another client stored alike ("2005/03/04" and "2005/03/+4", or
// "2005/03/4" before "2005/03/04") are one day of the month: they share its
// place and its page, named after the first of them, wherever they lie. Each
// entry is on one page (the top page's slot held neither before), the save
// completes (a pair below the top stopped it), and every link between the
// pages and every name of the upload list leads to a page written. A day
// that names no day of the month ("2005/03/00", "2005/03/ab") stopped the
// save; it is left off, taking no place.
TEST_F(MonthPage, DayPagesAreListedUnderTheNamesTheyWereWrittenBy) {
    design(QString::fromUtf8(kDesign).replace(QStringLiteral("[Calender]\nUse=0"), QStringLiteral("[Calender]\nUse=1")));
    const char* byDay = "[Divide]\nRaravDivide=1\nRaravTerm=1\nRaravOnTop=1\nUseFileName2Day=1\n";
    const char* byDayBelowTop = "[Divide]\nRaravDivide=1\nRaravTerm=1\nRaravOnTop=0\nUseFileName2Day=1\n";
    const char* numbered = "[Divide]\nRaravDivide=1\nRaravTerm=2\nRaravOnTop=1\n";
    struct Case {
        const char* frame;
        std::vector<const char*> days;  // newest first, as SQLite sorts them
        std::vector<const char*> onTop, listed, leftOff;
    };
    const Case cases[] = {
        {byDay, {"2005/03/04", "2005/03/+4"}, {"2005/03/04", "2005/03/+4"}, {"index.htm"}, {}},
        {byDay, {"2005/03/10", "2005/03/04", "2005/03/+4", "2005/03/01"}, {"2005/03/10"},
         {"index.htm", "2005_03_04.htm", "2005_03_01.htm"}, {}},
        {byDay, {"2005/03/4 ", "2005/03/10", "2005/03/04"}, {"2005/03/10"}, {"index.htm", "2005_03_04.htm"},
         {"2005/03/4 "}},
        {numbered, {"2005/03/10", "2005/03/04", "2005/03/+4", "2005/03/01"}, {"2005/03/10", "2005/03/04", "2005/03/+4"},
         {"index.htm", "index_01.htm"}, {}},
        // "2005/03/4" sorts above the 10th as text, and is shown below it.
        {byDay, {"2005/03/ab", "2005/03/4", "2005/03/32", "2005/03/10", "2005/03/04", "2005/03/00"}, {"2005/03/10"},
         {"index.htm", "2005_03_4.htm"}, {"2005/03/ab", "2005/03/32", "2005/03/00"}},
        {byDayBelowTop, {"2005/03/4", "2005/03/32", "2005/03/10", "2005/03/00"}, {},
         {"index.htm", "2005_03_10.htm", "2005_03_4.htm"}, {"2005/03/32", "2005/03/00"}},
        // A blank, a line break or a tab around the digits made a page named
        // with it, and links to it and to its entries carried it.
        {byDayBelowTop, {"2005/03/4\r\n", "2005/03/4 ", "2005/03/\t5", "2005/03/ 6", "2005/03/10", "2005/03/04"}, {},
         {"index.htm", "2005_03_10.htm", "2005_03_04.htm"}, {"2005/03/4\r\n", "2005/03/4 ", "2005/03/\t5", "2005/03/ 6"}},
    };
    static const QRegularExpression link(QStringLiteral("(?i)href=(?:\"\\./([^\"#]*)|\\./([^\\s>#]*))"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + c.days.front() + " .. " + c.days.back());
        QDir(site).removeRecursively();
        Files::makeFolder(site);
        sql(QStringLiteral("DELETE FROM Contents"));
        for (const char* day : c.days) entry(day, 1, day);
        frame(QString::fromUtf8(c.frame));
        ASSERT_NO_THROW(make(QStringLiteral("index.htm")));
        const QStringList listed = upload();
        QStringList expected;
        for (const char* name : c.listed) expected << QStringLiteral("T/site,") + QString::fromUtf8(name);
        EXPECT_EQ(listed, expected);
        QString all;
        for (const QString& line : listed) {
            const QString name = line.section(',', 1);
            const QString page = linesOf(site + name).join(QLatin1Char('\n'));
            all += page;
            for (auto m = link.globalMatch(page); m.hasNext();) {
                const QRegularExpressionMatch found = m.next();
                QString address = found.captured(1) + found.captured(2);
                const QString to = QUrl::fromPercentEncoding(address.replace(QStringLiteral("&amp;"), QStringLiteral("&")).toUtf8());
                if (to.endsWith(QLatin1String(".htm"))) {
                    EXPECT_TRUE(Files::exists(site + to)) << name.toStdString() << " links " << to.toStdString();
                }
            }
            if (name != QLatin1String("index.htm")) continue;
            for (const char* day : c.days) {
                const bool top = std::find_if(c.onTop.begin(), c.onTop.end(),
                                              [&](const char* d) { return QByteArray(d) == day; }) != c.onTop.end();
                EXPECT_EQ(page.contains(QStringLiteral("<A NAME=\"%1_1\">").arg(QString::fromUtf8(day))), top) << day;
            }
        }
        for (const char* day : c.days) {
            const bool leftOff = std::find_if(c.leftOff.begin(), c.leftOff.end(),
                                              [&](const char* d) { return QByteArray(d) == day; }) != c.leftOff.end();
            EXPECT_EQ(all.count(QStringLiteral("<A NAME=\"%1_1\">").arg(QString::fromUtf8(day))), leftOff ? 0 : 1)
                << day;
        }
    }
}

// A past-log page is never framed, has no feeds and is divided only with
// LogDivide; its list is uplogtmp.tmp.
TEST_F(DividedMonth, PastLogPageIgnoresFramesFeedsAndDivision) {
    frame(QStringLiteral("[Frame]\nFrameOn=1\n[Divide]\nRaravDivide=1\nRaravTerm=3\nRaravOnTop=1\n"));
    Files::writeText(ctx.rssIni, QStringLiteral("[GENERAL]\nRSSOn=1\n"));
    design(QString::fromUtf8(kDesign).replace(QStringLiteral("[Calender]\nUse=0"), QStringLiteral("[Calender]\nUse=1")));
    bool feedsAsked = false;
    make(QStringLiteral("200503.htm"), 2, true, false, [&](const QString&, const QString&) {
        feedsAsked = true;
        return MonthFeeds{true, QStringLiteral("http://example.jp/diary/200503"), {}, {}, {}};
    });
    EXPECT_FALSE(feedsAsked);
    EXPECT_FALSE(Files::exists(site + QStringLiteral("200503_01.htm")));
    EXPECT_FALSE(Files::exists(site + QStringLiteral("200503_D.htm")));
    const QString page = linesOf(site + QStringLiteral("200503.htm")).join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("<td><a href=./200503.htm#2005/03/15 target=\"_self\">15</a></td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("</DIV>\n<BR>\n<div style=margin-left:10pt>")));
    EXPECT_EQ(upload("uplogtmp.tmp"), L({"T/site,200503.htm"}));
    frame(QStringLiteral("[Divide]\nLogDivide=1\nRaravDivide=1\nRaravTerm=3\nRaravOnTop=1\n"));
    make(QStringLiteral("200503.htm"), 2);
    EXPECT_EQ(upload("uplogtmp.tmp"), L({"T/site,200503.htm", "T/site,200503_01.htm"}));
}

// Each page a past-log month is given, however the design divides it, down
// to a page for each of its 31 days, has a name among the month's page
// names; a name only beginning like them is none of them.
TEST_F(DividedMonth, EveryPastLogPageIsNamedAmongTheMonthsPageNames) {
    for (int d = 2; d <= 31; ++d)
        if (d != 3 && d != 15 && d != 20 && d != 28 && d != 30)
            entry(QStringLiteral("2005/03/%1").arg(d, 2, 10, QLatin1Char('0')).toUtf8().constData(), 1, "題");
    const auto named = [](const QString& name) {
        return HTML0::isPastLogPageName(name, QStringLiteral("200503.htm"), QStringLiteral("2005/03"));
    };
    for (const char* onTop : {"0", "1"}) {
        for (const char* byDay : {"0", "1"}) {
            SCOPED_TRACE(std::string("on top ") + onTop + ", by day " + byDay);
            frame(QStringLiteral("[Divide]\nLogDivide=1\nRaravDivide=1\nRaravTerm=1\nRaravOnTop=%1\nUseFileName2Day=%2\n")
                      .arg(QLatin1String(onTop), QLatin1String(byDay)));
            make(QStringLiteral("200503.htm"), 2);
            const QStringList written = upload("uplogtmp.tmp");
            EXPECT_EQ(written.size(), 31 + (onTop[0] == '0' ? 1 : 0));
            for (const QString& line : written) EXPECT_TRUE(named(line.section(',', 1))) << line.toStdString();
        }
    }
    for (const char* page : {"2005_03_31.htm", "200503_32.htm", "2005_03_+4.htm", "2005_03_4.htm"})
        EXPECT_TRUE(named(QString::fromUtf8(page))) << page;
    for (const char* other : {"2005_03_05 .htm", "2005_03_ 5.htm", "200503 notes.htm", "2005_03_notes.htm", "200503_3.htm", "200503_00.htm", "2005_03_.htm",
                              "2005_04_01.htm", "200503_01.html", "2005_03_32.htm", "2005_03_x4.htm"})
        EXPECT_FALSE(named(QString::fromUtf8(other))) << other;
}

// The day of its month a stored day names, in whatever form another client
// wrote it; none when it names no day of that month.
TEST(MonthEntries, TheDayAStoredDayNames) {
    using namespace std::string_view_literals;
    const std::pair<std::string_view, int> cases[] = {
        {"2005/03/04", 4}, {"2005/03/4", 4},   {"2005/03/+4", 4},  {"2005/03/4 ", 0},  {"2005/03/31", 31},
        {"2005/03/ 4", 0}, {"2005/03/4　", 0}, {"2005/03/4\u00a0", 0}, {"2005-03-04", 0}, {"２００５/03/04", 0},
        {" 2005/03/04", 0}, {"2005/３/04", 0}, {"2005/3/04", 0},
        {"2005/03/00", 0}, {"2005/03/32", 0},  {"2005/03/ab", 0},  {"2005/03/-1", 0},  {"2005/03/", 0},
        {"2005/03/x4", 0}, {"2005/03/114", 0}, {"2005/02/29", 0},  {"2004/02/29", 29}, {"2005/04/31", 0},
        {"2005/3/4", 0},   {"ALL", 0},       {"2005/03/4\r\n", 0}, {"2005/03/\t4", 0}, {"2005/03/4\0"sv, 0},
        {"2005/03/\n4", 0}, {"2005/03/４", 0},
    };
    for (const auto& [day, expected] : cases)
        EXPECT_EQ(dayOfMonthOf(QString::fromUtf8(day.data(), qsizetype(day.size()))), expected) << day;
}

// Save HTML asks only the ranges of days that can read as the month in
// another form, and walks the day index past the months' own days for the
// days of no month; over generated days each must name what a reading of
// every day names. Each generated character takes each place of a day of the
// month and of its neighbours, and days are stored as numbers and blobs too.
class DaysLeftOff : public SiteFixture {
protected:
    // A diary another client made in UTF-16 little-endian, from the shipped
    // schema, through the sqlite3 shell.
    QString utf16Diary(const QString& rows = {}) {
        const QString path = tmp.file(QStringLiteral("user/utf16.mdb"));
        QFile schema(QStringLiteral(RARAV_SOURCE_DIR "/dist/schema.sql"));
        EXPECT_TRUE(schema.open(QIODevice::ReadOnly));
        sqliteShell(path, QStringLiteral("PRAGMA encoding = 'UTF-16le';") + QString::fromUtf8(schema.readAll()) +
                              (rows.isEmpty() ? QString()
                                              : QStringLiteral("INSERT INTO Contents (Day, Number, Private) VALUES ") +
                                                    rows + QLatin1Char(';')));
        return path;
    }

    // Each generated character at each place of a day of the months asked
    // and of their neighbours, in place of a character or beside it.
    static QStringList generatedDays() {
        QStringList pieces;
        for (char16_t c = 0x20; c < 0x7f; ++c) pieces << QString(QChar(c));
        pieces << QString(QChar(u'\0')) << QStringLiteral("\u0301");
        for (const char* s : {"あ", "ア", "日", "２", "０", "５", "／", "－", "　", "\u00a0", "①", "²", "٣", "\ufeff", "🍣", "〜", "¥", "−", "\t", "\n",
                              "𝟑", "𝟎", "\U0001D173", "丯"})
            pieces << QString::fromUtf8(s);
        QStringList days;
        for (const QString& base : {QStringLiteral("2005/03/04"), QStringLiteral("2005/3/4"), QStringLiteral("2004/12/31"),
                                    QStringLiteral("2006/03/01"), QStringLiteral("2005-03-04"), QStringLiteral("1995/03/04"),
                                    QStringLiteral("0000/03/04")}) {
            for (int at = 0; at <= base.size(); ++at) {
                for (const QString& p : pieces) {
                    days << base.left(at) + p + base.mid(at);
                    if (at < base.size()) days << base.left(at) + p + base.mid(at + 1);
                }
            }
        }
        return days;
    }

    // The days, every seventh private, and days stored as a number and as
    // bytes (one no UTF-8 text).
    static void store(const QString& path, const QStringList& days) {
        Database db(path);
        db.exec(QStringLiteral("BEGIN"));
        int n = 0;
        for (const QString& d : days)
            db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Private) VALUES (?, ?, '題', ?)"),
                    {d, ++n, n % 7 == 0 ? 1 : 0});
        db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Private) VALUES (20050304, 1, 0), "
                               "(X'323030352F332F34', 2, 0), (X'323030352F31332F34', 3, 0), (X'FF2F', 4, 0)"));
        db.exec(QStringLiteral("COMMIT"));
    }
};

// Also in a diary in UTF-16 little-endian, whose text SQLite orders by those
// bytes: a character whose first byte is that of a digit ("𝟑", D835 DFD1,
// stored 35 D8 D1 DF) sorts between two digits, where the ranges laid out for
// UTF-8 do not look.
TEST_F(DaysLeftOff, TheRangesNameWhatReadingEveryDayNames) {
    const QStringList days = generatedDays();
    for (const QString& path : {ctx.databasePath, utf16Diary()}) {
        SCOPED_TRACE(path.toStdString());
        store(path, days);
        for (const char* month : {"2005/03", "2004/12", "2006/03", "1995/03", "2005/04"}) {
            for (const bool withPrivate : {false, true}) {
                const QString m = QString::fromLatin1(month);
                SCOPED_TRACE(std::string(month) + (withPrivate ? " with private" : ""));
                const QVariantList ranged = daysLeftOff(path, m, withPrivate);
                const QVariantList every = daysLeftOff(path, m, withPrivate, {{QString(), QString()}});
                EXPECT_EQ(ranged, every);
                EXPECT_GT(ranged.size(), 1);
            }
        }
        for (const bool withPrivate : {false, true}) {
            const QVariantList walked = daysOfNoMonth(path, withPrivate);
            EXPECT_EQ(walked, daysOfNoMonth(path, withPrivate, DayReading::EveryDay));
            EXPECT_GT(walked.size(), 1);
        }
    }
}

// The log maker takes the month's own days that name none from its read of
// the entries, where there are none asking only for the days of another
// form: over the generated days, with such days of the month, with none, and
// with private ones only, in either encoding and within one read, it names
// what the whole question names.
TEST_F(DaysLeftOff, TheMonthsReadNamesWhatTheWholeQuestionNames) {
    const QStringList generated = generatedDays();
    QStringList usual, privateOnly;
    for (const QString& d : generated) (dayOfMonthOf(d) != 0 || !d.startsWith(QStringLiteral("2005/03/")) ? usual : privateOnly) << d;
    for (const QString& path : {ctx.databasePath, utf16Diary()}) {
        for (const int round : {0, 1, 2}) {
            SCOPED_TRACE(path.toStdString() + " round " + std::to_string(round));
            Database(path).exec(QStringLiteral("DELETE FROM Contents"));
            store(path, round == 0 ? generated : usual);
            // Of March's own days that name none, only private ones.
            if (round == 2)
                for (const QString& d : privateOnly)
                    Database(path).exec(QStringLiteral("INSERT INTO Contents (Day, Number, Private) VALUES (?, 99, 1)"), {d});
            for (const char* month : {"2005/03", "2004/12", "2006/03", "1995/03", "2005/04", "2007/01"}) {
                for (const bool withPrivate : {false, true}) {
                    const QString m = QString::fromLatin1(month);
                    SCOPED_TRACE(std::string(month) + (withPrivate ? " with private" : ""));
                    const QVariantList whole = daysLeftOff(path, m, withPrivate);
                    Database db(path, Database::Mode::ReadOnly);
                    const ReadSnapshot reading(db);
                    const MonthEntriesReadAhead entries(db, m, withPrivate);
                    const QVariantList named = entries.daysLeftOff(db);
                    EXPECT_EQ(named, whole);
                    for (qsizetype i = 0; i < named.size() && i < whole.size(); ++i)
                        EXPECT_EQ(named[i].typeId(), whole[i].typeId()) << i;
                    // The entries read with them are what the page reads.
                    const MonthEntries ahead = loadMonthEntries(path, m, withPrivate);
                    EXPECT_EQ(entryDays(ahead), entryDays(loadMonthEntries(path, m, withPrivate)));
                }
            }
            // Each encoding's days of another form are found with the own
            // days or without them.
            EXPECT_GT(daysLeftOff(path, QStringLiteral("2005/03"), false).size(), 1);
        }
    }
}

// In a UTF-16 diary the days of March in another form are named by its save
// wherever their bytes sort, and a day of no month that sorts among March's
// own days ("2005/03丯x4", 丯 being 2F 4E) is named as one of no month, not
// as a day of March as well.
TEST_F(DaysLeftOff, DaysOfAnotherFormInAUtf16DiaryAreNamedWithTheirMonth) {
    const QString path = utf16Diary(QStringLiteral(
        "('2005/03/04', 1, 0), ('𝟐005/03/04', 1, 0), ('2005/0𝟑/04', 1, 0), ('2005/03/x4', 1, 0), "
        "('2005/03丯x4', 1, 0), ('2005/3/4', 1, 0)"));
    const QVariantList named = daysLeftOff(path, QStringLiteral("2005/03"), false);
    QStringList days;
    for (const QVariant& d : named) days << d.toString();
    days.sort();
    EXPECT_EQ(days, QStringList({QStringLiteral("2005/03/x4"), QStringLiteral("2005/0𝟑/04"), QStringLiteral("2005/3/4"),
                                 QStringLiteral("𝟐005/03/04")}));
    EXPECT_EQ(daysOfNoMonth(path, false), QVariantList({QStringLiteral("2005/03丯x4")}));
}

// Days another client stored that the walk of the day index could step
// over: characters just below and above "/" and "0" after a month, a NUL,
// surrogates stored as bytes, a day of a page's length, the empty day and a
// lone "/", and, where the diary's day column takes them, a number, a real
// and no day at all. Each reading names what the other names.
TEST_F(DaysLeftOff, HostileDaysAreNamedByTheWalkAsByReadingEveryDay) {
    const char* values =
        "(''), ('/'), ('2005/03'), ('2005/03.'), ('2005/030'), ('2005/03' || char(1)), ('2005/03' || char(127)), "
        "('2005/03/'), ('2005/03' || char(0) || '/04'), ('2005/03/04' || char(0)), ('2005' || char(0) || '/03/04'), "
        "(CAST(X'323030352F3033EDA080' AS TEXT)), (CAST(X'323030352F3033ED' AS TEXT)), "
        "(CAST(X'323030352F30332FEDB080' AS TEXT)), ('2005/03' || hex(zeroblob(3000))), "
        "('2005/13' || hex(zeroblob(3000))), ('2005/03/04'), ('2005/12/31'), ('2006/01/01'), ('9999/99/99'), "
        "(20050304), (2005.03), (NULL), (X'2F'), (X''), ('0000/00/00'), ('2005/1' || char(0) || '/04')";
    for (const char* column : {"Day TEXT NOT NULL DEFAULT ''", "Day", "Day DATETIME"}) {
        SCOPED_TRACE(column);
        const QString path = tmp.file(QStringLiteral("user/hostile.mdb"));
        Files::removeFile(path);
        Database(path, Database::Mode::Create)
            .execScript(QStringLiteral("CREATE TABLE Contents (%1, Number INTEGER, Private INTEGER NOT NULL DEFAULT 0); "
                                       "CREATE INDEX ContentsDay ON Contents (Day, Number); "
                                       "INSERT OR IGNORE INTO Contents (Day) VALUES %2; "
                                       "INSERT OR IGNORE INTO Contents (Day, Private) VALUES ('2005/14/01', 1);")
                            .arg(QLatin1String(column), QLatin1String(values)));
        for (const bool withPrivate : {false, true}) {
            const QVariantList walked = daysOfNoMonth(path, withPrivate);
            EXPECT_EQ(walked, daysOfNoMonth(path, withPrivate, DayReading::EveryDay));
            EXPECT_EQ(walked.contains(QStringLiteral("2005/14/01")), withPrivate);
            EXPECT_TRUE(walked.contains(QStringLiteral("/")));
            EXPECT_TRUE(walked.contains(QStringLiteral("2005/03")));
            EXPECT_FALSE(walked.contains(QStringLiteral("2005/03/04")));
            EXPECT_EQ(daysOfNoMonthText(walked).contains(QStringLiteral("\r\n（日付なし）")),
                      column == std::string_view("Day") || column == std::string_view("Day DATETIME"));
            EXPECT_TRUE(daysOfNoMonthText(walked).contains(QStringLiteral("\r\n（空の日付）\r\n")));
        }
    }
}

// Days another client stored that no month's pages show, each named by the
// save of the month they read as, and by no other month's.
TEST_F(DaysLeftOff, NamesDaysStoredAsBytesOrInDigitsOfAnotherScript) {
    sql(QStringLiteral("INSERT INTO Contents (Day, Number, Private) VALUES "
                       "('2005/03/04', 1, 0), (CAST('2005/03/04' AS BLOB), 2, 0), (CAST('2005/03/x4' AS BLOB), 3, 0), "
                       "('٢٠٠٥/٠٣/٠٤', 4, 0), (char(65279) || '2005/3/4', 5, 0), (CAST('2005/3/4' AS BLOB), 6, 1)"));
    const QVariantList named = daysLeftOff(ctx.databasePath, QStringLiteral("2005/03"), false);
    EXPECT_EQ(named, QVariantList({QStringLiteral("٢٠٠٥/٠٣/٠٤"), QStringLiteral("\ufeff2005/3/4"),
                                   QByteArray("2005/03/04"), QByteArray("2005/03/x4")}));
    EXPECT_TRUE(daysLeftOff(ctx.databasePath, QStringLiteral("2005/04"), true).isEmpty());
    EXPECT_EQ(daysLeftOff(ctx.databasePath, QStringLiteral("2005/03"), true).size(), 5);
}

// A digit or an unseen mark beyond the basic plane is read as one within it
// is: Osmanya digits as Arabic-Indic ones, a tag character as a zero-width
// space. Read by their halves, such days named no month and were listed as
// days of none.
TEST_F(DaysLeftOff, NamesDaysWithDigitsOrMarksBeyondTheBasicPlane) {
    sql(QStringLiteral("INSERT INTO Contents (Day, Number, Private) VALUES "
                       "('𐒢𐒠𐒠𐒥/𐒠𐒣/𐒠𐒤', 1, 0), ('2005/0' || char(917536) || '3/04', 2, 0), "
                       "('2005/0' || char(8203) || '3/05', 3, 0), ('٢٠٠٥/٠٣/٠٦', 4, 0)"));
    QStringList named;
    for (const QVariant& d : daysLeftOff(ctx.databasePath, QStringLiteral("2005/03"), false)) named << d.toString();
    named.sort();
    EXPECT_EQ(named, QStringList({QStringLiteral("2005/0\u200B3/05"), QStringLiteral("2005/0\U000E00203/04"),
                                  QStringLiteral("٢٠٠٥/٠٣/٠٦"), QStringLiteral("𐒢𐒠𐒠𐒥/𐒠𐒣/𐒠𐒤")}));
    EXPECT_TRUE(daysLeftOff(ctx.databasePath, QStringLiteral("2005/04"), false).isEmpty());
    EXPECT_TRUE(daysOfNoMonth(ctx.databasePath, false).isEmpty());
}

// A day is named so that it reads as stored and the message keeps its box
// on the screen: an unseen character beyond the basic plane is spelled out
// like one within it, a day of a page's length is cut after a whole
// character, and of many days the first are named with how many more.
TEST(DaysLeftOffText, NamesEachDayReadablyAndBriefly) {
    const QString sushi = QString::fromUtf8("🍣").repeated(100);
    const struct {
        QVariant day;
        QString named;
    } cases[] = {
        {QString::fromUtf8("2005/03/04\U000E0020"), QStringLiteral("2005/03/04[U+E0020]")},
        {QString::fromUtf8("2005/03/4\u3000"), QStringLiteral("2005/03/4[U+3000]")},
        {QStringLiteral("2005/03/") + sushi, QStringLiteral("2005/03/") + sushi.left(52) + QStringLiteral("…")},
        {QStringLiteral("2005/03/") + QString(500, QChar(0x301)),
         QStringLiteral("2005/03/") + QStringLiteral("[U+0301]").repeated(6) + QStringLiteral("…")},
        {QByteArray(200, '\xff'), QStringLiteral("X'") + QStringLiteral("FF").repeated(24) + QStringLiteral("…'（バイト列で保存）")},
    };
    for (const auto& c : cases) {
        const QStringList lines = daysOfNoMonthText({c.day}).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[1], c.named);
    }
    QVariantList many;
    for (int i = 0; i < 100; ++i) many << QStringLiteral("2005/13/%1").arg(i);
    const QStringList lines = daysLeftOffText(many).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[1], QStringLiteral("2005/13/0"));
    EXPECT_EQ(lines[20], QStringLiteral("2005/13/19"));
    EXPECT_EQ(lines[21], QStringLiteral("ほか80件"));
}
