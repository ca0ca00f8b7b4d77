// The days of no month Save HTML names, as remembered between saves, against
// a reading of every day, while the sqlite3 shell changes the diary between
// the asks: every commit of another client, in any journal mode, and a file
// put in the diary's place are seen.
#include "site/month_entries.h"
#include "site/no_month_days.h"
#include "tests/site/site_fixture.h"
#include "tests/support/sqlite_shell.h"

#include <QFile>

namespace {

class NoMonthDaysSeen : public SiteFixture {
protected:
    void expectAsRead(const char* after) {
        SCOPED_TRACE(after);
        const QVariantList everyDay = daysOfNoMonth(ctx.databasePath, false, DayReading::EveryDay);
        EXPECT_EQ(NoMonthDays::of(ctx.databasePath), everyDay);
        // Asked again with nothing changed: the remembered answer.
        EXPECT_EQ(NoMonthDays::of(ctx.databasePath), everyDay);
    }
};

TEST_F(NoMonthDaysSeen, EveryChangeOfAnotherClientIsSeen) {
    sql(QStringLiteral("INSERT INTO Contents (Day, Number, Private) VALUES ('2005/03/04', 1, 0), ('2005/04/01', 1, 0)"));
    expectAsRead("own days only");
    const struct {
        const char* what;
        const char* sql;
    } steps[] = {
        {"a day of month 13", "INSERT INTO Contents (Day, Number, Private) VALUES ('2005/13/04', 1, 0)"},
        {"the day moved, the count kept", "UPDATE Contents SET Day = '0000/03/04' WHERE Day = '2005/13/04'"},
        {"the day made private", "UPDATE Contents SET Private = 1 WHERE Day = '0000/03/04'"},
        {"made public as a blob", "UPDATE Contents SET Private = 0, Day = CAST('2005/00/01' AS BLOB) WHERE Number = 1 "
                                  "AND Private = 1"},
        {"every odd day gone", "DELETE FROM Contents WHERE Day NOT IN ('2005/03/04', '2005/04/01')"},
        // Last: this program's connections, kept open, hold the file to the
        // log from then on.
        {"a write-ahead log", "PRAGMA journal_mode = WAL; INSERT INTO Contents (Day, Number, Private) VALUES "
                              "('2005/3a/01', 1, 0)"},
        {"a commit in the log", "UPDATE Contents SET Day = '2005/13/01' WHERE Day = '2005/3a/01'"},
        {"another in the log", "DELETE FROM Contents WHERE Day = '2005/13/01'"},
    };
    for (const auto& step : steps) {
        sqliteShell(ctx.databasePath, QString::fromUtf8(step.sql));
        expectAsRead(step.what);
    }
}

TEST_F(NoMonthDaysSeen, AnotherFileInTheDiarysPlaceWithTheSameCounterIsReadAgain) {
    // Put in place by a rename (another inode) or written over the diary's
    // own bytes, as a restore by cp does (the same inode).
    const struct {
        const char* how;
        bool inPlace;
    } ways[] = {{"written over in place", true}, {"renamed into place", false}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const QString copy = ctx.userPath + QStringLiteral("copy.mdb");
        sqliteShell(ctx.databasePath, QStringLiteral("DELETE FROM Contents; INSERT INTO Contents (Day, Number, "
                                                     "Private) VALUES ('2005/03/04', 1, 0)"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(ctx.databasePath, copy));
        // One commit each: the two files come to hold the same counter.
        sqliteShell(ctx.databasePath,
                    QStringLiteral("INSERT INTO Contents (Day, Number, Private) VALUES ('2005/04/01', 1, 0)"));
        // The copy grows: a file of the same size as well is not told apart
        // by a connection this program keeps open either.
        sqliteShell(copy, QStringLiteral("BEGIN; INSERT INTO Contents (Day, Number, Private) VALUES ('2005/13/01', 1, "
                                         "0); CREATE TABLE IF NOT EXISTS Pad (x); INSERT INTO Pad VALUES (zeroblob(20000)); COMMIT"));
        expectAsRead("the diary");
        if (way.inPlace) {
            QFile from(copy), to(ctx.databasePath);
            ASSERT_TRUE(from.open(QIODevice::ReadOnly));
            ASSERT_TRUE(to.open(QIODevice::ReadWrite));
            const QByteArray bytes = from.readAll();
            ASSERT_EQ(to.write(bytes), bytes.size());
            ASSERT_TRUE(to.resize(bytes.size()));
            ASSERT_TRUE(to.flush());
        } else {
            ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(ctx.databasePath).constData()),
                      0);
        }
        expectAsRead("the copy in its place");
        EXPECT_EQ(NoMonthDays::of(ctx.databasePath), QVariantList{QStringLiteral("2005/13/01")});
    }
}

// Generated days, one character at each place of the month and of the year
// (every printable ASCII character, both cases of every letter, kana, kanji,
// full-width forms, an emoji), each batch stored by the shell and then
// undone: the remembered answer follows every commit as a reading of every
// day does.
TEST_F(NoMonthDaysSeen, GeneratedDaysAddedAndTakenAwayAreSeenAsReadingEveryDaySees) {
    sql(QStringLiteral("INSERT INTO Contents (Day, Number, Private) VALUES ('2005/03/04', 1, 0)"));
    QStringList pieces;
    for (char16_t c = 0x20; c < 0x7f; ++c) pieces << QString(QChar(c));
    for (const char* s : {"あ", "ア", "日", "２", "０", "１", "／", "Ａ", "ａ", "🍣"}) pieces << QString::fromUtf8(s);
    const QString base = QStringLiteral("2005/03/04");
    for (const QString& p : pieces) {
        QStringList values;
        for (const int at : {0, 3, 5, 6, 7}) {
            QString day = base.left(at) + p + base.mid(at + 1);
            values << QStringLiteral("('%1', 9, 0)").arg(day.replace(QLatin1Char('\''), QStringLiteral("''")));
        }
        sqliteShell(ctx.databasePath,
                    QStringLiteral("INSERT INTO Contents (Day, Number, Private) VALUES ") + values.join(u','));
        expectAsRead(qPrintable(QStringLiteral("with ") + p));
        sqliteShell(ctx.databasePath, QStringLiteral("DELETE FROM Contents WHERE Number = 9"));
        expectAsRead(qPrintable(QStringLiteral("without ") + p));
    }
}

}  // namespace
