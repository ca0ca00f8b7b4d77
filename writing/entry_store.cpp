#include "writing/entry_store.h"

#include "platform/database.h"
#include "platform/dates.h"
#include "platform/runtime_error.h"
#include "platform/search_index.h"
#include "site/no_month_days.h"

#include <QSet>

#include <array>
#include <climits>
#include <iterator>

namespace {

// The pages leave out every row whose flag is not 0, whatever another
// program wrote there (Jet's True -1, a word, Null): each of those is private
// here too, or the next save would publish it.
const QString kColumns =
    QStringLiteral("rowid AS EntryRow, Day, Number, Title, Contents, Extend, Excerpt, Weather, Genre, %1 AS PrivateFlag, "
                   "PublishTime")
        .arg(Sql::flagIsYes(QStringLiteral("Private")));
// A number the editor's number list can name.
const QString kListedNumber = QStringLiteral("(typeof(Number) = 'integer' AND Number BETWEEN 1 AND 2147483647)");

int numberFrom(const QVariant& stored) {
    if (stored.typeId() != QMetaType::LongLong) return 0;
    const qlonglong n = stored.toLongLong();
    return n >= 1 && n <= INT_MAX ? int(n) : 0;
}

Entry entryFrom(const Recordset& rs, qsizetype row) {
    Entry e;
    e.row = rs.value(row, QStringLiteral("EntryRow")).toLongLong();
    e.day = rs.text(row, QStringLiteral("Day"));
    e.number = numberFrom(rs.value(row, QStringLiteral("Number")));
    e.title = rs.text(row, QStringLiteral("Title"));
    e.contents = rs.text(row, QStringLiteral("Contents"));
    e.extend = rs.text(row, QStringLiteral("Extend"));
    e.excerpt = rs.text(row, QStringLiteral("Excerpt"));
    const QVariant weather = rs.value(row, QStringLiteral("Weather"));
    e.weather = weather.isNull() ? QStringLiteral("-") : weather.toString();
    const QVariant genre = rs.value(row, QStringLiteral("Genre"));
    e.genre = genre.isNull() ? QStringLiteral("一般") : genre.toString();
    e.isPrivate = rs.value(row, QStringLiteral("PrivateFlag")).toInt() != 0;
    e.publishTime = rs.text(row, QStringLiteral("PublishTime"));
    return e;
}

// Whether a row holds what an entry was read with: what the editor shows of
// it. Its number and PublishTime may change without the entry changing.
bool sameContent(const Entry& a, const Entry& b) {
    return a.title == b.title && a.contents == b.contents && a.extend == b.extend && a.excerpt == b.excerpt &&
           a.weather == b.weather && a.genre == b.genre && a.isPrivate == b.isPrivate;
}

// Whether a row holds the entry as it was read, on the day it was read on.
bool asRead(const Entry& now, const Entry& shown) { return now.day == shown.day && sameContent(now, shown); }

QList<Entry> entriesFrom(const Recordset& rs) {
    QList<Entry> entries;
    entries.reserve(rs.size());
    for (qsizetype i = 0; i < rs.size(); ++i) entries.append(entryFrom(rs, i));
    return entries;
}

// Where rows other than `except` hold the shown entry's text as it was read.
enum class Copies { None, AtItsPlace, Elsewhere };
Copies copiesOf(Database& db, const Entry& shown, qint64 except) {
    const Recordset rs = db.query(
        QStringLiteral("SELECT %1 FROM Contents WHERE rowid <> ? AND coalesce(CAST(Title AS TEXT), '') = ?")
            .arg(kColumns),
        {except, shown.title});
    Copies found = Copies::None;
    for (const Entry& e : entriesFrom(rs)) {
        if (!sameContent(e, shown)) continue;
        if (e.day != shown.day || e.number != shown.number) return Copies::Elsewhere;
        found = Copies::AtItsPlace;
    }
    return found;
}

// Whether a row holding a shown entry's text may be a twin the entry had on
// its day when it was read rather than the entry: one under the twin's own
// number, or one under the entry's number while fewer rows hold the text
// there than then (the entry and its twins under that number), as one of
// them went and which is left cannot be told.
bool mayBeTwinAsRead(Database& db, const Entry& row, const Entry& shown) {
    if (row.day != shown.day || !shown.twinNumbers.contains(row.number)) return false;
    const Recordset day =
        db.query(QStringLiteral("SELECT %1 FROM Contents WHERE Day = ?").arg(kColumns), {shown.day});
    qsizetype onTheDay = 0, underItsNumber = 0;
    for (const Entry& e : entriesFrom(day)) {
        if (!sameContent(e, shown)) continue;
        ++onTheDay;
        underItsNumber += e.number == shown.number ? 1 : 0;
    }
    // While the day holds the text as often as then, neither the entry nor a
    // twin went: the rows alike are the entry and its twins, renumbered at
    // most, and the row at the entry's rowid is the entry.
    if (onTheDay > shown.twinNumbers.size()) return false;
    if (row.number != shown.number) return true;
    return underItsNumber <= shown.twinNumbers.count(shown.number);
}

// The numbers of the rows of an entry's day, other than its own, that hold
// its text.
QList<int> twinsAmong(const QList<Entry>& day, const Entry& entry) {
    QList<int> twins;
    for (const Entry& other : day)
        if (other.row != entry.row && sameContent(other, entry)) twins << other.number;
    return twins;
}

QList<int> twinsOf(Database& db, const Entry& entry) {
    return twinsAmong(
        entriesFrom(db.query(QStringLiteral("SELECT %1 FROM Contents WHERE Day = ?").arg(kColumns), {entry.day})),
        entry);
}

// What became of the row a shown entry was read from.
struct Whereabouts {
    // The row that is the entry now; none when it is gone.
    std::optional<Entry> row;
    // Another row may be the entry as well as `row`, or instead of it: none
    // is written over or deleted for it.
    bool uncertain = false;
};

// The row a shown entry was read from, as it is now. First its own rowid,
// wherever that row stands now, while it is the entry: it holds what was
// read, or stands on the day under the entry's number, or holds the
// PublishTime it was read with (the time a save of this program gave it).
// Changed, renumbered or moved to another day there since, it is still the
// entry, and the caller asks rather than writes; a twin of the entry
// elsewhere on the day is never taken for it, nor one that stood under its
// own number beside the entry when it was read and has its rowid now. A row
// that only took the rowid since, as SQLite gives the highest rowid again
// after the last row went, and stands under the entry's number, is told
// apart from it by nothing but its content, so it counts as changed too.
// But a rowid is no name here: VACUUM gives the rows of Contents, which has
// no INTEGER PRIMARY KEY, new ones, and REPLACE stores a row under one it
// names, so another entry may sit at the entry's rowid. While the entry's text as read stands in another row,
// a changed row at its rowid is not taken for it: that row is the entry's
// only when the text stands under the entry's day and number (a twin as
// above), and which row the entry is cannot be told when the text stands
// under another day or number. Else a row of the day that holds what was
// read under the entry's number: this follows the entry into a table written
// anew under other rowids. A twin of the entry under another number is
// another entry, which stays when the entry itself was deleted.
Whereabouts storedRowOf(Database& db, const Entry& shown) {
    bool uncertain = false;
    if (shown.row > 0) {
        const Recordset own =
            db.query(QStringLiteral("SELECT %1 FROM Contents WHERE rowid = ?").arg(kColumns), {shown.row});
        if (!own.isEmpty()) {
            const Entry e = entryFrom(own, 0);
            if (sameContent(e, shown)) {
                if (!mayBeTwinAsRead(db, e, shown)) return {e};
                if (e.number == shown.number) return {std::nullopt, true};
            } else if (const bool atItsPlace = e.day == shown.day && e.number == shown.number;
                       atItsPlace || (!shown.publishTime.isEmpty() && e.publishTime == shown.publishTime)) {
                const Copies copies = copiesOf(db, shown, e.row);
                if (copies == Copies::None || (atItsPlace && copies == Copies::AtItsPlace)) return {e};
                uncertain = copies == Copies::Elsewhere;
            }
        }
    }
    const Recordset day = db.query(
        QStringLiteral("SELECT %1 FROM Contents WHERE Day = ? AND rowid <> ? ORDER BY Number = ? DESC, rowid")
            .arg(kColumns),
        {shown.day, shown.row, shown.number});
    for (qsizetype i = 0; i < day.size(); ++i) {
        const Entry e = entryFrom(day, i);
        if (sameContent(e, shown) && e.number == shown.number) {
            if (mayBeTwinAsRead(db, e, shown)) return {std::nullopt, true};
            return {e, uncertain};
        }
    }
    return {std::nullopt, uncertain};
}

// The text columns the editor shows, with the member each fills.
struct TextColumn {
    const char* name;
    QString Entry::*field;
};
constexpr TextColumn kTextColumns[] = {{"Title", &Entry::title},     {"Contents", &Entry::contents},
                                       {"Extend", &Entry::extend},   {"Excerpt", &Entry::excerpt},
                                       {"Weather", &Entry::weather}, {"Genre", &Entry::genre}};

// The text columns of a row that a save of `edited` leaves as they are: bytes
// another program stored that are not UTF-8 were shown with replacement
// characters, and written back they would be those characters for good.
// Such a column keeps its bytes while the field is not edited and the row
// still holds what was shown.
std::array<bool, std::size(kTextColumns)> unreadableAndUnedited(Database& db, qint64 row, const Entry& shown,
                                                                 const Entry& edited) {
    QString raw;
    for (const TextColumn& c : kTextColumns) raw += QStringLiteral(", CAST(%1 AS BLOB)").arg(QLatin1String(c.name));
    const Recordset rs =
        db.query(QStringLiteral("SELECT %1%2 FROM Contents WHERE rowid = ?").arg(kColumns, raw), {row});
    std::array<bool, std::size(kTextColumns)> kept{};
    if (rs.isEmpty()) return kept;
    const Entry now = entryFrom(rs, 0);
    const qsizetype firstRaw = rs.columns.size() - std::size(kTextColumns);
    for (qsizetype i = 0; i < qsizetype(std::size(kTextColumns)); ++i) {
        const TextColumn& c = kTextColumns[i];
        const QVariant bytes = rs.rows[0].at(firstRaw + i);
        kept[i] = !bytes.isNull() && bytes.toByteArray() != (shown.*c.field).toUtf8() &&
                  edited.*c.field == shown.*c.field && now.*c.field == shown.*c.field;
    }
    return kept;
}

// The number a new row of the day takes: the one asked for while no row
// holds it, else the one after the day's highest.
int freeNumber(Database& db, const QString& day, int wanted) {
    if (wanted >= 1 &&
        !db.scalar(QStringLiteral("SELECT 1 FROM Contents WHERE Day = ? AND Number = ? LIMIT 1"), {day, wanted})
             .isValid())
        return wanted;
    const qlonglong highest =
        db.scalar(QStringLiteral("SELECT MAX(Number) FROM Contents WHERE Day = ? AND %1").arg(kListedNumber), {day})
            .toLongLong();
    if (highest >= INT_MAX)
        throw RuntimeError(ErrorNumber::Overflow, day + QStringLiteral(" has no free entry number left"));
    return int(highest) + 1;
}

// Runs write, which changes rows of Contents, in a transaction of its own
// and commits it with what the search index's triggers noted taken into the
// index, so that the next search has nothing to catch up. Where the index's
// own writes ended the transaction (a disk with room for the change and not
// for them), write runs again without them: the next search catches up.
// write returns its result and whether it changed anything to commit; it
// may vouch for the days of no month Save HTML remembers in `own`.
template <typename Write>
auto keepingSearchIndex(Database& db, Write write) {
    for (bool withIndex = true;; withIndex = false) {
        Transaction t(db);
        std::optional<NoMonthDays::OwnCommit> own;
        auto [result, changed] = write(own);
        if (!changed) return result;
        if (withIndex && !SearchIndex::takeNotedChanges(db)) continue;
        t.commit();
        if (own) own->committed();
        return result;
    }
}

}  // namespace

