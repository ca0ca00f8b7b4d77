// Other programs change the diary in ways the index's triggers or its stamp
// may not see; the search still finds exactly what Like finds.
#include "tests/site/search_fixture.h"
#include "tests/support/broken_pairs.h"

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

// Like reads U+FFFD, U+FFFE, U+FFFF and half a pair another client stored as
// its own bytes all as U+FFFD, so a keyword holding one of them finds text
// holding any other; the index, which spells each as it stands, must not
// narrow such a search to the one spelling. The texts of the broken-pairs
// table beside them, searched by every piece of two and three characters
// and by each piece with those characters swapped for one another.
TEST_F(SearchOutsideChanges, CharactersLikeReadsAsReplacementFindWhatLikeFinds) {
    const QChar odd[] = {QChar(0xFFFD), QChar(0xFFFE), QChar(0xFFFF)};
    QStringList stored;
    for (const BrokenPair& c : brokenPairs()) stored << c.text;
    for (const QChar o : odd)
        stored << QStringLiteral("〜") + o + QStringLiteral("¥−") << QStringLiteral("🍣") + o + o + QStringLiteral("\"<")
               << QStringLiteral("Ab") + o + QStringLiteral("の日");
    for (qsizetype i = 0; i < stored.size(); ++i)
        Database(ctx.databasePath).exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES (?, 1, '', ?)"),
                {QStringLiteral("2006/04/%1").arg(i + 1, 2, 10, QLatin1Char('0')), stored[i]});
    // Half of an emoji in another client's bytes, inside a text and at its end.
    sql(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES "
                       "('2006/05/01', 1, '', CAST(X'E3809CEDA0BCC2A5' AS TEXT)), "
                       "('2006/05/02', 1, CAST(X'4162EDBCA3' AS TEXT), '')"));
    QStringList keywords;
    for (const QString& t : stored + QStringList{QStringLiteral("〜") + odd[0] + QStringLiteral("¥"),
                                                 QStringLiteral("Ab") + odd[0]}) {
        for (qsizetype at = 0; at + 1 < t.size(); ++at) {
            for (const QString& piece : {t.mid(at, 2), t.mid(at, 3)}) {
                keywords << piece;
                for (const QChar from : odd)
                    for (const QChar to : odd)
                        if (from != to && piece.contains(from)) keywords << QString(piece).replace(from, to);
            }
        }
    }
    keywords.removeDuplicates();
    for (const QString& k : keywords) {
        const QStringList like = byLike(k);
        EXPECT_EQ(shown(k), like) << k.toUtf8().toHex(' ').constData();
    }
    // What the differences are about: a keyword with U+FFFE finds the text
    // with U+FFFF, and one with U+FFFD the half another client stored.
    EXPECT_EQ(shown(QStringLiteral("〜") + odd[1]), byLike(QStringLiteral("〜") + odd[2]));
    EXPECT_TRUE(shown(QStringLiteral("〜") + odd[0]).contains(QStringLiteral("2006/05/01_1")));
    expectSound();
}

// A diary another program keeps in UTF-16 may hold half a pair as it stands.
// Last in a text, Like reads it as U+FFFD and finds it with the same broken
// text pasted into the Find window; instr, given the half's own bytes as
// SQLite spells them, did not. Within a text SQLite joins the half to the
// unit after it into one character, which the entry shows: a keyword copied
// from what is shown finds it, as Like does, where the index had read U+FFFD
// and the unit after it. Never a "?" in the half's place.
TEST_F(SearchOutsideChanges, HalvesOfPairsStoredInUtf16AreFoundAsLikeFindsThem) {
    const Outside dump = outside(QStringLiteral(".dump"));
    ASSERT_EQ(dump.exitCode, 0);
    ASSERT_TRUE(QFile::remove(ctx.databasePath));
    ASSERT_EQ(outside(QStringLiteral("PRAGMA encoding = 'UTF-16le';\n") + dump.output).exitCode, 0);
    const QList<BrokenPair>& cases = brokenPairs();
    for (qsizetype i = 0; i < cases.size(); ++i) {
        QByteArray units;
        for (const QChar u : cases[i].text) units += char(u.unicode() & 0xFF), units += char(u.unicode() >> 8);
        ASSERT_EQ(outside(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES "
                                         "('2006/03/%1', 1, '', CAST(X'%2' AS TEXT));")
                              .arg(i + 1, 2, 10, QLatin1Char('0'))
                              .arg(QString::fromLatin1(units.toHex())))
                      .exitCode,
                  0);
    }
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const BrokenPair& c = cases[i];
        if (c.text.back().isSurrogate()) {
            EXPECT_TRUE(shown(c.text).contains(QStringLiteral("2006/03/%1_1").arg(i + 1, 2, 10, QLatin1Char('0'))))
                << c.what;
        }
        // The text pasted whole, and pieces of it as the entry shows it.
        const QString seen =
            Database(ctx.databasePath)
                .scalar(QStringLiteral("SELECT Contents FROM Contents WHERE Day = ?"),
                        {QStringLiteral("2006/03/%1").arg(i + 1, 2, 10, QLatin1Char('0'))})
                .toString();
        QStringList keywords{c.text, c.kept, withQuestionMarks(c.text), c.text.right(2), seen};
        for (qsizetype at = 0; at + 1 < seen.size(); ++at) keywords << seen.mid(at, 2) << seen.mid(at, 3);
        for (const QString& k : keywords)
            EXPECT_EQ(shown(k), byLike(k)) << c.what << ": " << QByteArray::fromRawData(
                reinterpret_cast<const char*>(k.utf16()), k.size() * 2).toHex(' ').constData();
    }
    expectSound();
}
