// The keyword search over generated diaries and keywords must list exactly
// the rows that the plain Like query over every entry finds: every printable
// ASCII character in both cases, kana, kanji, full-width and half-width
// forms and characters beyond the BMP, in titles and bodies, as the program
// writes them and after changes made through the triggers.
#include "tests/site/search_fixture.h"

#include "platform/search_index.h"
#include "platform/search_pairs.h"

#include <algorithm>

#include <QRandomGenerator>

namespace {

// What the generated texts are made of. Letters are given in both cases, so
// that a keyword meets its other case in the texts as often as its own.
QStringList characters() {
    QStringList out;
    for (char16_t c = 0x20; c <= 0x7E; ++c) out << QString(QChar(c));
    for (const char* s : {"あ", "ア", "ｱ", "ゃ", "ャ", "ー", "日", "記", "散", "歩", "〜", "¥", "−", "Ａ", "ａ", "Ｚ",
                          "ｚ", "０", "％", "＿", "＼", "　", "😀", "🍣", "👍🏽", "é", "の", "こ", "と", "ぁ", "ゟ",
                          "ヲ", "゠", "ゔ"})
        out << QString::fromUtf8(s);
    return out;
}

class SearchGenerated : public SearchFixture {
protected:
    QRandomGenerator random{20261212};
    const QStringList alphabet = characters();

    // Mostly the characters of a small set, so that keywords of two to four
    // characters are found in some entries and missed by others.
    QString text(const QStringList& set, int most) {
        QString out;
        const int length = random.bounded(most + 1);
        for (int i = 0; i < length; ++i)
            out += random.bounded(8) == 0 ? alphabet[random.bounded(alphabet.size())] : set[random.bounded(set.size())];
        return out;
    }

    static QString swappedCase(const QString& s) {
        QString out = s;
        for (QChar& c : out) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = c.toUpper();
            else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = c.toLower();
        }
        return out;
    }

    // A diary of `count` entries over a few characters each, and every
    // printable ASCII character in an entry of its own in each case.
    void generate(int count) {
        Database db(ctx.databasePath);
        Transaction t(db);
        QString ascii;
        for (char16_t c = 0x21; c <= 0x7E; ++c) ascii += QChar(c);
        auto add = [&db](const QString& day, int number, const QVariant& title, const QVariant& body) {
            db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES (?, ?, ?, ?)"),
                    {day, number, title, body});
        };
        add(QStringLiteral("2001/01/01"), 1, QStringLiteral("Pizza Night"), QStringLiteral("Jazz at the ZOO"));
        add(QStringLiteral("2001/01/02"), 1, ascii, swappedCase(ascii));
        add(QStringLiteral("2001/01/02"), 2, swappedCase(ascii).toLower(), ascii.toUpper());
        for (int i = 0; i < count; ++i) {
            QStringList set;
            for (int k = 0; k < 6; ++k) set << alphabet[random.bounded(alphabet.size())];
            const QString day = QStringLiteral("20%1/%2/%3")
                                    .arg(2 + i % 20, 2, 10, QLatin1Char('0'))
                                    .arg(1 + i / 20 % 12, 2, 10, QLatin1Char('0'))
                                    .arg(1 + i / 240 % 28, 2, 10, QLatin1Char('0'));
            add(day, 1 + i / 240 / 28, random.bounded(10) == 0 ? QVariant() : QVariant(text(set, 12)),
                random.bounded(10) == 0 ? QVariant() : QVariant(text(set, 60)));
        }
        t.commit();
    }

    // Keywords cut from the stored texts, in their own case and the other,
    // and made up from the characters.
    QStringList keywords(int count) {
        const Recordset rs = Database(ctx.databasePath).query(QStringLiteral("SELECT Title, Contents FROM Contents"));
        QStringList out;
        for (char16_t c = 0x20; c <= 0x7E; ++c) {
            const QString one = QString(QChar(c));
            out << one << one + one << swappedCase(one) + one << one + QStringLiteral("a") << QStringLiteral("Z") + one;
        }
        out << QStringLiteral("PIZZA") << QStringLiteral("JAZZ") << QStringLiteral("zoo") << QStringLiteral("zZ");
        while (out.size() < count) {
            const QString source = rs.rows[random.bounded(rs.size())][random.bounded(2)].toString();
            if (source.size() >= 2 && random.bounded(3) != 0) {
                const int length = 2 + random.bounded(3);
                const int at = random.bounded(qMax(1, int(source.size()) - length + 1));
                QString cut = source.mid(at, length);
                if (!cut.isValidUtf16()) continue;
                out << (random.bounded(2) ? swappedCase(cut) : cut);
            } else {
                QString made;
                for (int n = 1 + random.bounded(4); n > 0; --n) made += alphabet[random.bounded(alphabet.size())];
                out << made;
            }
        }
        return out;
    }

    void expectSameAsLike(const QStringList& words) {
        for (const QString& k : words) EXPECT_EQ(shown(k), byLike(k)) << k.toStdString();
        expectSound();
    }
};

}  // namespace

