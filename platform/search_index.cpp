#include "platform/search_index.h"

#include "platform/database.h"
#include "platform/legacy_search_index.h"
#include "platform/search_index_rows.h"
#include "platform/search_pairs.h"
#include "platform/stored_text.h"

#include <QHash>
#include <QtEndian>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <future>
#include <limits>
#include <stdexcept>

namespace SearchIndex {

namespace {

// The index itself: the words of each row and the rows it holds.
const QString kIndexTables =
    QStringLiteral("CREATE VIRTUAL TABLE ContentsPairs USING fts5(Title, Contents, content='', tokenize='ascii', "
                   "detail='full', columnsize=0);\n"
                   "CREATE TABLE ContentsPairsRows (Row INTEGER PRIMARY KEY, Hash INTEGER NOT NULL);\n");

// How the pairs are spelt (search_pairs.h). An index spelt otherwise names
// other words for the same texts: it is built afresh, however well its rows'
// hashes agree with Contents. A file in UTF-16 has its pairs spelt from the
// UTF-8 of its texts as Like reads them, halves of pairs included, which
// earlier builds did not do.
const QString kSpelling =
    QStringLiteral("(CASE (SELECT encoding FROM pragma_encoding) WHEN 'UTF-8' THEN 2 ELSE 4 END)");

// Every table and trigger of the index is there, and nothing of the index of
// earlier builds.
const QString kSchemaCurrent =
    QStringLiteral("(SELECT coalesce(sum(name IN ('ContentsPairs', 'ContentsPairsRows', 'ContentsPairsLog', "
                   "'ContentsPairsState', 'ContentsPairsInsert', 'ContentsPairsDelete', 'ContentsPairsUpdate')), 0) = 7 "
                   "AND coalesce(sum(%1), 0) = 0 FROM sqlite_master)")
        .arg(LegacySearchIndex::kObjects);

// The index is spelt as this build spells, and its stamp is the file's own:
// the file's user_version holds the number the index last recorded when it
// was found to hold every row of Contents, and its schema has not changed
// since. Rows of Contents change without the triggers noting them only where
// the schema changes (a trigger dropped and made again, the table made
// anew) or in another file (a dump restored, whatever was changed in it):
// .dump writes neither user_version nor the schema's change count, so the
// recorded stamp does not carry into the file a dump makes.
const QString kStampCurrent =
    QStringLiteral("((SELECT count(*) FROM ContentsPairsState) = 1 AND EXISTS (SELECT 1 FROM ContentsPairsState, "
                   "pragma_user_version, pragma_schema_version WHERE Spelling = %1 AND Stamp <> 0 "
                   "AND Stamp = user_version AND SchemaVersion = schema_version))")
        .arg(kSpelling);

// The index holds as many rows as Contents. A REPLACE that takes out a row
// over a unique index of another program's fires no delete trigger (unless
// that program turned recursive triggers on) and changes neither stamp;
// both counts are read from small trees, not from the texts.
const QString kCountsAgree =
    QStringLiteral("(SELECT count(*) FROM Contents) = (SELECT count(*) FROM ContentsPairsRows)");

// Nothing is waiting in the log, the stamp holds and the counts agree: reads
// no text of Contents, however long the diary.
const QString kUpToDate =
    QStringLiteral("NOT EXISTS (SELECT 1 FROM ContentsPairsLog) AND ") + kStampCurrent + QStringLiteral(" AND ") +
    kCountsAgree;

// A change the log cannot account for: the index is built afresh instead.
struct Incoherent {};

bool schemaCurrent(Database& db) {
    static const QString sql = QStringLiteral("SELECT ") + kSchemaCurrent;
    return db.scalar(sql).toInt() == 1;
}

bool stampCurrent(Database& db) {
    static const QString sql = QStringLiteral("SELECT ") + kStampCurrent;
    return db.scalar(sql).toInt() == 1;
}

bool countsAgree(Database& db) {
    static const QString sql = QStringLiteral("SELECT ") + kCountsAgree;
    return db.scalar(sql).toInt() == 1;
}

bool spellingCurrent(Database& db) {
    return db.scalar(QStringLiteral("SELECT count(*) = 1 AND min(Spelling) = %1 FROM ContentsPairsState").arg(kSpelling))
               .toInt() == 1;
}

// Both in one statement: each statement outside a transaction takes the
// file's lock anew, which costs more than the checks themselves.
bool current(Database& db) {
    static const QString sql = QStringLiteral("SELECT ") + kSchemaCurrent + QStringLiteral(" AND ") + kUpToDate;
    try {
        return db.scalar(sql).toInt() == 1;
    } catch (const RuntimeError& e) {
        // Nothing can be read while another program holds the file.
        if (e.number == ErrorNumber::DatabaseLocked) throw;
        return false;  // a table of the index is missing
    }
}

// What the index holds of a row is known by a hash of its texts, so that a
// row is only ever taken out with the very words it was put in with: FTS5
// would be damaged by taking out others.
qint64 hashOf(const QByteArray& title, const QByteArray& contents) {
    quint64 h = 0x9E3779B97F4A7C15ULL;
    auto add = [&h](const QByteArray& bytes) {
        const char* p = bytes.constData();
        qsizetype left = bytes.size();
        for (; left >= 8; p += 8, left -= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            h = (h ^ word) * 0xFF51AFD7ED558CCDULL;
            h ^= h >> 32;
        }
        // The last bytes with their count in the top byte: "ab" + "c"
        // differs from "a" + "bc".
        quint64 tail = quint64(left) << 56;
        std::memcpy(&tail, p, size_t(left));
        h = (h ^ tail) * 0xC4CEB9FE1A85EC53ULL;
        h ^= h >> 29;
    };
    add(title);
    add(contents);
    return qint64(h);
}

// How the file stores its text. CAST AS BLOB reads a UTF-8 file's texts as
// the bytes they stand in, those that are no UTF-8 too, which the pairs
// take as they are; a file another tool made in UTF-16 gives its UTF-16,
// whose pairs are no keyword's, while Like and instr read it as text.
struct Stored {
    enum { Utf8, Utf16LE, Utf16BE } encoding = Utf8;
    // Whether SQLite, reading UTF-16 as text, takes half a pair together
    // with the unit after it, whatever that is, as one character (as it is
    // built unless told to make such a half U+FFFD).
    bool joinsHalves = false;
};

Stored storedAs(Database& db) {
    const QString encoding = db.scalar(QStringLiteral("PRAGMA encoding")).toString();
    Stored stored;
    if (encoding.compare(QLatin1String("UTF-16le"), Qt::CaseInsensitive) == 0) stored.encoding = Stored::Utf16LE;
    else if (encoding.compare(QLatin1String("UTF-16be"), Qt::CaseInsensitive) == 0) stored.encoding = Stored::Utf16BE;
    else return stored;
    // Asked of the SQLite at hand: a high half before an "A".
    stored.joinsHalves =
        db.scalar(stored.encoding == Stored::Utf16LE ? QStringLiteral("SELECT length(CAST(X'3CD84100' AS TEXT))")
                                                     : QStringLiteral("SELECT length(CAST(X'D83C0041' AS TEXT))"))
            .toInt() == 1;
    return stored;
}

// A text read through CAST AS BLOB, in the UTF-8 the search reads it in: the
// characters Like reads from it. Half a pair that SQLite joins to the unit
// after it is the one character SQLite makes of the two, which the entry
// shows and a keyword copied from it holds; half a pair at the end is the
// U+FFFD that Like reads it as, and that a half pasted into a keyword is.
QByteArray searchedBytes(const QVariant& value, Stored stored) {
    const QByteArray bytes = value.toByteArray();
    if (stored.encoding == Stored::Utf8) return bytes;
    const qsizetype n = bytes.size() / 2;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const auto unit = [&](qsizetype i) {
        return stored.encoding == Stored::Utf16LE ? qFromLittleEndian<quint16>(p + 2 * i)
                                                  : qFromBigEndian<quint16>(p + 2 * i);
    };
    QString text;
    text.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = unit(i);
        if (QChar::isSurrogate(c) && i + 1 < n && (stored.joinsHalves || (QChar::isHighSurrogate(c) &&
                                                                         QChar::isLowSurrogate(unit(i + 1))))) {
            // SQLite's own arithmetic, which for a true pair is the pair's.
            const char32_t c2 = unit(++i);
            c = (c2 & 0x03FF) + ((c & 0x003F) << 10) + (((c & 0x03C0) + 0x0040) << 10);
        }
        if (QChar::isSurrogate(c)) c = QChar::ReplacementCharacter;
        if (QChar::requiresSurrogates(c)) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(char16_t(c));
        }
    }
    return storedUtf8(text);
}

}  // namespace

