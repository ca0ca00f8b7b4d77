// The keyword search finds its rows through the full-text index; the rows it
// shows must be exactly those the plain Like query over every entry finds.
#include "core/database_upgrade.h"
#include "tests/core/database_fixtures.h"
#include "tests/site/search_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

class SearchEquality : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        struct E { const char* day; const char* title; const char* contents; const char* genre; };
        const E entries[] = {
            {"2005/01/02", "散歩の日", "公園まで散歩した。", "日記"},
            {"2005/01/03", "雨", "家で<b>読書</b>。散", "読書"},
            {"2005/02/10", "Good Day", "a GOOD day at the Office", "仕事"},
            {"2005/02/11", "good-day", "gooday and goodday", "仕事"},
            {"2005/03/01", "100%達成", "進捗は100% です。a_b と axb", "仕事"},
            {"2005/03/02", "割合", "1000 と 10% と a_b_c", "日記"},
            {"2005/03/03", "ＡＢＣ", "全角のａｂｃ、ＡＢＣ", "Diary"},
            {"2005/03/04", "絵文字", "猫😀猫 と \"引用\" と \\ の字", "diary"},
            {"2005/04/05", "題", nullptr, "日記"},
            {"2005/04/06", nullptr, "散歩道を歩く", "旅行"},
            {"2006/04/07", "散", "歩", "旅行"},
        };
        int number = 1;
        for (const E& e : entries) entry(e.day, number++ % 2 + 1, e.title, "晴", e.genre, 0, e.contents);
    }

    // Inserts, updates and deletes through the sqlite3 shell; the search then
    // finds exactly the changed rows.
    void changeFromOutside() {
        const Outside change = outside(QStringLiteral(
            "INSERT INTO Contents (Day, Number, Title, Contents) VALUES ('2008/08/08', 1, '外から', '散歩道を走る');"
            "UPDATE Contents SET Contents = '散歩はやめた' WHERE Day = '2005/01/02';"
            "UPDATE Contents SET Title = 'GOOD DAY!', Day = '2005/02/09' WHERE Day = '2005/02/10';"
            "UPDATE Contents SET rowid = rowid + 1000 WHERE Day = '2005/03/01';"
            "DELETE FROM Contents WHERE Day = '2006/04/07';"));
        ASSERT_EQ(change.exitCode, 0) << change.error.toStdString();
        expectSameForAll();
        auto days = [this](const char* keyword) {
            QStringList found = shown(QString::fromUtf8(keyword));
            for (QString& anchor : found) anchor.truncate(10);
            return found;
        };
        EXPECT_EQ(days("道を走"), QStringList({QStringLiteral("2008/08/08")}));
        EXPECT_EQ(days("はやめ"), QStringList({QStringLiteral("2005/01/02")}));
        EXPECT_EQ(days("y!"), QStringList({QStringLiteral("2005/02/09")}));
        expectSound();
    }

    void expectSameForAll() {
        const char* keywords[] = {"散歩", "散", "歩", "公園まで", "該当", "good day", "GOOD", "gOoD", "goodd", "Office",
                                  "100%", "%", "10%", "a_b", "_", "a_b_c", "ＡＢＣ", "ａｂｃ", "abc", "😀猫", "猫😀",
                                  "\"引用\"", "\"", "\\", "\\ の", "日 ", " ", "の日", "題", "散歩道を歩く", "2005"};
        for (const char* k : keywords) {
            const QString keyword = QString::fromUtf8(k);
            EXPECT_EQ(shown(keyword), byLike(keyword)) << k;
        }
    }
};

}  // namespace

TEST_F(SearchEquality, KeywordsFindTheRowsLikeFinds) {
    expectSameForAll();
    // Genre and period limits apply on top of the index.
    const struct { const char* keyword; bool period; const char* from; const char* to; bool genre; const char* name; } limited[] = {
        {"散歩", true, "2005/1/1", "2005/3/31", false, ""},
        {"good", true, "2005/02/11", "2005/02/11", false, ""},
        {"100%", false, "", "", true, "仕事"},
        {"ＡＢＣ", false, "", "", true, "diary"},  // Like ignores the case of ASCII genres
        {"散歩", true, "2005/1/1", "2006/12/31", true, "旅行"},
        {"_", true, "2005/3/1", "2005/3/2", true, "日記"},
    };
    for (const auto& l : limited) {
        const QString k = QString::fromUtf8(l.keyword);
        EXPECT_EQ(shown(k, l.period, QLatin1String(l.from), QLatin1String(l.to), l.genre, QString::fromUtf8(l.name)),
                  byLike(k, l.period, QLatin1String(l.from), QLatin1String(l.to), l.genre, QString::fromUtf8(l.name)))
            << l.keyword;
    }
    EXPECT_EQ(shown(QStringLiteral("散歩")).size(), 2);
}

