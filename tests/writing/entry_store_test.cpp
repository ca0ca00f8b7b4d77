#include "platform/database.h"
#include "tests/support/sqlite_shell.h"
#include "tests/support/temp_folder.h"
#include "writing/entry_store.h"

#include <gtest/gtest.h>

namespace {

class EntryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { path = makeDatabase(tmp.file(QStringLiteral("rarav.mdb"))); }
    void exec(const QString& sql, const QVariantList& params = {}) { Database(path).exec(sql, params); }
    Recordset all() {
        return Database(path).query(QStringLiteral(
            "SELECT Day, Number, Title, PublishTime, TrackBack, ImportMark FROM Contents ORDER BY Day, Number"));
    }
    // The shown entry saved with its text edited, as the editor saves it.
    static EntryStore::Saved saveEdited(const EntryStore& store, const Entry& shown) {
        Entry edited = shown;
        edited.contents = QStringLiteral("edited");
        return store.save(edited, QDateTime(QDate(2006, 5, 3), QTime(10, 0)), shown);
    }
    TempFolder tmp;
    QString path;
};

TEST_F(EntryStoreTest, SaveAddsOnceThenUpdatesAndRewritesPublishTime) {
    EntryStore store(path);
    Entry e;
    e.day = QStringLiteral("2006/05/03");
    e.number = 2;
    e.title = QStringLiteral("first");
    e.contents = QStringLiteral("a\r\nb");
    const Entry first = *store.save(e, QDateTime(QDate(2006, 5, 3), QTime(9, 5, 7))).stored;
    exec(QStringLiteral("UPDATE Contents SET TrackBack = 'tb', ImportMark = 'im'"));
    e.title = QStringLiteral("second");
    e.isPrivate = true;
    store.save(e, QDateTime(QDate(2006, 5, 4), QTime(21, 0, 0)), first);

    const Recordset rs = all();
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.integer(0, QStringLiteral("Number")), 2);
    EXPECT_EQ(rs.text(0, QStringLiteral("Title")), QStringLiteral("second"));
    EXPECT_EQ(rs.text(0, QStringLiteral("PublishTime")), QStringLiteral("2006/05/04 21:00:00"));
    EXPECT_EQ(rs.text(0, QStringLiteral("TrackBack")), QStringLiteral("tb"));
    EXPECT_EQ(rs.text(0, QStringLiteral("ImportMark")), QStringLiteral("im"));
    const std::optional<Entry> back = store.load(e.day, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->contents, QStringLiteral("a\r\nb"));
    EXPECT_TRUE(back->isPrivate);
    EXPECT_FALSE(store.load(e.day, 1));
}

TEST_F(EntryStoreTest, NullColumnsLoadAsTheEditorShowsThem) {
    exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, Extend, Excerpt, Weather, Genre) "
                        "VALUES ('2006/05/03', 1, 't', 'c', NULL, NULL, NULL, NULL)"));
    const Entry e = *EntryStore(path).load(QStringLiteral("2006/05/03"), 1);
    EXPECT_EQ(e.weather, QStringLiteral("-"));
    EXPECT_EQ(e.genre, QStringLiteral("一般"));
    EXPECT_EQ(e.extend, QString());
    EXPECT_EQ(e.excerpt, QString());
    EXPECT_FALSE(e.isPrivate);
}

