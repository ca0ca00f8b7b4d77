// Other programs change the diary in ways the index's triggers or its stamp
// may not see; the search still finds exactly what Like finds.
#include "tests/site/search_fixture.h"

namespace {

class SearchOutsideChanges : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        entry("2005/01/02", 1, "散歩の日", "晴", "日記", 0, "公園まで散歩した。");
        entry("2005/01/03", 1, "雨", "晴", "日記", 0, "家で読書。");
        entry("2005/01/04", 1, "Pizza", "晴", "日記", 0, "Jazz at the ZOO");
    }
    void expectSameAsLike(const QStringList& words) {
        for (const QString& k : words) EXPECT_EQ(shown(k), byLike(k)) << k.toStdString();
    }
};

}  // namespace

// A REPLACE over another program's unique index takes the old row out with
// no delete trigger (recursive triggers off, as SQLite starts); a view's
// INSTEAD OF trigger and a REPLACE with recursive triggers on are noted.
TEST_F(SearchOutsideChanges, RowsReplacedOverAUniqueIndexLeaveNoRowInTheIndex) {
    expectSameAsLike({QStringLiteral("公園")});
    ASSERT_EQ(outside(QStringLiteral(
                  "CREATE UNIQUE INDEX DayOnce ON Contents (Day, Number);"
                  "CREATE VIEW Entries AS SELECT rowid AS Row, * FROM Contents;"
                  "CREATE TRIGGER EntriesUpdate INSTEAD OF UPDATE ON Entries BEGIN "
                  "UPDATE Contents SET Contents = new.Contents WHERE rowid = old.Row; END;"))
                  .exitCode,
              0);
    expectSameAsLike({QStringLiteral("公園")});
    ASSERT_EQ(outside(QStringLiteral("INSERT OR REPLACE INTO Contents (Day, Number, Title, Contents) "
                                     "VALUES ('2005/01/02', 1, '置換', '広場で休む');"
                                     "UPDATE Entries SET Contents = '図書館' WHERE Title = '雨';"))
                  .exitCode,
              0);
    expectSameAsLike({QStringLiteral("広場"), QStringLiteral("公園"), QStringLiteral("図書館"), QStringLiteral("読書")});
    expectSound();
    ASSERT_EQ(outside(QStringLiteral("PRAGMA recursive_triggers = ON; INSERT OR REPLACE INTO Contents "
                                     "(Day, Number, Title, Contents) VALUES ('2005/01/04', 1, '再', '再び置換');"))
                  .exitCode,
              0);
    expectSameAsLike({QStringLiteral("び置"), QStringLiteral("Pizza"), QStringLiteral("ZOO")});
    expectSound();
}

// Triggers dropped while a text changed, made again as they were, and the
// stamp set back: the schema's change count still tells. A copy made by
// .backup or VACUUM INTO carries the index with its rows, and a user_version
// another program set to 0 only has the rows checked once.
TEST_F(SearchOutsideChanges, StampSetBackOrCarriedIntoACopy) {
    expectSameAsLike({QStringLiteral("公園")});
    const QString stamp = outside(QStringLiteral("PRAGMA user_version;")).output.trimmed();
    const QString triggers =
        Database(ctx.databasePath)
            .scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master WHERE type = 'trigger'"))
            .toString();
    ASSERT_EQ(outside(QStringLiteral("DROP TRIGGER ContentsPairsUpdate; DROP TRIGGER ContentsPairsInsert;"
                                     "DROP TRIGGER ContentsPairsDelete;"
                                     "UPDATE Contents SET Contents = '広場' WHERE Title = '雨';") +
                      triggers + QStringLiteral(";PRAGMA user_version = ") + stamp + QStringLiteral(";"))
                  .exitCode,
              0);
    expectSameAsLike({QStringLiteral("広場"), QStringLiteral("家で")});
    expectSound();

    const QString backup = tmp.file(QStringLiteral("backup.mdb")), vacuumed = tmp.file(QStringLiteral("vacuumed.mdb"));
    ASSERT_EQ(outside(QStringLiteral(".backup '") + backup + QStringLiteral("'")).exitCode, 0);
    ASSERT_EQ(outside(QStringLiteral("UPDATE Contents SET Contents = '庭で' WHERE Title = '雨';"), backup).exitCode, 0);
    ASSERT_EQ(outside(QStringLiteral("VACUUM INTO '") + vacuumed + QStringLiteral("'"), backup).exitCode, 0);
    for (const QString& copy : {backup, vacuumed}) {
        ASSERT_TRUE(QFile::remove(ctx.databasePath));
        ASSERT_TRUE(QFile::copy(copy, ctx.databasePath));
        expectSameAsLike({QStringLiteral("庭で"), QStringLiteral("広場"), QStringLiteral("pizza")});
        expectSound();
    }
    ASSERT_EQ(outside(QStringLiteral("PRAGMA user_version = 0;")).exitCode, 0);
    expectSameAsLike({QStringLiteral("庭で"), QStringLiteral("zoo")});
    expectSound();
}

