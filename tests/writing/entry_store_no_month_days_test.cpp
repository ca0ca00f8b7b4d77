// The days of no month Save HTML remembers, kept across the program's own
// saves of entries where those cannot change them, against a fresh walk of
// the day index after every save; and the diaries where another program
// makes a save change them (its trigger, the index's trigger made anew under
// its own name, a constraint that replaces rows, a commit right after the
// save's), where nothing may be kept.
#include "platform/database.h"
#include "site/month_entries.h"
#include "site/no_month_days.h"
#include "tests/support/sqlite_shell.h"
#include "tests/support/temp_folder.h"
#include "writing/entry_store.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class OwnSaveKeepsNoMonthDays : public ::testing::Test {
protected:
    void SetUp() override { open(QStringLiteral("rarav.mdb")); }
    void open(const QString& name) {
        path = makeDatabase(tmp.file(name));
        sqliteShell(path, QStringLiteral("INSERT INTO Contents (Day, Number, Title, Private) VALUES "
                                         "('2005/13/04', 1, 'odd', 0), ('2005/03/04', 1, 'plain', 0)"));
        NoMonthDays::of(path);
    }
    // As Save HTML asks next, against a walk of the day index.
    void expectAsWalked(const char* after, bool remembered) {
        SCOPED_TRACE(after);
        EXPECT_EQ(NoMonthDays::remembered(path), remembered);
        const QVariantList walked = daysOfNoMonth(path, false);
        EXPECT_EQ(NoMonthDays::of(path), walked);
        EXPECT_TRUE(NoMonthDays::remembered(path));
    }
    Entry saved(const QString& day, const char* title, bool isPrivate = false) {
        Entry e = shown ? *shown : Entry{};
        e.day = day;
        e.title = QString::fromUtf8(title);
        e.isPrivate = isPrivate;
        shown = EntryStore(path).save(e, QDateTime(QDate(2006, 5, 3), QTime(10, 0)), shown).stored;
        return *shown;
    }
    TempFolder tmp;
    QString path;
    std::optional<Entry> shown;
};

TEST_F(OwnSaveKeepsNoMonthDays, PlainDaysKeepThemAndEveryOtherDayIsWalkedAgain) {
    const struct {
        const char* what;
        const char* day;
        bool isPrivate;
        bool kept;
    } saves[] = {
        {"a new entry", "2006/05/03", false, true},
        {"its text edited", "2006/05/03", false, true},
        {"moved to another day", "2006/12/31", false, true},
        {"made private", "2006/12/31", true, true},
        {"made public again", "2006/12/31", false, true},
        {"moved to a month 13", "2006/13/31", false, false},
        {"back from it", "2006/05/03", false, false},
        {"to a year 0000", "0000/05/03", false, false},
        {"private there", "0000/05/03", true, false},
        {"a day of another form", "2006/5/03", false, false},
        {"a NUL in its month", "2006/0~5/03", false, false},
        {"a full-width digit", "2006/０5/03", false, false},
        {"plain again", "2006/05/04", false, false},
        {"and once more", "2006/05/04", false, true},
    };
    for (const auto& s : saves) {
        saved(QString::fromUtf8(s.day).replace(u'~', QChar(0)), s.what, s.isPrivate);
        expectAsWalked(s.what, s.kept);
    }
    // The row another program stored on a day of no month, moved by the
    // editor to a plain day.
    shown = EntryStore(path).load(QStringLiteral("2005/13/04"), 1);
    ASSERT_TRUE(shown);
    saved(QStringLiteral("2005/03/05"), "odd");
    expectAsWalked("another program's day of no month moved", false);
}