QList<int> listedNumbers(const QList<Entry>& entries) {
    QList<int> shown(entries.size(), 0);
    QSet<int> held;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int n = entries.at(i).number;
        if (n >= 1 && !held.contains(n)) {
            held.insert(n);
            shown[i] = n;
        }
    }
    // Each row left over is one of the day's count whose number no row of
    // 1..count holds, so a free number is always there for it.
    int free = 1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (shown.at(i) != 0) continue;
        while (held.contains(free)) ++free;
        held.insert(free);
        shown[i] = free;
    }
    return shown;
}

EntryStore::EntryStore(QString databasePath) : path_(std::move(databasePath)) {}

std::optional<Entry> EntryStore::load(const QString& day, int number) const {
    Database db(path_, Database::Mode::ReadOnly);
    const Recordset rs = db.query(
        QStringLiteral("SELECT %1 FROM Contents WHERE Number = ? AND Day = ? ORDER BY rowid").arg(kColumns),
        {number, day});
    if (rs.isEmpty()) return std::nullopt;
    Entry e = entryFrom(rs, 0);
    e.twinNumbers = twinsOf(db, e);
    return e;
}

QList<Entry> EntryStore::entriesOf(const QString& day) const {
    Database db(path_, Database::Mode::ReadOnly);
    const Recordset rs = db.query(
        QStringLiteral("SELECT %1 FROM Contents WHERE Day = ? ORDER BY %2 DESC, Number DESC, rowid")
            .arg(kColumns, kListedNumber),
        {day});
    QList<Entry> entries = entriesFrom(rs);
    for (Entry& e : entries) e.twinNumbers = twinsAmong(entries, e);
    return entries;
}