// Another program may write the private flag as Jet's True (-1), as a word,
// as the empty text, or leave it Null in a layout that allows it. The pages
// leave out every entry whose flag is not 0, so the editor shows each of
// those as private too, and saving it unchanged keeps it off the pages.
TEST_F(EntryStoreTest, EveryFlagOtherThanZeroLoadsAsPrivate) {
    struct Case {
        const char* stored;
        bool isPrivate;
    };
    const Case cases[] = {{"1", true},     {"-1", true},  {"TRUE", true},  {"'True'", true}, {"'yes'", true},
                          {"'x'", true},   {"NULL", true}, {"''", true},   {"2", true},      {"0", false},
                          {"FALSE", false}, {"'0'", false}, {"0.0", false}};
    exec(QStringLiteral("DROP TABLE Contents"));
    exec(QStringLiteral("CREATE TABLE Contents (Day TEXT, Number INTEGER, Title TEXT, Contents TEXT, Extend TEXT, "
                        "Excerpt TEXT, Weather TEXT, Genre TEXT, PublishTime TEXT, Private INTEGER, TrackBack TEXT, "
                        "ImportMark TEXT)"));
    EntryStore store(path);
    const QString day = QStringLiteral("2006/05/03");
    const auto onPages = [this] {
        return Database(path).scalar(QStringLiteral("SELECT COUNT(*) FROM Contents WHERE Private = 0")).toInt() != 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        exec(QStringLiteral("DELETE FROM Contents"));
        exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Private) VALUES ('2006/05/03', 1, 't', %1)")
                 .arg(QLatin1String(c.stored)));
        const Entry shown = *store.load(day, 1);
        EXPECT_EQ(shown.isPrivate, c.isPrivate);
        EXPECT_EQ(store.entriesOf(day).first().isPrivate, c.isPrivate);
        EXPECT_EQ(onPages(), !c.isPrivate);
        ASSERT_TRUE(store.save(shown, QDateTime(QDate(2006, 5, 3), QTime(10, 0)), shown).stored);
        EXPECT_EQ(onPages(), !c.isPrivate);
    }
}

TEST_F(EntryStoreTest, TextWithQuotesAndWildcardsIsStoredAndFoundAsTyped) {
    EntryStore store(path);
    Entry e;
    e.day = QStringLiteral("2006/05/03");
    e.title = QStringLiteral("it's \"100%\" a_b");
    e.genre = QStringLiteral("x'%_\"");
    store.save(e, QDateTime(QDate(2006, 5, 3), QTime(0, 0)));
    const Entry back = *store.load(e.day, 1);
    EXPECT_EQ(back.title, e.title);
    EXPECT_EQ(back.genre, e.genre);
}

TEST_F(EntryStoreTest, RemoveRenumbersTheDayInItsOrder) {
    // Stored out of order, so that the physical order differs from the numbers.
    for (const auto& [n, t] : {std::pair{3, "c"}, std::pair{1, "a"}, std::pair{4, "d"}, std::pair{2, "b"}})
        exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title) VALUES ('2006/05/03', ?, ?)"),
             {n, QString::fromLatin1(t)});
    exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title) VALUES ('2006/05/04', 2, 'other')"));
    EntryStore store(path);
    store.remove(QStringLiteral("2006/05/03"), store.load(QStringLiteral("2006/05/03"), 2));

    const QList<Entry> left = store.entriesOf(QStringLiteral("2006/05/03"));
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(left[0].number, 3);
    EXPECT_EQ(left[0].title, QStringLiteral("d"));
    EXPECT_EQ(left[1].title, QStringLiteral("c"));
    EXPECT_EQ(left[2].number, 1);
    EXPECT_EQ(left[2].title, QStringLiteral("a"));
    EXPECT_EQ(store.entriesOf(QStringLiteral("2006/05/04")).first().number, 2);
}

// Nothing to delete (no entry given, or its row gone): the day's numbers,
// a gap and one the number list cannot name among them, stay as stored.
TEST_F(EntryStoreTest, RemoveOfAnEntryNotStoredChangesNoRow) {
    for (const auto& [n, t] : {std::pair{1, "a"}, std::pair{3, "c"}, std::pair{0, "z"}})
        exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title) VALUES ('2006/05/03', ?, ?)"),
             {n, QString::fromLatin1(t)});
    EntryStore store(path);
    const QString day = QStringLiteral("2006/05/03");
    const std::optional<Entry> gone = store.load(day, 3);
    exec(QStringLiteral("DELETE FROM Contents WHERE Title = 'c'"));
    const auto numbers = [&] {
        QList<int> list;
        for (const Entry& e : store.entriesOf(day)) list << e.number;
        return list;
    };
    EXPECT_EQ(store.remove(day, std::nullopt), EntryStore::Removal::Gone);
    EXPECT_EQ(store.remove(day, gone), EntryStore::Removal::Gone);
    EXPECT_EQ(numbers(), (QList<int>{1, 0}));
    EXPECT_EQ(store.remove(day, store.load(day, 1)), EntryStore::Removal::Removed);
    EXPECT_EQ(numbers(), (QList<int>{1}));
}