namespace Rows {

QString indexTablesSql() { return kIndexTables; }

IndexedRow indexed(const QVariant& row, const QByteArray& title, const QByteArray& contents) {
    return {row, SearchPairs::of(title), SearchPairs::of(contents), hashOf(title, contents)};
}

void insertRow(Database& db, const IndexedRow& r) {
    db.exec(QStringLiteral("INSERT INTO ContentsPairs (rowid, Title, Contents) VALUES (?, ?, ?)"),
            {r.row, r.titlePairs, r.contentsPairs});
    db.exec(QStringLiteral("INSERT INTO ContentsPairsRows (Row, Hash) VALUES (?, ?)"), {r.row, r.hash});
}

void stamp(Database& db) {
    qint32 number = 0;
    while (number == 0) number = qint32(QRandomGenerator::system()->generate() & 0x7FFFFFFF);
    db.exec(QStringLiteral("PRAGMA main.user_version = %1").arg(number));
    db.exec(QStringLiteral("DELETE FROM ContentsPairsState"));
    db.exec(QStringLiteral("INSERT INTO ContentsPairsState (Spelling, Stamp, SchemaVersion) "
                           "SELECT %1, ?, schema_version FROM pragma_schema_version").arg(kSpelling),
            {number});
}

}  // namespace Rows

