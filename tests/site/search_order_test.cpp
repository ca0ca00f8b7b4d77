// Days another client stored in another form are listed by the results page
// and by the page of the same day in other years on the day the month pages
// show them, not where their text sorts; a day the pages leave off follows
// the others. Both ways of searching, the one through the index (a keyword
// without ASCII letters, days all of ASCII) and the plain one (a keyword
// with letters, or a day beyond ASCII).
#include "tests/site/search_fixture.h"
#include "tests/support/time_zone.h"

namespace {

class SearchOrder : public SearchFixture {
protected:
    // The rows, written by the sqlite3 shell, all holding both keywords.
    void store(const QString& values) {
        const Outside written = outside(
            QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) SELECT column1, column2, "
                           "'散歩 walk', 'a walk 散歩' FROM (VALUES %1);")
                .arg(values));
        ASSERT_EQ(written.exitCode, 0) << written.error.toStdString();
    }

    void expectOrder(const QStringList& expected) {
        for (const char* zone : {"Asia/Tokyo", "America/New_York"}) {
            ScopedTimeZone in(zone);
            for (const char* keyword : {"散歩", "Walk"}) EXPECT_EQ(shown(QString::fromUtf8(keyword)), expected) << zone << keyword;
        }
    }
};

}  // namespace

TEST_F(SearchOrder, DaysOfOtherFormsAreListedOnTheDayTheyAreShownOn) {
    // Unordered, so that neither the table's order nor the text's gives the
    // list.
    store(QStringLiteral("('2005/03/4', 1), ('2005/3/04', 1), ('2005/03/31', 1), ('2005/03/04 ', 1),"
                         "('2005/03/+4', 3), ('2005/02/28', 1), ('2005/03/10', 4294967297), ('2005/03/04', 2),"
                         "('2005/03/x4', 1), ('2005/04/01', 1), ('2005/03/10', 2), ('2005/03/04' || char(0), 1),"
                         "('2005/03/4', 1)"));
    const QString nul = QStringLiteral("2005/03/04") + QChar(0) + QStringLiteral("_1");
    expectOrder({QStringLiteral("2005/04/01_1"), QStringLiteral("2005/03/31_1"), QStringLiteral("2005/03/10_2"),
                 // A number past an int keeps its place and its anchor.
                 QStringLiteral("2005/03/10_4294967297"),
                 // One day in its forms: by number, then by the text.
                 QStringLiteral("2005/03/4_1"), QStringLiteral("2005/03/4_1"), QStringLiteral("2005/03/04_2"),
                 QStringLiteral("2005/03/+4_3"), QStringLiteral("2005/02/28_1"),
                 // Left off by the pages: newest text first.
                 QStringLiteral("2005/3/04_1"), QStringLiteral("2005/03/x4_1"), QStringLiteral("2005/03/04 _1"),
                 nul});
}

// A day beyond ASCII sends even the indexed search the plain way; bytes
// stored as a day go before every text left off, as SQLite orders kinds.
TEST_F(SearchOrder, DaysBeyondAsciiAndBytesFollowTheShownDays) {
    store(QStringLiteral("('２００５/03/04', 1), ('2005/03/🍣', 1), ('2005/03/４', 1), ('2005/03/4', 1),"
                         "('2004/12/31', 1), ('2005/03/ｘ', 1), (CAST('2001/01/01' AS BLOB), 1), ('2005/1/1', 1)"));
    expectOrder({QStringLiteral("2005/03/4_1"), QStringLiteral("2004/12/31_1"), QStringLiteral("2001/01/01_1"),
                 QStringLiteral("２００５/03/04_1"), QStringLiteral("2005/1/1_1"),
                 // Code points, as SQLite compares: U+1F363 above U+FF58 (the
                 // page, in CP932, holds it as a reference).
                 QStringLiteral("2005/03/&#x1F363;_1"), QStringLiteral("2005/03/ｘ_1"), QStringLiteral("2005/03/４_1")});
}