// Half-width kana with their separate voiced marks, combining accents, the
// ideographic space and Like's own %, _ and \ mixed in keywords.
TEST_F(SearchOutsideChanges, KeywordsMixingMarksSpacesAndLikesOwnCharacters) {
    sql(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES "
                       "('2006/01/01', 1, 'ｶﾞｷﾞ　ｸﾞ', 'e\u0301te\u0301 100%_a\\b'),"
                       "('2006/01/02', 1, 'ガギ', 'ete 100x_a/b　'),"
                       "('2006/01/03', 1, '%_\\', '\u3000%\u3000_\u3000\\\u3000')"));
    expectSameAsLike({QStringLiteral("ｶﾞ"), QStringLiteral("ｶﾞｷ"), QStringLiteral("ﾞｷ"), QStringLiteral("ﾞ"),
                      QStringLiteral("e\u0301"), QStringLiteral("\u0301t"), QStringLiteral("E\u0301T"),
                      QStringLiteral("ET"), QStringLiteral("É"), QStringLiteral("\u3000"), QStringLiteral("\u3000%"),
                      QStringLiteral("%\u3000_"), QStringLiteral("\\\u3000"), QStringLiteral("　ｸﾞ"),
                      QStringLiteral("%_"), QStringLiteral("_\\"), QStringLiteral("\\b"), QStringLiteral("0%_a"),
                      QStringLiteral("x_a"), QStringLiteral("ガ"), QStringLiteral("ｶﾞｷﾞ　ｸﾞ")});
    expectSound();
}

// Half of a surrogate pair, pasted into an entry, is stored as the
// replacement character; pasted into the Find window, it is searched as that
// same character, and the index must be asked for it too, not for the "?"
// Qt would spell it as ("?" rows are another client's).
TEST_F(SearchOutsideChanges, KeywordsWithHalfASurrogatePairFindWhereItWasPasted) {
    const QString high(QChar(0xD800)), low(QChar(0xDC00));
    Database(ctx.databasePath)
        .exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES ('2006/02/01', 1, ?, ?)"),
              {high + QStringLiteral("の日記"), QStringLiteral("記") + low + QStringLiteral("本")});
    sql(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES ('2006/02/02', 1, '?の日記', '記?本')"));
    for (const QString& k : {high + QStringLiteral("の"), high + QStringLiteral("の日記"),
                             QStringLiteral("記") + low + QStringLiteral("本"), QStringLiteral("記") + low}) {
        EXPECT_EQ(shown(k), QStringList{QStringLiteral("2006/02/01_1")}) << k.toUtf8().toHex().toStdString();
        EXPECT_EQ(shown(k), byLike(k)) << k.toUtf8().toHex().toStdString();
    }
}