namespace {

using namespace Rows;

Recordset sliceAfter(Database& db, const QVariant& last) {
    return db.query(QStringLiteral("SELECT rowid, CAST(Title AS BLOB), CAST(Contents AS BLOB) "
                                   "FROM Contents WHERE rowid > ? ORDER BY rowid LIMIT %1")
                        .arg(kSliceRows),
                    {last});
}

QList<IndexedRow> indexedSlice(const Recordset& slice, Stored stored) {
    QList<IndexedRow> out;
    out.reserve(slice.size());
    for (const QVariantList& r : slice.rows)
        out << indexed(r[0], searchedBytes(r[1], stored), searchedBytes(r[2], stored));
    return out;
}

// The pairs of one slice are made on another thread while this one feeds
// the previous slice to FTS5, which takes most of the time.
void buildAll(Database& db, const std::function<void()>& betweenSlices) {
    db.exec(QStringLiteral("INSERT INTO ContentsPairs (ContentsPairs) VALUES ('delete-all')"));
    db.exec(QStringLiteral("DELETE FROM ContentsPairsRows"));
    db.exec(QStringLiteral("DELETE FROM ContentsPairsLog"));
    const Stored stored = storedAs(db);
    Recordset slice = sliceAfter(db, qlonglong(std::numeric_limits<qint64>::min()));
    while (!slice.isEmpty()) {
        auto pairs = std::async(std::launch::async, indexedSlice, slice, stored);
        const QVariant last = slice.rows.last().first();
        slice = sliceAfter(db, last);
        const QList<IndexedRow> rows = pairs.get();
        for (const IndexedRow& r : rows) insertRow(db, r);
        if (betweenSlices) betweenSlices();
    }
    stamp(db);
}

// Throws Incoherent unless the index holds every row of Contents with the
// texts it has now and no other row: read whole, but only when the stamp
// or the counts say the rows may have changed unnoted.
void verifyAll(Database& db) {
    QHash<qint64, qint64> held;
    db.forEach(QStringLiteral("SELECT Row, Hash FROM ContentsPairsRows"),
               {}, [&held](const QVariantList& r) { held.insert(r[0].toLongLong(), r[1].toLongLong()); });
    const Stored stored = storedAs(db);
    for (Recordset slice = sliceAfter(db, qlonglong(std::numeric_limits<qint64>::min())); !slice.isEmpty();) {
        for (const QVariantList& r : slice.rows) {
            const auto it = held.constFind(r[0].toLongLong());
            if (it == held.constEnd() ||
                it.value() != hashOf(searchedBytes(r[1], stored), searchedBytes(r[2], stored)))
                throw Incoherent{};
            held.erase(it);
        }
        slice = sliceAfter(db, slice.rows.last().first());
    }
    if (!held.isEmpty()) throw Incoherent{};
}

// Takes each row the log names out of the index with its texts from before
// its first logged change, and puts it back with its texts of now. Throws
// Incoherent when the log does not tell what the index holds of a row.
void applyLog(Database& db) {
    const Recordset log = db.query(QStringLiteral("SELECT Seq, Row, HadRow, CAST(OldTitle AS BLOB), "
                                                  "CAST(OldContents AS BLOB) FROM ContentsPairsLog ORDER BY Seq"));
    if (log.isEmpty()) return;
    const Stored stored = storedAs(db);
    QHash<qint64, qsizetype> firstChange;
    QList<qint64> rows;
    for (qsizetype i = 0; i < log.size(); ++i) {
        const qint64 row = log.rows[i][1].toLongLong();
        if (firstChange.contains(row)) continue;
        firstChange.insert(row, i);
        rows << row;
    }
    for (const qint64 row : std::as_const(rows)) {
        const QVariantList& first = log.rows[firstChange.value(row)];
        const bool hadRow = first[2].toInt() != 0;
        const QVariant held = db.scalar(QStringLiteral("SELECT Hash FROM ContentsPairsRows WHERE Row = ?"), {row});
        if (held.isValid() != hadRow) throw Incoherent{};
        if (hadRow) {
            const QByteArray oldTitle = searchedBytes(first[3], stored), oldContents = searchedBytes(first[4], stored);
            if (held.toLongLong() != hashOf(oldTitle, oldContents)) throw Incoherent{};
            db.exec(QStringLiteral("INSERT INTO ContentsPairs (ContentsPairs, rowid, Title, Contents) "
                                   "VALUES ('delete', ?, ?, ?)"),
                    {row, SearchPairs::of(oldTitle), SearchPairs::of(oldContents)});
            db.exec(QStringLiteral("DELETE FROM ContentsPairsRows WHERE Row = ?"), {row});
        }
        const Recordset now = db.query(
            QStringLiteral("SELECT CAST(Title AS BLOB), CAST(Contents AS BLOB) FROM Contents WHERE rowid = ?"), {row});
        if (!now.isEmpty())
            insertRow(db, indexed(row, searchedBytes(now.rows[0][0], stored), searchedBytes(now.rows[0][1], stored)));
    }
    db.exec(QStringLiteral("DELETE FROM ContentsPairsLog WHERE Seq <= ?"), {log.rows.last().first()});
}

void dropAll(Database& db) {
    if (LegacySearchIndex::present(db)) LegacySearchIndex::drop(db);
    db.execScript(QStringLiteral("DROP TRIGGER IF EXISTS ContentsPairsInsert;\n"
                                 "DROP TRIGGER IF EXISTS ContentsPairsDelete;\n"
                                 "DROP TRIGGER IF EXISTS ContentsPairsUpdate;\n"
                                 "DROP TABLE IF EXISTS ContentsPairs;\n"
                                 "DROP TABLE IF EXISTS ContentsPairsRows;\n"
                                 "DROP TABLE IF EXISTS ContentsPairsLog;\n"
                                 "DROP TABLE IF EXISTS ContentsPairsState;\n"));
}

}  // namespace