TEST_F(SearchEquality, IndexFollowsChangedAndDeletedEntries) {
    sql(QStringLiteral("UPDATE Contents SET Contents = '散歩はやめた' WHERE Day = '2005/01/02';"
                       "UPDATE Contents SET Title = 'GOOD DAY!' WHERE Day = '2005/03/02';"
                       "DELETE FROM Contents WHERE Day = '2005/04/06';"
                       "UPDATE Contents SET Genre = '旅行', Number = 5 WHERE Day = '2005/01/03';"));
    expectSameForAll();
    EXPECT_EQ(shown(QStringLiteral("散歩道")), QStringList());
    EXPECT_EQ(shown(QStringLiteral("good day")).size(), 2);
}

// A database written before the index existed gets it at its first search.
TEST_F(SearchEquality, DatabaseWithoutTheIndexGetsItBuilt) {
    sql(QStringLiteral("DROP TABLE ContentsPairs; DROP TABLE ContentsPairsRows; DROP TABLE ContentsPairsLog;"
                       "DROP TRIGGER ContentsPairsInsert; DROP TRIGGER ContentsPairsDelete;"
                       "DROP TRIGGER ContentsPairsUpdate;"));
    expectSameForAll();
    // The same tables and triggers as the shipped schema makes.
    Database db(ctx.databasePath);
    const QString shape = QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name LIKE 'ContentsPairs%' "
                                         "ORDER BY name");
    const QString fresh = makeDatabase(tmp.file(QStringLiteral("fresh.mdb")));
    EXPECT_EQ(db.query(shape).rows.size(), 7 + 3);  // with the FTS5 table's own three
    EXPECT_EQ(db.query(shape).rows, Database(fresh).query(shape).rows);
}

// The index of earlier builds needed a tokenizer only the program has, so
// that no other client could write Contents; the first search replaces it.
TEST_F(SearchEquality, IndexOfAnEarlierBuildIsReplaced) {
    sql(QStringLiteral("DROP TABLE ContentsPairs; DROP TABLE ContentsPairsRows; DROP TABLE ContentsPairsLog;"
                       "DROP TRIGGER ContentsPairsInsert; DROP TRIGGER ContentsPairsDelete;"
                       "DROP TRIGGER ContentsPairsUpdate;"
                       "CREATE VIRTUAL TABLE ContentsSearch USING fts5(Title, Contents, content='Contents', "
                       "tokenize='rarav_pairs', detail='full');"
                       "CREATE TRIGGER ContentsSearchInsert AFTER INSERT ON Contents BEGIN"
                       "  INSERT INTO ContentsSearch (rowid, Title, Contents) VALUES (new.rowid, new.Title, new.Contents);"
                       "END;"
                       "INSERT INTO ContentsSearch (ContentsSearch) VALUES ('rebuild');"));
    entry("2007/01/01", 1, "前の版", "晴", "日記", 0, "散歩の記録");
    const Outside refused = outside(QStringLiteral("INSERT INTO Contents (Day, Title) VALUES ('2007/01/02', '外');"));
    EXPECT_TRUE(refused.error.contains(QStringLiteral("no such tokenizer"))) << refused.error.toStdString();
    expectSameForAll();
    EXPECT_FALSE(Database(ctx.databasePath).tableExists(QStringLiteral("ContentsSearch")));
    changeFromOutside();
}

// The sqlite3 shell writes a new diary before the program's first search and
// after it; VACUUM, .dump and integrity_check work with nothing registered.
TEST_F(SearchEquality, TheSqliteShellWritesAndTheSearchFollows) {
    // A diary in a folder whose name needs more than ASCII.
    Shell::state().UserPath = tmp.file(QStringLiteral("〜¥−🍣/"));
    Files::makeFolder(Shell::state().UserPath);
    ctx.databasePath = makeDatabase(Shell::state().UserPath + QStringLiteral("rarav.mdb"));
    ASSERT_EQ(outside(QStringLiteral(
                          "INSERT INTO Contents (Day, Number, Title, Contents) VALUES"
                          " ('2005/01/02', 1, '散歩の日', '公園まで散歩した。'),"
                          " ('2005/02/10', 1, 'Good Day', 'a GOOD day at the Office'),"
                          " ('2005/03/01', 2, '100%達成', '進捗は100% です。a_b と axb'),"
                          " ('2005/03/04', 1, '絵文字', '猫😀猫 と \"引用\" と \\ の字'),"
                          " ('2006/04/07', 1, '散', '歩');"))
                  .exitCode,
              0);
    expectSameForAll();
    EXPECT_EQ(shown(QStringLiteral("散歩")), QStringList({QStringLiteral("2005/01/02_1")}));
    changeFromOutside();
    const Outside vacuum = outside(QStringLiteral("VACUUM;"));
    EXPECT_EQ(vacuum.exitCode, 0) << vacuum.error.toStdString();
    expectSameForAll();
    const Outside dump = outside(QStringLiteral(".dump"));
    EXPECT_EQ(dump.exitCode, 0) << dump.error.toStdString();
    EXPECT_TRUE(dump.output.contains(QStringLiteral("INSERT INTO Contents")));
}

