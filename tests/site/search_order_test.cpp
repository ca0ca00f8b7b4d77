// Days another client stored in another form are listed by the results page
// on the day the month pages show them, not where their text sorts; a day
// the pages leave off follows the others. Both ways of searching, the one
// through the index (a keyword without ASCII letters, days all of ASCII) and
// the plain one (a keyword with letters, or a day beyond ASCII).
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