void Rows::makeSchema(Database& db) {
    dropAll(db);
    db.execScript(schemaSql());
}

namespace {

void bringUpToDate(Database& db) {
    Transaction t(db);
    if (!schemaCurrent(db)) {
        makeSchema(db);
        buildAll(db, {});
    } else if (!spellingCurrent(db)) {
        buildAll(db, {});
    } else {
        try {
            applyLog(db);
            if (!stampCurrent(db) || !countsAgree(db)) {
                verifyAll(db);
                stamp(db);
            }
        } catch (const Incoherent&) {
            buildAll(db, {});
        }
    }
    t.commit();
}

}  // namespace

namespace {

// The index's triggers, each as SQLite keeps it in the schema: the statement
// without its semicolon.
struct Trigger {
    QString name, sql;
};
const Trigger kTriggers[] = {
    {QStringLiteral("ContentsPairsInsert"),
     QStringLiteral("CREATE TRIGGER ContentsPairsInsert AFTER INSERT ON Contents BEGIN\n"
                    "  INSERT INTO ContentsPairsLog (Row, HadRow) VALUES (new.rowid, 0);\n"
                    "END")},
    {QStringLiteral("ContentsPairsDelete"),
     QStringLiteral("CREATE TRIGGER ContentsPairsDelete AFTER DELETE ON Contents BEGIN\n"
                    "  INSERT INTO ContentsPairsLog (Row, HadRow, OldTitle, OldContents) VALUES (old.rowid, 1, "
                    "old.Title, old.Contents);\n"
                    "END")},
    {QStringLiteral("ContentsPairsUpdate"),
     QStringLiteral("CREATE TRIGGER ContentsPairsUpdate AFTER UPDATE ON Contents\n"
                    "WHEN old.rowid IS NOT new.rowid OR old.Title IS NOT new.Title OR old.Contents IS NOT "
                    "new.Contents BEGIN\n"
                    "  INSERT INTO ContentsPairsLog (Row, HadRow, OldTitle, OldContents) VALUES (old.rowid, 1, "
                    "old.Title, old.Contents);\n"
                    "  INSERT INTO ContentsPairsLog (Row, HadRow) SELECT new.rowid, 0 WHERE new.rowid IS NOT "
                    "old.rowid;\n"
                    "END")},
};

}  // namespace