EntryStore::Saved EntryStore::save(const Entry& e, const QDateTime& when, const std::optional<Entry>& shown) const {
    Database db(path_);
    return keepingSearchIndex(db, [&](std::optional<NoMonthDays::OwnCommit>& own) -> std::pair<Saved, bool> {
        // "Edit an entry, then Save HTML": a save that keeps to plain days
        // leaves the days of no month as they were.
        own.emplace(db, path_);
        Entry stored = e;
        stored.publishTime = Dates::timeText(when);
        // A shown entry of another day is one the caller saw moved there and
        // chose to write over: it comes back to the entry's day.
        const Whereabouts found = shown ? storedRowOf(db, *shown) : Whereabouts{};
        // Where it cannot be told which row is the entry, the edits are added
        // as an entry of their own rather than written over another one.
        const std::optional<Entry> at = found.uncertain ? std::nullopt : found.row;
        if (at && !asRead(*at, *shown)) return {{std::nullopt, at}, false};
        if (at) {
            // The row keeps its number: one another program gave it stands.
            const auto kept = unreadableAndUnedited(db, at->row, *shown, e);
            QStringList sets{QStringLiteral("Day = ?")};
            QVariantList values{e.day};
            for (qsizetype i = 0; i < qsizetype(std::size(kTextColumns)); ++i) {
                if (kept[i]) continue;
                sets << QLatin1String(kTextColumns[i].name) + QStringLiteral(" = ?");
                values << e.*kTextColumns[i].field;
            }
            sets << QStringLiteral("PublishTime = ?") << QStringLiteral("Private = ?");
            values << stored.publishTime << (e.isPrivate ? 1 : 0);
            // Back on its day under its number, or the day's next one when
            // another row holds that there.
            stored.number = at->day == e.day ? at->number : freeNumber(db, e.day, at->number);
            if (at->day != e.day) {
                sets << QStringLiteral("Number = ?");
                values << stored.number;
            }
            values << at->row;
            own->rowWritten(at->row);
            Sql::requireChanged(db.exec(
                QStringLiteral("UPDATE Contents SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", "))), values));
            stored.row = at->row;
        } else {
            stored.number = freeNumber(db, e.day, e.number);
            Sql::requireChanged(db.exec(QStringLiteral("INSERT INTO Contents (Day, Title, Contents, Extend, Excerpt, Weather, "
                                                 "Genre, Number, PublishTime, Private) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                  {e.day, e.title, e.contents, e.extend, e.excerpt, e.weather, e.genre, stored.number,
                                   stored.publishTime, e.isPrivate ? 1 : 0}));
            stored.row = db.lastInsertId();
        }
        own->rowWritten(stored.row);
        // As one loaded: another entry alike may take its rowid later.
        stored.twinNumbers = twinsOf(db, stored);
        return {{stored, std::nullopt}, true};
    });
}

EntryStore::Removal EntryStore::remove(const QString& day, const std::optional<Entry>& shown) const {
    Database db(path_);
    return keepingSearchIndex(db, [&](std::optional<NoMonthDays::OwnCommit>&) -> std::pair<Removal, bool> {
        // The shown entry alone: not rows another program stored under its
        // number (all of a day's entries under one default number, or one
        // that took the number after a renumbering there).
        const Whereabouts found = shown && shown->day == day ? storedRowOf(db, *shown) : Whereabouts{};
        if (found.uncertain) return {Removal::ChangedElsewhere, false};
        const std::optional<Entry>& at = found.row;
        if (!at) return {Removal::Gone, false};
        if (!asRead(*at, *shown)) return {Removal::ChangedElsewhere, false};
        Sql::requireChanged(db.exec(QStringLiteral("DELETE FROM Contents WHERE rowid = ?"), {at->row}));
        const Recordset rest =
            db.query(QStringLiteral("SELECT rowid FROM Contents WHERE Day = ? ORDER BY Number, rowid"), {day});
        for (qsizetype i = 0; i < rest.size(); ++i)
            db.exec(QStringLiteral("UPDATE Contents SET Number = ? WHERE rowid = ?"),
                    {int(i + 1), rest.rows[i].at(0)});
        return {Removal::Removed, true};
    });
}

bool EntryStore::hasOtherYears(const QString& day) const {
    const std::optional<QDate> date = Dates::parseDay(day);
    if (!date) return false;
    Database db(path_, Database::Mode::ReadOnly);
    const QString pattern = QStringLiteral("%") + date->toString(QStringLiteral("/MM/dd")) + QStringLiteral("%");
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Contents WHERE Day LIKE ? AND Day <> ?"), {pattern, day})
               .toInt() > 0;
}