// A diary restored from a dump numbers its rows afresh, without the
// triggers; the index is then built again instead of naming other rows.
TEST_F(SearchEquality, DiaryRestoredFromADumpIsSearchedRight) {
    expectSameForAll();
    sql(QStringLiteral("DELETE FROM Contents WHERE Day <= '2005/02/10'"));
    expectSameForAll();
    const Outside dump = outside(QStringLiteral(".dump"));
    ASSERT_EQ(dump.exitCode, 0);
    const QString restored = tmp.file(QStringLiteral("restored.mdb"));
    ASSERT_EQ(outside(dump.output, restored).exitCode, 0);
    ASSERT_TRUE(QFile::remove(ctx.databasePath));
    ASSERT_TRUE(QFile::rename(restored, ctx.databasePath));
    EXPECT_EQ(Database(ctx.databasePath).scalar(QStringLiteral("SELECT min(rowid) FROM Contents")).toInt(), 1);
    expectSameForAll();
    expectSound();
}

// Another tool may restore the dump into a file it makes in UTF-16: the
// search reads its texts as text, as Like does, not as the UTF-16 units
// they are stored in; changes made there afterwards are found too.
TEST_F(SearchEquality, DiaryRestoredInUtf16IsSearchedRight) {
    const Outside dump = outside(QStringLiteral(".dump"));
    ASSERT_EQ(dump.exitCode, 0);
    for (const char* encoding : {"UTF-16le", "UTF-16be"}) {
        SCOPED_TRACE(encoding);
        ASSERT_TRUE(QFile::remove(ctx.databasePath));
        const QString restore = QStringLiteral("PRAGMA encoding = '%1';\n").arg(QLatin1String(encoding)) + dump.output;
        ASSERT_EQ(outside(restore).exitCode, 0);
        ASSERT_EQ(outside(QStringLiteral("PRAGMA encoding;")).output, QLatin1String(encoding) + QLatin1Char('\n'));
        expectSameForAll();
        EXPECT_EQ(shown(QStringLiteral("公園")), QStringList{QStringLiteral("2005/01/02_2")});
        changeFromOutside();
    }
}

// A dump edited before it is restored keeps every row where it was, with as
// many rows as before and the index's own tables restored with them: only
// the texts differ from what the index holds. Neither the restored file nor
// a Contents made anew in another order, its triggers made again, may be
// searched through the index of the rows it had.
TEST_F(SearchEquality, RowsChangedWhereNoTriggerSawThemAreFound) {
    expectSameForAll();
    const Outside dump = outside(QStringLiteral(".dump"));
    ASSERT_EQ(dump.exitCode, 0);
    QString edited = dump.output;
    ASSERT_EQ(edited.count(QStringLiteral("公園まで")), 1);
    edited.replace(QStringLiteral("公園まで"), QStringLiteral("広場まで"));
    const QString restored = tmp.file(QStringLiteral("restored.mdb"));
    ASSERT_EQ(outside(edited, restored).exitCode, 0);
    ASSERT_TRUE(QFile::remove(ctx.databasePath));
    ASSERT_TRUE(QFile::rename(restored, ctx.databasePath));
    EXPECT_EQ(shown(QStringLiteral("広場")), QStringList{QStringLiteral("2005/01/02_2")});
    EXPECT_EQ(shown(QStringLiteral("公園")), QStringList());
    expectSameForAll();
    expectSound();

    // The same rows under the same row ids, in the order of their days.
    auto schemaOf = [this](const char* type) {
        return Database(ctx.databasePath)
            .scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master "
                                   "WHERE tbl_name = 'Contents' AND type = ?"),
                    {QLatin1String(type)})
            .toString();
    };
    const QString table = schemaOf("table") + QLatin1Char(';') + schemaOf("index"), triggers = schemaOf("trigger");
    ASSERT_TRUE(triggers.contains(QStringLiteral("ContentsPairsLog")));
    ASSERT_EQ(outside(QStringLiteral("CREATE TEMP TABLE Kept AS SELECT * FROM Contents;"
                                     "DROP TABLE Contents;") +
                      table + QStringLiteral(";INSERT INTO Contents SELECT * FROM Kept ORDER BY Day DESC;") +
                      triggers +
                      QStringLiteral(";SELECT min(rowid), max(rowid), count(*) FROM Contents;"
                                     "SELECT count(*) FROM ContentsPairsLog;"))
                  .output,
              QStringLiteral("1|11|11\n0\n"));
    EXPECT_EQ(shown(QStringLiteral("広場")), QStringList{QStringLiteral("2005/01/02_2")});
    expectSameForAll();
    expectSound();
}