QString schemaSql() {
    QString sql = kIndexTables + QStringLiteral(
        "CREATE TABLE ContentsPairsLog (Seq INTEGER PRIMARY KEY, Row INTEGER NOT NULL, HadRow INTEGER NOT NULL, "
        "OldTitle, OldContents);\n"
        "CREATE TABLE ContentsPairsState (Spelling INTEGER NOT NULL, Stamp INTEGER NOT NULL, "
        "SchemaVersion INTEGER NOT NULL);\n");
    for (const Trigger& trigger : kTriggers) sql += trigger.sql + QStringLiteral(";\n");
    return sql;
}

bool onlyOwnTriggers(Database& db) {
    // By its text as well as its name: another program may have made one
    // anew under the same name.
    const Recordset rs = db.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger'"));
    for (const QVariantList& row : rs.rows) {
        const bool own = row[0].typeId() == QMetaType::QString && row[1].typeId() == QMetaType::QString &&
                         std::any_of(std::begin(kTriggers), std::end(kTriggers), [&](const Trigger& t) {
                             return row[0].toString() == t.name && row[1].toString() == t.sql;
                         });
        if (!own) return false;
    }
    return true;
}

void build(Database& db, const std::function<void()>& betweenSlices) {
    Transaction t(db);
    if (!schemaCurrent(db)) makeSchema(db);
    buildAll(db, betweenSlices);
    t.commit();
}

void drop(Database& db) {
    Transaction t(db);
    dropAll(db);
    t.commit();
}