// Days another client stored as numbers, in a diary whose table it made
// with a day column of no kind, follow the text days as SQLite orders kinds,
// newest first by their value: as text, "9" came above "20050304".
TEST_F(SearchOrder, DaysStoredAsNumbersAreOrderedByTheirValue) {
    const Outside made = outside(QStringLiteral(
        "DROP TABLE Contents; CREATE TABLE Contents (Day, Number INTEGER NOT NULL DEFAULT 1, Title TEXT DEFAULT '', "
        "Contents TEXT DEFAULT '', Extend TEXT DEFAULT '', Excerpt TEXT DEFAULT '', Weather TEXT DEFAULT '', "
        "Genre TEXT DEFAULT '', PublishTime TEXT DEFAULT '', Private INTEGER NOT NULL DEFAULT 0, "
        "TrackBack TEXT DEFAULT '', ImportMark TEXT DEFAULT ''); CREATE INDEX ContentsDay ON Contents (Day, Number);"));
    ASSERT_EQ(made.exitCode, 0) << made.error.toStdString();
    store(QStringLiteral("(9, 1), ('2005/3/4', 1), (20050304, 1), (NULL, 1), (100, 2), ('2005/03/04', 1), "
                         "(100.5, 1), (CAST('2001/01/01' AS BLOB), 1), (-3, 1)"));
    expectOrder({QStringLiteral("2005/03/04_1"), QStringLiteral("2001/01/01_1"), QStringLiteral("2005/3/4_1"),
                 QStringLiteral("20050304_1"), QStringLiteral("100.5_1"), QStringLiteral("100_2"),
                 QStringLiteral("9_1"), QStringLiteral("-3_1"), QStringLiteral("_1")});
}

namespace {

// The page of the same day in other years, as the entries' titles in page
// order; each title names its row as "day_number".
class SameDayOrder : public SearchOrder {
protected:
    QStringList listed(const QString& day) {
        const QString page = tmp.file(QStringLiteral("oldtmp.htm"));
        HTML0::MakeSameDayPage(page, day);
        QStringList titles;
        static const QRegularExpression heading(QStringLiteral("<A NAME=\"[^\"]*\">([^(]*)\\("));
        for (auto m = heading.globalMatch(linesOf(page).join(QLatin1Char('\n'))); m.hasNext();)
            titles << m.next().captured(1);
        return titles;
    }
};

}  // namespace

// The page of the same day in other years lists them as the search does:
// "2005/03/4" by the day it is shown on and its number (as text it came
// above "2005/03/04" of a lower number), a number past an int in its place,
// and a day the pages leave off after every shown one (as text "２００５"
// came above every year).
TEST_F(SameDayOrder, DaysOfOtherFormsAreListedAsTheSearchListsThem) {
    const Outside written = outside(QStringLiteral(
        "INSERT INTO Contents (Day, Number, Title, Contents) SELECT column1, column2, column1 || '_' || column2, 'b' "
        "FROM (VALUES ('2003/03/04', 1), ('２００５/03/04', 1), ('2005/03/4', 2), ('2004/03/04', 4294967297), "
        "('2005/03/+4', 3), ('2004/03/04', 2), ('2005/03/04', 1), ('x2005/03/04', 1), ('2007/03/4', 1), "
        "('2006/03/04', 1), ('2005/03/14', 1), ('2005/03/4 ', 1));"));
    ASSERT_EQ(written.exitCode, 0) << written.error.toStdString();
    for (const char* zone : {"Asia/Tokyo", "America/New_York"}) {
        ScopedTimeZone in(zone);
        EXPECT_EQ(listed(QStringLiteral("2006/03/04")),
                  QStringList({QStringLiteral("2007/03/4_1"), QStringLiteral("2005/03/04_1"),
                               QStringLiteral("2005/03/4_2"), QStringLiteral("2005/03/+4_3"),
                               QStringLiteral("2004/03/04_2"), QStringLiteral("2004/03/04_4294967297"),
                               QStringLiteral("2003/03/04_1"), QStringLiteral("２００５/03/04_1"),
                               QStringLiteral("x2005/03/04_1")}))
            << zone;
    }
}