TEST_F(SearchGenerated, KeywordsFindWhatLikeFinds) {
    generate(600);
    const QStringList words = keywords(900);
    expectSameAsLike(words);
    // Among them, keywords whose kana pairs the index passes over for their
    // rarer pairs alone.
    const auto narrowed = std::count_if(words.begin(), words.end(), [](const QString& k) {
        const QByteArray pairs = SearchPairs::of(k.toUtf8());
        return !pairs.isEmpty() && SearchIndex::matchQuery(k) != QLatin1Char('"') + QString::fromUtf8(pairs) + QLatin1Char('"');
    });
    EXPECT_GT(narrowed, 20);
    // The regression that hid "Pizza" from "PIZZA": every spelling of z.
    for (const char* k : {"PIZZA", "pizza", "JaZz", "zoo", "ZOO"})
        EXPECT_EQ(shown(QString::fromUtf8(k)), QStringList{QStringLiteral("2001/01/01_1")}) << k;

    // Changed through the triggers: rows rewritten, moved to other days,
    // deleted and added; the index follows the log.
    Database db(ctx.databasePath);
    for (int i = 0; i < 60; ++i) {
        QStringList set;
        for (int k = 0; k < 6; ++k) set << alphabet[random.bounded(alphabet.size())];
        const qint64 row = 1 + random.bounded(600);
        switch (random.bounded(3)) {
        case 0:
            db.exec(QStringLiteral("UPDATE Contents SET Contents = ?, Title = ? WHERE rowid = ?"),
                    {text(set, 60), text(set, 12), row});
            break;
        case 1:
            db.exec(QStringLiteral("DELETE FROM Contents WHERE rowid = ?"), {row});
            break;
        default:
            db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("2030/01/%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), 1 + i / 28,
                     text(set, 12), text(set, 60)});
        }
    }
    expectSameAsLike(words.mid(0, 300) + keywords(1200).mid(900));
}

// The program's own saves take what the triggers noted into the index in
// their own transaction: the next search finds it current and lists what
// Like lists. Changes of another client through the triggers are taken with
// them; one made past the triggers leaves the index to the search, which
// builds it afresh.
TEST_F(SearchGenerated, SavesKeepTheIndexCurrentForTheNextSearch) {
    generate(300);
    const QStringList words = keywords(500);
    expectSameAsLike(words.mid(0, 50));

    Database db(ctx.databasePath);
    auto save = [&](const QString& sql, const QVariantList& values) {
        Transaction t(db);
        db.exec(sql, values);
        SearchIndex::takeNotedChanges(db);
        t.commit();
    };
    for (int i = 0; i < 80; ++i) {
        QStringList set;
        for (int k = 0; k < 6; ++k) set << alphabet[random.bounded(alphabet.size())];
        const qint64 row = 1 + random.bounded(300);
        switch (random.bounded(4)) {
        case 0:
            save(QStringLiteral("UPDATE Contents SET Contents = ?, Title = ? WHERE rowid = ?"),
                 {text(set, 60), text(set, 12), row});
            break;
        case 1:
            save(QStringLiteral("DELETE FROM Contents WHERE rowid = ?"), {row});
            break;
        case 2:
            // Another client, between two saves of the program.
            db.exec(QStringLiteral("UPDATE Contents SET Title = ? WHERE rowid = ?"), {text(set, 12), row});
            break;
        default:
            save(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("2031/02/%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), 1 + i / 28, text(set, 12),
                  text(set, 60)});
        }
    }
    save(QStringLiteral("UPDATE Contents SET Title = Title || 'ぁ' WHERE rowid = 1"), {});
    EXPECT_TRUE(SearchIndex::isCurrent(db));
    expectSameAsLike(words);

    // Past the triggers: the index no longer stands for the rows, and the
    // next save does not pretend it does.
    const Outside past = outside(QStringLiteral(
        "DROP TRIGGER ContentsPairsUpdate; UPDATE Contents SET Title = 'ZZ🍣zz', Contents = '〜¥−' WHERE rowid = 2;"));
    ASSERT_EQ(past.exitCode, 0) << past.error.toStdString();
    Database again(ctx.databasePath);
    Transaction t(again);
    again.exec(QStringLiteral("UPDATE Contents SET Contents = Contents || '追記' WHERE rowid = 3"));
    SearchIndex::takeNotedChanges(again);
    t.commit();
    EXPECT_FALSE(SearchIndex::isCurrent(again));
    expectSameAsLike(words.mid(0, 200) + QStringList{QStringLiteral("Z🍣"), QStringLiteral("〜¥"), QStringLiteral("追記")});
}