// Another program holds the diary's write lock while the index lags behind
// a change: the search cannot bring the index up to date and reads every
// row instead; it finds what Like finds, the other program's uncommitted
// row not among it.
TEST_F(SearchEquality, WhileAnotherProgramWritesTheSearchReadsEveryRow) {
    expectSameForAll();
    sql(QStringLiteral("UPDATE Contents SET Contents = '散歩の途中' WHERE Day = '2005/01/03'"));
    Database other(ctx.databasePath);
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    other.exec(QStringLiteral("INSERT INTO Contents (Day, Title, Contents) VALUES ('2009/09/09', '外', '散歩の途中')"));
    EXPECT_EQ(shown(QStringLiteral("散歩の途")), QStringList{QStringLiteral("2005/01/03_1")});
    for (const char* k : {"散歩", "GOOD"}) EXPECT_EQ(shown(QString::fromUtf8(k)), byLike(QString::fromUtf8(k))) << k;
    other.exec(QStringLiteral("ROLLBACK"));
    expectSameForAll();
    expectSound();
}

// A change the log cannot account for (a REPLACE over an existing row fires
// no delete trigger) never takes words out of the index that it does not
// hold; the index is built afresh.
TEST_F(SearchEquality, ChangeTheLogMissesGetsTheIndexBuiltAfresh) {
    expectSameForAll();
    ASSERT_EQ(outside(QStringLiteral("INSERT OR REPLACE INTO Contents (rowid, Day, Number, Title, Contents) "
                                     "SELECT rowid, Day, Number, '置換', '入れ替えた本文' FROM Contents "
                                     "WHERE Day = '2005/01/02';"))
                  .exitCode,
              0);
    expectSameForAll();
    EXPECT_EQ(shown(QStringLiteral("入れ替え")), QStringList({QStringLiteral("2005/01/02_2")}));
    expectSound();

    // A text changed while the trigger was away: the old text the log holds
    // at the next change is not what the index holds.
    const QString trigger =
        Database(ctx.databasePath)
            .scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ContentsPairsUpdate'"))
            .toString();
    ASSERT_EQ(outside(QStringLiteral("DROP TRIGGER ContentsPairsUpdate;"
                                     "UPDATE Contents SET Contents = '知らぬ間の本文' WHERE Day = '2005/01/03';") +
                      trigger +
                      QStringLiteral(";UPDATE Contents SET Contents = '記録された本文' WHERE Day = '2005/01/03';"))
                  .exitCode,
              0);
    expectSameForAll();
    EXPECT_EQ(shown(QStringLiteral("記録された")).size(), 1);
    expectSound();
}

// The optimise command's rebuild makes the index while it copies the rows:
// the search of the rebuilt diary, and of changes made to it from outside
// afterwards, finds what Like finds.
TEST_F(SearchEquality, RebuiltDiaryIsSearchedRight) {
    makeDatabase(ctx.myPath + QStringLiteral("default.mdb"));
    DbFixtures::Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(230, progress, {ctx.userPath, ctx.myPath, ctx.dataPath});
    expectSameForAll();
    expectSound();
    changeFromOutside();
}