TEST_F(EntryStoreTest, OtherYearsOnTheSameMonthAndDay) {
    struct Case {
        QStringList days;
        bool expected;
    };
    const Case cases[] = {
        {{QStringLiteral("2005/05/03"), QStringLiteral("2007/05/03")}, true},
        {{QStringLiteral("2007/05/03")}, true},
        {{QStringLiteral("2006/05/03")}, false},
        {{QStringLiteral("2006/05/04"), QStringLiteral("2005/06/03")}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM Contents"));
        for (const QString& d : c.days)
            exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title) VALUES (?, 1, 't')"), {d});
        EXPECT_EQ(EntryStore(path).hasOtherYears(QStringLiteral("2006/05/03")), c.expected) << c.days.join(',').toStdString();
    }
}

TEST_F(EntryStoreTest, MissingDatabaseThrows) {
    EntryStore store(tmp.file(QStringLiteral("none.mdb")));
    EXPECT_THROW(store.entriesOf(QStringLiteral("2006/05/03")), RuntimeError);
    EXPECT_THROW(store.save(Entry{}, QDateTime::currentDateTime()), RuntimeError);
}

}  // namespace

namespace {

// Bytes another program stored that are not UTF-8 (a Windows tool's CP932,
// as text or as a blob) are shown with replacement characters. A save that
// leaves such a field as it was shown keeps its bytes: it wrote the
// replacement characters over them, and the text was gone for good.
TEST_F(EntryStoreTest, AFieldWhoseBytesCouldNotBeReadIsKeptUnlessEdited) {
    exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, Extend, Excerpt, Weather, Genre) VALUES "
                        "('2006/05/03', 1, 'title', CAST(X'82A082A2' AS TEXT), X'8CA9', X'E38182', "
                        "CAST(X'90B0' AS TEXT), CAST(X'93FA8B4C' AS TEXT))"));
    EntryStore store(path);
    const Entry shown = *store.load(QStringLiteral("2006/05/03"), 1);
    ASSERT_TRUE(shown.contents.contains(QChar::ReplacementCharacter));
    Entry edited = shown;
    edited.title = QStringLiteral("new title");
    edited.extend = QStringLiteral("new extend");
    store.save(edited, QDateTime(QDate(2006, 5, 3), QTime(0, 0)), shown);
    const Recordset rs = Database(path).query(QStringLiteral(
        "SELECT Title, hex(Contents), typeof(Contents), Extend, hex(Excerpt), typeof(Excerpt) FROM Contents"));
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.rows[0].at(0).toString(), QStringLiteral("new title"));
    EXPECT_EQ(rs.rows[0].at(1).toString(), QStringLiteral("82A082A2"));
    EXPECT_EQ(rs.rows[0].at(2).toString(), QStringLiteral("text"));
    EXPECT_EQ(rs.rows[0].at(3).toString(), QStringLiteral("new extend"));
    // A blob that reads whole is written back as the text it holds.
    EXPECT_EQ(rs.rows[0].at(4).toString(), QStringLiteral("E38182"));
    EXPECT_EQ(rs.rows[0].at(5).toString(), QStringLiteral("text"));

    // The weather and the genre, which the editor shows in its boxes, alike;
    // a genre chosen anew is written.
    const auto weatherAndGenre = [&] {
        const Recordset r = Database(path).query(QStringLiteral("SELECT hex(Weather), hex(Genre) FROM Contents"));
        return r.rows[0].at(0).toString() + QLatin1Char('|') + r.rows[0].at(1).toString();
    };
    EXPECT_EQ(weatherAndGenre(), QStringLiteral("90B0|93FA8B4C"));
    const Entry again = *store.load(QStringLiteral("2006/05/03"), 1);
    edited = again;
    edited.genre = QStringLiteral("旅行");
    store.save(edited, QDateTime(QDate(2006, 5, 3), QTime(0, 0)), again);
    EXPECT_EQ(weatherAndGenre(), QStringLiteral("90B0|") + QString::fromLatin1(QStringLiteral("旅行").toUtf8().toHex().toUpper()));
}

}  // namespace