namespace {
// While another program holds the diary's write lock the search reads
// every row rather than wait long for the lock.
constexpr int kIndexLockWaitMs = 1000;

// Brings the index up to date through a connection of its own unless enough
// holds of db already; false when the file cannot be changed.
bool bringUpToDateUnless(Database& db, bool (*enough)(Database&)) {
    try {
        if (enough(db)) return true;
    } catch (const RuntimeError& e) {
        if (e.number == ErrorNumber::DatabaseLocked) throw;
        return false;
    }
    try {
        Database writer(db.path());
        writer.setBusyTimeout(kIndexLockWaitMs);
        const auto restore = qScopeGuard([&writer] { writer.setBusyTimeout(Database::kBusyTimeoutMs); });
        bringUpToDate(writer);
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}
}  // namespace

bool ready(Database& db) { return bringUpToDateUnless(db, current); }

bool takeNotedChanges(Database& db) {
    static const QString before = QStringLiteral("SELECT ") + kSchemaCurrent + QStringLiteral(" AND ") + kStampCurrent;
    try {
        if (db.scalar(before).toInt() != 1) return true;
    } catch (const RuntimeError& e) {
        if (e.number == ErrorNumber::DatabaseLocked) throw;
        return true;  // a table of the index is missing
    }
    // What a log that does not account for a row changed in the index is
    // taken back, and so is all of it where the index's own tables fail
    // (damaged by another program): the caller's own change stands, and the
    // next search finds the log as it was.
    db.exec(QStringLiteral("SAVEPOINT TakeNotedChanges"));
    try {
        applyLog(db);
        if (countsAgree(db)) {
            // FTS5 keeps what it was given in memory and writes it at the
            // next savepoint or at the commit: written here, a damaged index
            // fails while it can still be taken back, not in the caller's
            // commit.
            db.exec(QStringLiteral("SAVEPOINT TakeNotedChangesWritten"));
            db.exec(QStringLiteral("RELEASE TakeNotedChangesWritten"));
            db.exec(QStringLiteral("RELEASE TakeNotedChanges"));
            return true;
        }
    } catch (const Incoherent&) {
    } catch (const std::exception&) {
        // SQLite ends the whole transaction on some failures (a full disk):
        // then there is nothing left to take back.
        try {
            db.exec(QStringLiteral("ROLLBACK TO TakeNotedChanges"));
            db.exec(QStringLiteral("RELEASE TakeNotedChanges"));
        } catch (const RuntimeError&) {
            return false;
        }
        return true;
    }
    db.exec(QStringLiteral("ROLLBACK TO TakeNotedChanges"));
    db.exec(QStringLiteral("RELEASE TakeNotedChanges"));
    return true;
}

bool isCurrent(Database& db) { return current(db); }

bool replaceMissingOrEarlierIndex(Database& db) { return bringUpToDateUnless(db, schemaCurrent); }

namespace {

// A pair with a kana of the particles and endings every Japanese text is
// full of ("の", "こと", "した"): such pairs stand in nearly every entry, and
// the index reads the whole list of the entries each one stands in.
bool commonInJapanese(QByteArrayView pair) {
    for (qsizetype i = 0; i + 2 < pair.size(); ++i) {
        const auto a = uchar(pair[i]), b = uchar(pair[i + 1]), c = uchar(pair[i + 2]);
        // U+3041 to U+309F, hiragana.
        if (a == 0xE3 && ((b == 0x81 && c >= 0x81) || (b == 0x82 && c <= 0x9F))) return true;
    }
    return false;
}

// Whether a pair holds U+FFFD, U+FFFE or U+FFFF: SQLite's Like reads each
// of them, and half a pair stored as its own bytes, as U+FFFD, so a keyword
// holding one finds text holding another, which the index spells otherwise.
bool likeReadsAsReplacement(QByteArrayView pair) {
    for (qsizetype i = 0; i + 2 < pair.size(); ++i)
        if (uchar(pair[i]) == 0xEF && uchar(pair[i + 1]) == 0xBF && uchar(pair[i + 2]) >= 0xBD) return true;
    return false;
}

}  // namespace

QString matchQuery(const QString& keyword) {
    // The pairs of the keyword the search's conditions are given.
    const QByteArray pairs = SearchPairs::of(storedUtf8(keyword));
    if (pairs.isEmpty()) return QString();
    // The index only narrows the rows, which the search's own conditions then
    // decide: a row holding the keyword holds each of its pairs, so the rarer
    // ones alone name every such row, in fewer pages read. A pair with a
    // character that Like reads as U+FFFD wherever it stands is no word of
    // the index at all: the rows Like finds for it hold any of those.
    QByteArray rarer, common;
    bool passedOver = false, readAsReplacement = false;
    for (const QByteArray& pair : pairs.split(' ')) {
        if (pair.isEmpty()) continue;
        QByteArray& terms = commonInJapanese(pair) ? common : rarer;
        if (likeReadsAsReplacement(pair)) {
            readAsReplacement = true;
            continue;
        }
        passedOver = passedOver || &terms == &common;
        terms += (terms.isEmpty() ? "\"" : " \"") + pair + '"';
    }
    if (readAsReplacement) return QString::fromUtf8(rarer.isEmpty() ? common : rarer);
    if (passedOver && !rarer.isEmpty()) return QString::fromUtf8(rarer);
    return QLatin1Char('"') + QString::fromUtf8(pairs) + QLatin1Char('"');
}

}  // namespace SearchIndex
