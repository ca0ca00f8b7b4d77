#pragma once
// The entries of a day in table Contents: load, save, delete with
// renumbering, and the check for the same month and day in other years. No
// widgets; the editor and the calendar call it. Text is returned and stored
// as it stands in the database (CR LF line breaks).
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct Entry {
    QString day;  // "yyyy/MM/dd"
    // 0 for a stored number the number list cannot name (0 or below, a word,
    // a fraction, beyond the integer range).
    int number = 1;
    QString title, contents, extend, excerpt;
    QString weather = QStringLiteral("-");
    QString genre = QStringLiteral("一般");
    bool isPrivate = false;
    // The stored row it was read from or saved to (its rowid); 0 for an
    // entry not stored.
    qint64 row = 0;
    // PublishTime as that row held it then (empty when it held none).
    QString publishTime;
    // The numbers of the other entries of its day that held the same text
    // then, or when it was saved: such a twin may take the row's rowid later.
    QList<int> twinNumbers;
};

// The number the editor's number list shows each entry of
// EntryStore::entriesOf() under, in that order. The list runs from 1 to the
// day's count, with every stored number above it. An entry is shown under
// its own number when it is the first row holding it; a row another program
// added under a number another row holds (all of them under the column's
// default 1), or under none the list can name, takes the lowest number of
// the list that no row holds, so that every entry of the day is reached.
QList<int> listedNumbers(const QList<Entry>& entries);

class EntryStore {
public:
    explicit EntryStore(QString databasePath);

    // Null columns come back as the editor shows them: Weather "-", Genre
    // "一般", the texts empty; Private true, as the pages leave it out.
    std::optional<Entry> load(const QString& day, int number) const;
    // Highest number first; those the number list cannot name after the rest.
    QList<Entry> entriesOf(const QString& day) const;
    // What a save did.
    struct Saved {
        // The entry as stored; none when nothing was written.
        std::optional<Entry> stored;
        // The entry's row as another writer left it, when it no longer holds
        // what `shown` holds (another program, an import answered Yes):
        // nothing was written over it.
        std::optional<Entry> changedElsewhere;
    };
    // Stores the entry. `shown` is the stored entry its fields were read from
    // (as read, or as the last save returned it), none for a new entry. Its
    // row takes the entry as long as it holds what was read there, with the
    // number it has there: another program may have numbered the day anew or
    // written the table anew meanwhile. A row whose texts, weather, genre or
    // flag another writer changed since, or that it moved to another day, is
    // left alone and returned: the caller asks, and writes over it by saving
    // again with that row as `shown` (a row of another day comes back to the
    // entry's day), or adds the entry as a new one with none. A row that has
    // only taken its rowid since counts as changed; a twin of the entry on
    // the day is never taken for it once one of them went, nor is a changed
    // row at its rowid while the text as read stands in a row under another
    // day or number: VACUUM and REPLACE give rows other rowids, and another
    // entry may sit at the entry's now. Where it cannot be told which row is
    // the entry, the entry is added as a new one. Otherwise (a new entry, or
    // one deleted meanwhile) a row is added under the entry's number, or
    // under the day's next number when another row holds that one: no other
    // entry is written over. PublishTime is rewritten every time; TrackBack and ImportMark are
    // left alone. Throws RuntimeError; a failure leaves the stored rows as
    // they were.
    Saved save(const Entry& entry, const QDateTime& when, const std::optional<Entry>& shown = std::nullopt) const;
    enum class Removal { Removed, Gone, ChangedElsewhere };
    // Deletes the stored entry `shown` (found as save() finds it) and numbers
    // the rest of the day 1..k in their old order, in one transaction. Gone,
    // with no row changed, when it is gone or none is given: the day's numbers
    // are another program's or the user's to keep, and no deletion gives a
    // reason to close a gap among them. ChangedElsewhere, with no row changed,
    // when its row holds what another writer put there since, or stands on
    // another day, or it cannot be told which row it is: that is not what
    // the user chose to delete.
    Removal remove(const QString& day, const std::optional<Entry>& shown) const;
    // True when a day of another year has an entry on the same month and day.
    bool hasOtherYears(const QString& day) const;

private:
    QString path_;
};
