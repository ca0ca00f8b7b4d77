// The program's saves and deletions keep the search index up to date in
// their own transaction; whatever state another client left the index in,
// the entry is stored and the search still finds what Like finds.
#include "platform/search_index.h"
#include "tests/site/search_fixture.h"
#include "writing/entry_store.h"

namespace {

class EntryStoreIndex : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        fill();
    }
    void fill() {
        entry("2005/01/02", 1, "散歩の日", "晴", "日記", 0, "公園まで散歩した。");
        entry("2005/01/03", 1, "雨", "晴", "日記", 0, "家で読書。");
        entry("2005/01/04", 1, "Pizza", "晴", "日記", 0, "Jazz at the ZOO");
    }
    void expectSameAsLike(const QStringList& words) {
        for (const QString& k : words) EXPECT_EQ(shown(k), byLike(k)) << k.toStdString();
    }
    static Entry made(const QString& day, const QString& title, const QString& contents) {
        Entry e;
        e.day = day;
        e.title = title;
        e.contents = contents;
        return e;
    }
};

}  // namespace

// The index's own tables damaged where neither its stamp nor the schema's
// change count can tell: the save and the deletion still store the user's
// change, and the search reads past the damage.
TEST_F(EntryStoreIndex, ADamagedIndexNeverCostsTheEntry) {
    struct Case {
        const char* name;
        const char* damage;
        // FTS5 itself can no longer read it: the search reads every row.
        bool unreadable;
    };
    const Case cases[] = {
        {"structure record", "UPDATE ContentsPairs_data SET block = x'0102030405' WHERE id = 10;", true},
        {"every segment", "DELETE FROM ContentsPairs_data WHERE id <> 10;", true},
        {"rows' hashes", "UPDATE ContentsPairsRows SET Hash = 'x';", false},
        {"log of junk",
         "INSERT INTO ContentsPairsLog (Row, HadRow, OldTitle, OldContents) "
         "VALUES ('x', 'y', x'ff', 1.5), (1, 1, x'c0', NULL), (99, 0, NULL, NULL);",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(ctx.databasePath));
        makeDatabase(ctx.databasePath);
        fill();
        expectSameAsLike({QStringLiteral("公園")});
        {
            Database db(ctx.databasePath);
            ASSERT_TRUE(SearchIndex::isCurrent(db));
        }
        const Outside damaged = outside(QString::fromUtf8(c.damage));
        ASSERT_EQ(damaged.exitCode, 0) << damaged.error.toStdString();

        EntryStore store(ctx.databasePath);
        const auto saved = store.save(made(QStringLiteral("2005/01/05"), QStringLiteral("〜¥−🍣"),
                                           QStringLiteral("\"<&\\ 寿司🍣")),
                                      QDateTime(QDate(2005, 1, 5), QTime(9, 0)));
        ASSERT_TRUE(saved.stored);
        const std::optional<Entry> back = store.load(QStringLiteral("2005/01/05"), saved.stored->number);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->title, QStringLiteral("〜¥−🍣"));
        const std::optional<Entry> rain = store.load(QStringLiteral("2005/01/03"), 1);
        ASSERT_TRUE(rain);
        EXPECT_EQ(store.remove(QStringLiteral("2005/01/03"), rain), EntryStore::Removal::Removed);
        expectSameAsLike({QStringLiteral("寿司"), QStringLiteral("🍣"), QStringLiteral("〜¥"), QStringLiteral("<&"),
                          QStringLiteral("読書"), QStringLiteral("公園"), QStringLiteral("ZOO")});
        if (!c.unreadable) expectSound();
    }
}