namespace {

// Another program (here the sqlite3 shell) writes the entry's row between
// the load and the save. A change of what the editor shows leaves the row
// alone and hands it back, and deletion is refused likewise; saving again
// over what was handed back writes, and a save as a new entry adds one
// beside it. A new number, PublishTime or import mark is no such change.
TEST_F(EntryStoreTest, ARowChangedElsewhereIsNotWrittenOverUnasked) {
    const QString day = QStringLiteral("2006/05/03");
    struct Case {
        const char* name;
        const char* sql;
        bool changed;
    };
    const Case cases[] = {
        {"title", "UPDATE Contents SET Title = 'theirs'", true},
        {"body", "UPDATE Contents SET Contents = 'their ¥ body'", true},
        {"continuation", "UPDATE Contents SET Extend = 'x'", true},
        {"excerpt", "UPDATE Contents SET Excerpt = 'x'", true},
        {"weather", "UPDATE Contents SET Weather = '雨'", true},
        {"genre", "UPDATE Contents SET Genre = '旅行'", true},
        {"private flag", "UPDATE Contents SET Private = -1", true},
        {"deleted and added again under the rowid", "DELETE FROM Contents; INSERT INTO Contents (Day, Number, Title) "
                                                    "VALUES ('2006/05/03', 1, 'new row')", true},
        {"renumbered", "UPDATE Contents SET Number = 5", false},
        {"publish time and import mark", "UPDATE Contents SET PublishTime = '2001/01/01 00:00:00', ImportMark = 'g'",
         false},
        {"table written anew", "CREATE TABLE c AS SELECT * FROM Contents; DELETE FROM Contents; "
                               "INSERT INTO Contents (Day, Number, Title) VALUES ('2006/05/04', 1, 'x'); "
                               "INSERT INTO Contents SELECT * FROM c; DROP TABLE c", false},
    };
    EntryStore store(path);
    const QDateTime when(QDate(2006, 5, 3), QTime(10, 0));
    // The entry as loaded, then the other program's change.
    const auto loadedThenChanged = [&](const Case& c) {
        exec(QStringLiteral("DELETE FROM Contents"));
        exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, Weather, Genre, Private) "
                            "VALUES (?, 1, 'mine', 'body', '晴', '一般', 0)"),
             {day});
        const Entry loaded = *store.load(day, 1);
        sqliteShell(path, QString::fromUtf8(c.sql));
        return loaded;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Entry shown = loadedThenChanged(c);
        Entry edited = shown;
        edited.extend = QStringLiteral("edited");
        if (!c.changed) {
            ASSERT_EQ(store.remove(day, shown), EntryStore::Removal::Removed);
            const Entry again = loadedThenChanged(c);
            const EntryStore::Saved saved = store.save(edited, when, again);
            ASSERT_TRUE(saved.stored);
            EXPECT_FALSE(saved.changedElsewhere);
            EXPECT_EQ(store.entriesOf(day).size(), 1);
            continue;
        }
        const QString before = sqliteShell(path, QStringLiteral("SELECT * FROM Contents ORDER BY rowid"));
        const EntryStore::Saved refused = store.save(edited, when, shown);
        EXPECT_FALSE(refused.stored);
        ASSERT_TRUE(refused.changedElsewhere);
        EXPECT_EQ(refused.changedElsewhere->row, shown.row);
        EXPECT_EQ(store.remove(day, shown), EntryStore::Removal::ChangedElsewhere);
        EXPECT_EQ(sqliteShell(path, QStringLiteral("SELECT * FROM Contents ORDER BY rowid")), before);

        // Written over what the question showed; as a new entry beside it.
        const EntryStore::Saved asNew = store.save(edited, when, std::nullopt);
        ASSERT_TRUE(asNew.stored);
        EXPECT_EQ(asNew.stored->number, 2);
        const EntryStore::Saved mine = store.save(edited, when, refused.changedElsewhere);
        ASSERT_TRUE(mine.stored);
        EXPECT_EQ(mine.stored->row, shown.row);
        EXPECT_EQ(sqliteShell(path, QStringLiteral("SELECT Number, Title, Extend, Weather, Genre, Private FROM Contents "
                                                   "ORDER BY Number")),
                  QStringLiteral("1|mine|edited|晴|一般|0\n2|mine|edited|晴|一般|0"));
    }
}

