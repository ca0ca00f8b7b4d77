// The program's saves and deletions keep the search index up to date in
// their own transaction; whatever state another client left the index in,
// the entry is stored and the search still finds what Like finds.
#include "platform/search_index.h"
#include "tests/site/search_fixture.h"
#include "writing/entry_store.h"

#include <QRandomGenerator>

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

// The program's saves and deletions mixed at random with another client's
// changes, through the triggers and past them (a REPLACE over a unique index,
// a trigger dropped and made again, rows of its own in the log): after each
// stretch the search lists what Like lists.
TEST_F(EntryStoreIndex, SavesAmongAnotherClientsChangesKeepTheSearchEqualToLike) {
    QRandomGenerator random(4646);
    const QStringList pieces{QStringLiteral("〜"),  QStringLiteral("¥"),  QStringLiteral("−"),    QStringLiteral("🍣"),
                             QStringLiteral("\""), QStringLiteral("<"),  QStringLiteral("&"),    QStringLiteral("\\"),
                             QStringLiteral("'"),  QStringLiteral("あ"), QStringLiteral("日記"), QStringLiteral("Ab"),
                             QStringLiteral("ab"), QStringLiteral(" "),  QStringLiteral("\r\n"), QStringLiteral("😀"),
                             QString(QChar(0xD83C))};
    auto text = [&](int most) {
        QString out;
        for (int n = random.bounded(most + 1); n > 0; --n) out += pieces[random.bounded(pieces.size())];
        return out;
    };
    auto literal = [](const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    auto shell = [&](const QString& script) {
        const Outside o = outside(script);
        ASSERT_EQ(o.exitCode, 0) << o.error.toStdString();
    };
    shell(QStringLiteral("CREATE UNIQUE INDEX DayOnce ON Contents (Day, Number);"));
    const QString updateTrigger =
        Database(ctx.databasePath)
            .scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ContentsPairsUpdate'"))
            .toString();
    expectSameAsLike({QStringLiteral("公園")});
    EntryStore store(ctx.databasePath);
    const QDateTime when(QDate(2005, 2, 1), QTime(12, 0));
    // Keywords cut from what the program has just written. The character
    // shown for bytes that are not UTF-8 is left out: Like takes it for any
    // such byte, the search for itself.
    QStringList written;
    auto cutFrom = [&](const QString& source) {
        const QString cut = source.mid(random.bounded(qMax(1, int(source.size()) - 2)), 2 + random.bounded(2));
        if (cut.size() >= 2 && cut.isValidUtf16() && !cut.contains(QChar::ReplacementCharacter)) written << cut;
    };
    for (int step = 0; step < 80; ++step) {
        SCOPED_TRACE(step);
        const Recordset rows =
            Database(ctx.databasePath).query(QStringLiteral("SELECT rowid, Day, Number FROM Contents ORDER BY rowid"));
        const qsizetype pick = rows.isEmpty() ? -1 : random.bounded(int(rows.size()));
        const std::optional<Entry> shownEntry =
            pick < 0 ? std::nullopt : store.load(rows.rows[pick][1].toString(), rows.rows[pick][2].toInt());
        const QString row = pick < 0 ? QStringLiteral("0") : rows.rows[pick][0].toString();
        const QString day = QStringLiteral("2005/02/%1").arg(1 + random.bounded(5), 2, 10, QLatin1Char('0'));
        switch (random.bounded(13)) {
        case 0:
        case 1:
        case 2: {
            const Entry e = made(day, text(4), text(30));
            ASSERT_TRUE(store.save(e, when).stored);
            cutFrom(e.contents);
            break;
        }
        case 3:
        case 4:
        case 5:
            if (!shownEntry) break;
            {
                Entry edited = *shownEntry;
                edited.contents = text(30);
                if (random.bounded(2)) edited.title = text(4);
                ASSERT_TRUE(store.save(edited, when, shownEntry).stored);
                cutFrom(edited.contents);
                cutFrom(shownEntry->contents);
            }
            break;
        case 6:
            if (!shownEntry) break;
            EXPECT_EQ(store.remove(shownEntry->day, shownEntry), EntryStore::Removal::Removed);
            cutFrom(shownEntry->contents);
            break;
        case 7:
        case 8:
            shell(QStringLiteral("UPDATE Contents SET Title = %1 WHERE rowid = %2;").arg(literal(text(4)), row));
            break;
        case 9:
            shell(QStringLiteral("INSERT OR REPLACE INTO Contents (Day, Number, Title, Contents) "
                                 "SELECT Day, Number, %1, %2 FROM Contents WHERE rowid = %3;")
                      .arg(literal(text(4)), literal(text(30)), row));
            break;
        case 10:
            shell(QStringLiteral("DROP TRIGGER ContentsPairsUpdate; UPDATE Contents SET Contents = %1 WHERE rowid = %2;")
                      .arg(literal(text(30)), row) +
                  updateTrigger + QLatin1Char(';'));
            break;
        case 11:
            // Bytes that are not UTF-8, as text and as a blob.
            shell(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES "
                                 "('2005/03/01', %1, x'ff41e381', CAST(x'e38182ff3c26' AS TEXT));")
                      .arg(step));
            break;
        default:
            shell(QStringLiteral("INSERT INTO ContentsPairsLog (Row, HadRow, OldTitle) VALUES (%1, %2, %3);")
                      .arg(row)
                      .arg(random.bounded(2))
                      .arg(literal(text(2))));
        }
        if (step % 4 != 3) continue;
        QStringList words = written;
        written.clear();
        words += QStringList{QStringLiteral("🍣"), QStringLiteral("〜¥"), QStringLiteral("<&"), QStringLiteral("\\'"),
                          QStringLiteral("日記"), QStringLiteral("AB"), QStringLiteral("b a"), QStringLiteral("公園")};
        expectSameAsLike(words);
        expectSound();
    }
}