TEST_F(OwnSaveKeepsNoMonthDays, AnotherProgramsWritesOnTheSaveAreNeverKept) {
    const struct {
        const char* what;
        const char* sql;
    } cases[] = {
        {"a trigger of its own",
         "CREATE TRIGGER Odd AFTER UPDATE ON Contents WHEN new.Day <> '2005/13/09' BEGIN "
         "INSERT INTO Contents (Day, Number, Private) VALUES ('2005/13/09', 1, 0); END"},
        {"the index's trigger made anew under its name",
         "DROP TRIGGER ContentsPairsUpdate; CREATE TRIGGER ContentsPairsUpdate AFTER UPDATE ON Contents "
         "WHEN new.Day <> '2005/13/09' BEGIN "
         "INSERT INTO ContentsPairsLog (Row, HadRow) VALUES (new.rowid, 0); "
         "INSERT INTO Contents (Day, Number, Private) VALUES ('2005/13/09', 1, 0); END"},
        {"a constraint that replaces the row in the way",
         "BEGIN; CREATE TABLE Moved (Day TEXT NOT NULL DEFAULT '', Number INTEGER NOT NULL DEFAULT 1, "
         "Title TEXT UNIQUE ON CONFLICT REPLACE, Contents TEXT, Extend TEXT, Excerpt TEXT, Weather TEXT, Genre TEXT, "
         "PublishTime TEXT, Private INTEGER NOT NULL DEFAULT 0, TrackBack TEXT, ImportMark TEXT); "
         "INSERT INTO Moved SELECT * FROM Contents; DROP TABLE Contents; ALTER TABLE Moved RENAME TO Contents; "
         "COMMIT"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(QStringLiteral("diary%1.mdb").arg(++n));
        sqliteShell(path, QString::fromUtf8(c.sql));
        NoMonthDays::of(path);
        shown = EntryStore(path).load(QStringLiteral("2005/03/04"), 1);
        ASSERT_TRUE(shown);
        // Titled as the day of no month's entry: the constraint deletes it.
        saved(QStringLiteral("2005/03/04"), "odd");
        expectAsWalked(c.what, false);
    }
}

TEST_F(OwnSaveKeepsNoMonthDays, AnotherClientsCommitRightAfterTheSavesIsNotTakenForIt) {
    for (const bool between : {false, true}) {
        SCOPED_TRACE(between ? "a commit between" : "none between");
        NoMonthDays::of(path);
        {
            Database db(path);
            Transaction t(db);
            NoMonthDays::OwnCommit own(db, path);
            const qint64 row =
                db.scalar(QStringLiteral("SELECT rowid FROM Contents WHERE Day = '2005/03/04'")).toLongLong();
            own.rowWritten(row);
            db.exec(QStringLiteral("UPDATE Contents SET Title = Title || '+' WHERE rowid = ?"), {row});
            own.rowWritten(row);
            t.commit();
            if (between)
                sqliteShell(path, QStringLiteral("INSERT INTO Contents (Day, Number, Private) VALUES ('2005/13/11', 1, 0)"));
            own.committed();
        }
        expectAsWalked("the commit", !between);
    }
}

// A diary another client made in UTF-16 little-endian, where SQLite orders
// text by those bytes: "丯" (2F 4E) falls between "/" and "0", so a day of
// no month such as "2006/05丯03" sorts among the days of May. A plain day
// saved in that month hid it from the walk of the day index.
TEST_F(OwnSaveKeepsNoMonthDays, DaysOfNoMonthInAUtf16DiaryAreFoundBesidePlainDays) {
    path = tmp.file(QStringLiteral("utf16.mdb"));
    QFile schema(QStringLiteral(RARAV_SOURCE_DIR "/dist/schema.sql"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    sqliteShell(path, QStringLiteral("PRAGMA encoding = 'UTF-16le';") + QString::fromUtf8(schema.readAll()) +
                          QStringLiteral("INSERT INTO Contents (Day, Number, Title, Private) VALUES "
                                         "('2006/05丯03', 1, 'odd', 0), ('2006/04/01', 1, 'plain', 0);"));
    const QVariantList odd{QStringLiteral("2006/05丯03")};
    EXPECT_EQ(NoMonthDays::of(path), odd);
    saved(QStringLiteral("2006/05/03"), "plain in the same month");
    EXPECT_EQ(NoMonthDays::of(path), odd);
    EXPECT_EQ(daysOfNoMonth(path, false), odd);
    EXPECT_EQ(daysOfNoMonth(path, false, DayReading::EveryDay), odd);
}

}  // namespace
