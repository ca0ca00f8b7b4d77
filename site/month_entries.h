#pragma once
// The entries of one month as the page writers use them, read with one query
// per page set: newest day first and, within a day, highest number first.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class Database;

// The day of its month a stored day names: what follows its "yyyy/mm/", read
// as a number in whatever form another client wrote it ("04", "4", "+4");
// 0 when that is no day of the month ("00", "32", "ab", "2005/02/30"), holds
// a blank or a control character ("4 ", a line break, a tab, a NUL), or the
// month is in another form ("2005/3/4", full-width digits).
int dayOfMonthOf(const QString& day);
// The date the month pages show a stored day on; none when they leave it off.
std::optional<QDate> pageDateOf(const QString& day);

struct MonthEntry {
    QString day;  // "yyyy/mm/dd"
    // As SQLite holds it: the sqlite3 shell stores numbers past an int, and
    // cut short one named another entry's anchor.
    qint64 number = 1;
    // Null stays distinguishable from "": the pages treat the two apart.
    QVariant title, contents, extend, weather, genre;
    bool isPrivate = false;
    // Read only where asked for (MonthEntriesReadAhead::WithPublishTimes):
    // the feeds then take their items from the page's own read.
    QVariant publishTime;

    int dayOfMonth() const { return dayOfMonthOf(day); }
    QString anchor() const { return day + QLatin1Char('_') + QString::number(number); }
};

using MonthEntries = QList<MonthEntry>;

// An entry whose day names no day of its month has no place on the pages and
// is left out. Throws RuntimeError when the database cannot be read.
MonthEntries loadMonthEntries(const QString& databasePath, const QString& monthPrefix, bool includePrivate);

// The entries of one month read ahead for a page made next on this thread,
// so that something else may hold the database meanwhile (the past-log
// maker commits while its page is made): the next loadMonthEntries of the
// same file, month and privacy on this thread takes them instead of reading,
// once. They are dropped with this object.
class MonthEntriesReadAhead {
public:
    enum Columns { PageColumns, WithPublishTimes };
    MonthEntriesReadAhead(const QString& databasePath, const QString& monthPrefix, bool includePrivate);
    // Read on db, within whatever it is reading.
    MonthEntriesReadAhead(Database& db, const QString& monthPrefix, bool includePrivate, Columns columns = PageColumns);
    ~MonthEntriesReadAhead();
    MonthEntriesReadAhead(const MonthEntriesReadAhead&) = delete;
    MonthEntriesReadAhead& operator=(const MonthEntriesReadAhead&) = delete;
    // The days the month's pages leave off, as daysLeftOff gives them, read
    // on db: within the read of the entries, the same diary as they.
    QVariantList daysLeftOff(Database& db) const;
    // The entries read, until a loadMonthEntries takes them.
    const MonthEntries& entries() const;

private:
    void readOn(Database& db, Columns columns = PageColumns);
    QString monthPrefix_;
    bool includePrivate_ = false;
    // Whether a row read is one of the month's own days that names no day.
    bool ownDaysLeftOff_ = true;
};

// The days that have entries, each once, newest first.
QStringList entryDays(const MonthEntries& entries);

// Puts items (read newest stored day first) in the order a person reads the
// pages in: newest day shown first. A day another client stored in another
// form ("2005/03/4") sorts as text above the 31st; it takes the place of the
// day it is shown on. Items shown on one day, and those shown on none, keep
// the order they came in, so a month of days in the usual form is left as
// it was read.
template <typename T, typename DayOf>
void orderByDayShown(QList<T>& items, DayOf&& dayOf) {
    std::vector<std::pair<int, qsizetype>> places;
    places.reserve(size_t(items.size()));
    bool inOrder = true;
    for (qsizetype i = 0; i < items.size(); ++i) {
        places.emplace_back(dayOfMonthOf(dayOf(items[i])), i);
        if (i > 0 && places[size_t(i)].first > places[size_t(i - 1)].first) inOrder = false;
    }
    if (inOrder) return;
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<T> ordered;
    ordered.reserve(items.size());
    for (const auto& place : places) ordered.append(std::move(items[place.second]));
    items = std::move(ordered);
}

// Ranges of stored days [from, to), an empty bound open.
using DayRanges = QList<std::pair<QString, QString>>;
// The ranges that hold every day that can read as a day of the month
// "yyyy/mm" written in another form, as SQLite orders the text of a diary
// in UTF-8; one open range where the month is not of that form.
DayRanges otherFormRanges(const QString& monthPrefix);

// The stored days of the month that name no day of it, each once, then the
// days within `within` that read as the month written in another form: their
// entries are left off the pages. Each is as stored: a QString, or a
// QByteArray for a day stored as bytes. A diary in another encoding has
// every day read, whatever `within` says. Throws RuntimeError as
// loadMonthEntries.
QVariantList daysLeftOff(const QString& databasePath, const QString& monthPrefix, bool includePrivate,
                         const DayRanges& within);
inline QVariantList daysLeftOff(const QString& databasePath, const QString& monthPrefix, bool includePrivate) {
    return daysLeftOff(databasePath, monthPrefix, includePrivate, otherFormRanges(monthPrefix));
}
// What the user is told of them, naming each.
QString daysLeftOffText(const QVariantList& days);

// The stored days that read as no month at all ("0000/03/04", "2005/13/04",
// a NUL or a mark among the digits of the year or the month): no month's
// pages or message take them. As daysLeftOff, each once. Skipping the
// months' own days in the day index, or reading every day.
enum class DayReading { SkippingMonths, EveryDay };
QVariantList daysOfNoMonth(const QString& databasePath, bool includePrivate,
                           DayReading reading = DayReading::SkippingMonths);
// The same on a connection, within whatever it is reading.
QVariantList daysOfNoMonth(Database& db, bool includePrivate, DayReading reading = DayReading::SkippingMonths);
QString daysOfNoMonthText(const QVariantList& days);

// For each day 1..31 the page that holds it (0 the top page, 1.. the divided
// pages, -1 no entry), and the last divided page (0 or -1 when none).
struct DayPageMap {
    std::array<int, 32> page;  // index 0 unused
    // The stored day each day of the month goes by, which names its page
    // where pages are named by day: of days another client stored alike
    // ("2005/03/04", "2005/03/+4"), the first newest first.
    std::array<QString, 32> stored;
    int lastPage = 0;
    DayPageMap() { page.fill(-1); }
    int operator[](int day) const { return day >= 1 && day <= 31 ? page[size_t(day)] : -1; }
    QString storedDay(int day) const { return day >= 1 && day <= 31 ? stored[size_t(day)] : QString(); }
};

// Days newest first, term days per page; with onTop the newest days stay on
// the top page. Days stored alike are one day of the month, on the page of
// the first of them; a day that names none takes no place. A term below 1
// counts as a whole month.
DayPageMap buildDayPageMap(const QStringList& daysNewestFirst, int term, bool onTop);