// A file that has room for the entry and not for the index's pages (a disk
// filling up, here a page limit): the save stores the entry wherever the
// same row could be stored without the index, and reports a failure only
// where nothing was stored.
TEST_F(EntryStoreIndex, AFileWithNoRoomForTheIndexStillTakesTheEntry) {
    expectSameAsLike({QStringLiteral("公園")});
    EntryStore store(ctx.databasePath);
    // The limit is the connection's own; each Database below takes the one
    // the last let go of on this thread.
    auto limit = [this](const QString& pages) {
        Database(ctx.databasePath).exec(QStringLiteral("PRAGMA max_page_count = ") + pages);
    };
    for (int extra = 0; extra < 16; ++extra) {
        SCOPED_TRACE(extra);
        const QString title = QStringLiteral("満杯%1").arg(extra);
        const QString contents = QStringLiteral("寿司🍣\"<&\\").repeated(60 * extra);
        const qint64 pages = Database(ctx.databasePath).scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
        limit(QString::number(pages + extra));
        bool fits = true;
        {
            Database db(ctx.databasePath);
            Transaction t(db);
            try {
                db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES ('2005/06/01', 99, ?, ?)"),
                        {title, contents});
            } catch (const RuntimeError&) {
                fits = false;
            }
        }
        bool saved = false;
        try {
            saved = store.save(made(QStringLiteral("2005/06/01"), title, contents), QDateTime(QDate(2005, 6, 1), QTime(1, 0)))
                        .stored.has_value();
        } catch (const RuntimeError&) {
        }
        limit(QStringLiteral("1073741823"));
        EXPECT_EQ(saved, fits);
        EXPECT_EQ(Database(ctx.databasePath)
                      .scalar(QStringLiteral("SELECT count(*) FROM Contents WHERE Title = ?"), {title})
                      .toInt(),
                  saved ? 1 : 0);
        expectSameAsLike({QStringLiteral("寿司"), QStringLiteral("満杯"), QStringLiteral("<&")});
        expectSound();
    }
}