// A keyword in most entries of a long diary is read through the day index and
// converted on a second thread: the page still lists the rows Like finds, in
// its order, rows of the same day and number in the order of the table.
TEST_F(SearchEquality, AKeywordInMostEntriesFindsTheRowsLikeFinds) {
    Database db(ctx.databasePath);
    db.begin();
    for (int i = 0; i < 1200; ++i) {
        const QString day = QStringLiteral("20%1/%2/%3")
                                .arg(10 + i % 7)
                                .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, Genre) VALUES (?, ?, ?, ?, ?)"),
                {day, 1 + i % 2, QStringLiteral("%1日のこと").arg(i),
                 i % 10 == 0   ? QStringLiteral("家にいた")
                 : i % 2 == 1 ? QStringLiteral("公園まで散歩した。木陰で休んだ。")
                              : QStringLiteral("公園まで散歩した。"),
                 i % 3 == 0 ? QStringLiteral("旅行") : QStringLiteral("日記")});
    }
    db.commit();
    // In most rows, in half of them (more than a few, fewer than the file
    // is read mapped for), in few.
    for (const char* k : {"散歩", "のこと", "木陰", "1日", "家に"}) {
        const QString keyword = QString::fromUtf8(k);
        EXPECT_EQ(shown(keyword), byLike(keyword)) << k;
        EXPECT_EQ(shown(keyword, true, "2012/3/1", "2014/6/30", true, QStringLiteral("旅行")),
                  byLike(keyword, true, "2012/3/1", "2014/6/30", true, QStringLiteral("旅行")))
            << k;
    }
    EXPECT_EQ(shown(QStringLiteral("散歩")).size(), 1080 + 2);
    EXPECT_EQ(shown(QStringLiteral("木陰")).size(), 600);
}

// A plug-in or the sqlite3 shell may store a title, body or genre as the
// bytes of its text (a blob), which the pages and the genre list show as that
// text. SQLite's Like matches no blob, so a keyword with a letter of ASCII,
// or any genre, missed such an entry that a keyword without one found.
TEST_F(SearchEquality, TextsStoredAsBytesAreFoundAsTheirText) {
    ASSERT_EQ(outside(QStringLiteral(
                          "INSERT INTO Contents (Day, Number, Title, Contents, Genre) VALUES"
                          " ('2007/07/07', 1, CAST('Blob Day' AS BLOB), CAST('散歩 in the PARK' AS BLOB),"
                          "  CAST('旅行' AS BLOB)),"
                          " ('2007/07/08', 1, CAST('100%_済' AS BLOB), NULL, CAST('Diary' AS BLOB));"))
                  .exitCode,
              0);
    const QStringList blobDay{QStringLiteral("2007/07/07_1")};
    for (const char* k : {"blob day", "Park", "散歩 in", "y"}) EXPECT_TRUE(shown(QString::fromUtf8(k)).contains(blobDay[0])) << k;
    EXPECT_EQ(shown(QStringLiteral("散歩"), false, {}, {}, true, QStringLiteral("旅行")),
              (QStringList{blobDay[0], QStringLiteral("2005/04/06_1")}));
    EXPECT_EQ(shown(QStringLiteral("0%_"), false, {}, {}, true, QStringLiteral("diary")),
              QStringList{QStringLiteral("2007/07/08_1")});
    expectSameForAll();
    expectSound();
}

// A long page goes to the disk as it is made; a row found late whose bytes
// are not well-formed UTF-8 sends the search the plain way, with no scratch
// file left beside the page and the whole page written.
TEST_F(SearchEquality, AMalformedRowAfterALongPageLeavesOnlyThePlainPage) {
    Database db(ctx.databasePath);
    db.begin();
    const QString body = QStringLiteral("公園まで散歩した。😀 \"&< ").repeated(60);
    for (int i = 0; i < 1200; ++i)
        db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES (?, 1, ?, ?)"),
                {QStringLiteral("2010/%1/%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i / 12 % 28, 2, 10, QLatin1Char('0')),
                 QStringLiteral("%1日").arg(i), body});
    db.commit();
    const QStringList before = shown(QStringLiteral("散歩"));
    ASSERT_GT(QFileInfo(tmp.file(QStringLiteral("findtmp.htm"))).size(), 1 << 20);
    ASSERT_EQ(outside(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES"
                                     " ('2000/01/01', 1, '古い', CAST('散歩' AS BLOB) || X'FF');"))
                  .exitCode,
              0);
    const QStringList after = shown(QStringLiteral("散歩"));
    EXPECT_EQ(after.mid(0, before.size()), before);
    EXPECT_TRUE(after.contains(QStringLiteral("2000/01/01_1")));
    EXPECT_TRUE(linesOf(tmp.file(QStringLiteral("findtmp.htm"))).last().contains(QStringLiteral("</html>"), Qt::CaseInsensitive));
    EXPECT_EQ(QDir(tmp.path()).entryList(QStringList{QStringLiteral(".~*"), QStringLiteral("*.tmp")},
                                         QDir::Files | QDir::Hidden | QDir::System),
              QStringList{});
}