// Two entries of a day alike (one text brought in twice), and another
// program deletes the one shown here: the other is an entry of its own. The
// save adds the edited entry beside it, and the delete finds nothing left to
// delete; both took the twin for the entry, and it was lost. So too when the
// other program's VACUUM then gave the twin the entry's rowid (a table
// without an index gets new rowids), whether the entry was read by its
// number or with the rest of its day. With both twins under one number (one
// text imported twice under the default number 1) which of the two rows is
// left cannot be told from the rows: the delete refuses.
TEST_F(EntryStoreTest, ATwinOfAnEntryDeletedElsewhereIsNeverTakenForIt) {
    const QString day = QStringLiteral("2006/05/03");
    EntryStore store(path);
    const QString deleted = QStringLiteral("DELETE FROM Contents WHERE rowid = ?; ");
    const QString vacuumed =
        deleted + QStringLiteral("DROP INDEX ContentsDay; DELETE FROM Contents WHERE Title = 'x'; VACUUM");
    const struct {
        const char* name;
        int secondNumber;  // the first twin's is 1
        QString theirs;    // ? stands for the entry's rowid
        bool wholeDay;
        int savedAs;
        EntryStore::Removal removal;
        QString kept;
    } cases[] = {
        {"under another number", 2, deleted, false, 1, EntryStore::Removal::Gone, "2|same"},
        {"under another number, vacuumed", 2, vacuumed, false, 1, EntryStore::Removal::Gone, "2|same"},
        {"under another number, vacuumed, read with the day", 2, vacuumed, true, 1, EntryStore::Removal::Gone,
         "2|same"},
        {"under the same number", 1, deleted, false, 2, EntryStore::Removal::ChangedElsewhere, "1|same"},
        {"under the same number, vacuumed", 1, vacuumed, true, 2, EntryStore::Removal::ChangedElsewhere, "1|same"},
    };
    for (const auto& c : cases) {
        for (const bool saving : {true, false}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(saving ? "save" : "delete");
            sqliteShell(path, QStringLiteral("DELETE FROM Contents; CREATE INDEX IF NOT EXISTS ContentsDay ON Contents "
                                             "(Day, Number); INSERT INTO Contents (Day, Number, Title) "
                                             "VALUES ('2006/05/01', 1, 'x')"));
            for (int n : {1, c.secondNumber})
                exec(QStringLiteral(
                         "INSERT INTO Contents (Day, Number, Title, Contents) VALUES (?, ?, 'twin', 'same')"),
                     {day, n});
            // The first row under number 1, as load() finds it.
            Entry shown = *store.load(day, 1);
            if (c.wholeDay)
                for (const Entry& e : store.entriesOf(day))
                    if (e.row == shown.row) shown = e;
            ASSERT_EQ(shown.number, 1);
            sqliteShell(path, QString(c.theirs).replace(QLatin1Char('?'), QString::number(shown.row)));
            if (saving) {
                const EntryStore::Saved saved = saveEdited(store, shown);
                ASSERT_TRUE(saved.stored);
                EXPECT_EQ(saved.stored->number, c.savedAs);
            } else {
                EXPECT_EQ(store.remove(day, shown), c.removal);
            }
            const QString mine = QStringLiteral("%1|edited").arg(c.savedAs);
            EXPECT_EQ(sqliteShell(path, QStringLiteral("SELECT Number, Contents FROM Contents WHERE Day = '%1' "
                                                       "ORDER BY Number").arg(day)),
                      !saving ? c.kept : c.savedAs == 1 ? mine + QLatin1Char('\n') + c.kept
                                                        : c.kept + QLatin1Char('\n') + mine);
        }
    }
}

// The entry as a save returned it knows its twins as well as one loaded:
// the entry saved with the text of another entry of its day (saved as it
// was read, or edited to the other's text on purpose), then deleted
// elsewhere and the table vacuumed, so that the other entry took its rowid.
// The next save wrote the edits over that other entry, and Delete deleted it.
TEST_F(EntryStoreTest, ATwinMadeByASaveIsNeverTakenForTheEntry) {
    const QString day = QStringLiteral("2006/05/03");
    const QDateTime when(QDate(2006, 5, 3), QTime(10, 0));
    EntryStore store(path);
    const struct {
        const char* name;
        const char* firstTitle;  // the open entry's, before the first save
    } cases[] = {
        {"saved as read", "same 〜🍣"},
        {"edited to the other's text", "mine"},
    };
    for (const auto& c : cases) {
        for (const bool saving : {true, false}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(saving ? "save" : "delete");
            sqliteShell(path, QStringLiteral("DROP INDEX IF EXISTS ContentsDay; DELETE FROM Contents;"));
            exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title) VALUES ('2006/05/01', 1, 'x')"));
            exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES (?, 1, ?, 'body')"),
                 {day, QString::fromUtf8(c.firstTitle)});
            exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES (?, 2, ?, 'body')"),
                 {day, QStringLiteral("same 〜🍣")});
            const Entry shown = *store.load(day, 1);
            // The editor hands the fields over in an entry of their own.
            Entry typed = shown;
            typed.twinNumbers.clear();
            typed.title = QStringLiteral("same 〜🍣");
            const EntryStore::Saved first = store.save(typed, when, shown);
            ASSERT_TRUE(first.stored);
            const qint64 row = first.stored->row;
            sqliteShell(path, QStringLiteral("DELETE FROM Contents WHERE rowid = %1; VACUUM").arg(row));
            ASSERT_EQ(sqliteShell(path, QStringLiteral("SELECT Number FROM Contents WHERE rowid = %1").arg(row)),
                      QStringLiteral("2"));
            if (saving) {
                typed.contents = QStringLiteral("edited");
                const EntryStore::Saved saved = store.save(typed, when, first.stored);
                ASSERT_TRUE(saved.stored);
                EXPECT_EQ(saved.stored->number, 1);
            } else {
                EXPECT_EQ(store.remove(day, first.stored), EntryStore::Removal::Gone);
            }
            EXPECT_EQ(sqliteShell(path, QStringLiteral("SELECT Number, Contents FROM Contents WHERE Day = '%1' "
                                                       "ORDER BY Number").arg(day)),
                      saving ? QStringLiteral("1|edited\n2|body") : QStringLiteral("2|body"));
        }
    }
}

// Two entries of a day alike under numbers of their own, and another program
// numbers the day anew (an earlier entry deleted, the rest moved down, as a
// delete here does): the open entry now stands under the number its twin had
// when it was read. Both are still there, so the row at its rowid is the
// entry: the save wrote the edits as an extra entry, and Delete said the
// entry was deleted already while it stayed.
TEST_F(EntryStoreTest, AnEntryRenumberedOntoItsTwinsNumberIsStillFound) {
    const QString day = QStringLiteral("2006/05/03");
    EntryStore store(path);
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "save" : "delete");
        exec(QStringLiteral("DELETE FROM Contents"));
        exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES (?, 1, 'x', 'x'), "
                            "(?, 2, 'twin', 'same'), (?, 3, 'twin', 'same')"),
             {day, day, day});
        const Entry shown = *store.load(day, 3);
        sqliteShell(path, QStringLiteral("DELETE FROM Contents WHERE Title = 'x'; "
                                         "UPDATE Contents SET Number = Number - 1"));
        if (saving) {
            const EntryStore::Saved saved = saveEdited(store, shown);
            ASSERT_TRUE(saved.stored);
            EXPECT_EQ(saved.stored->row, shown.row);
        } else {
            EXPECT_EQ(store.remove(day, shown), EntryStore::Removal::Removed);
        }
        EXPECT_EQ(sqliteShell(path, QStringLiteral("SELECT Number, Contents FROM Contents ORDER BY Number")),
                  saving ? QStringLiteral("1|same\n2|edited") : QStringLiteral("1|same"));
    }
}

}  // namespace
