#include "site/month_entries.h"

#include "platform/database.h"
#include "platform/runtime_error.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

int dayOfMonthOf(const QString& day) {
    // The month's pages read only days stored under its "yyyy/mm/"; the
    // number reader passes over a blank, a line break, a tab or a NUL around
    // the digits, and the stored day names the day's own page and anchor,
    // where such a character broke the upload list's line, the page's name
    // or the links to it.
    if (day.size() < 9 || day[4] != u'/' || day[7] != u'/') return 0;
    const auto digits = [](QStringView s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (!digits(QStringView(day).left(4)) || !digits(QStringView(day).mid(5, 2))) return 0;
    const QStringView ofMonth = QStringView(day).mid(8);
    if (std::any_of(ofMonth.begin(), ofMonth.end(),
                    [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7f || c.isSpace(); }))
        return 0;
    bool number = false;
    const int d = ofMonth.toInt(&number);
    if (!number || d < 1 || d > 31) return 0;
    const QDate first(QStringView(day).left(4).toInt(), QStringView(day).mid(5, 2).toInt(), 1);
    return first.isValid() && d <= first.daysInMonth() ? d : 0;
}

std::optional<QDate> pageDateOf(const QString& day) {
    const int d = dayOfMonthOf(day);
    if (d == 0) return std::nullopt;
    return QDate(QStringView(day).left(4).toInt(), QStringView(day).mid(5, 2).toInt(), d);
}

namespace {

struct ReadAhead {
    bool waiting = false;
    QString databasePath, monthPrefix;
    bool includePrivate = false;
    MonthEntries entries;
};
thread_local ReadAhead readAhead;

// ownDaysLeftOff, when given, is told whether a row left off is one of the
// month's own days that daysLeftOff names.
MonthEntries readMonthEntries(Database& db, const QString& monthPrefix, bool includePrivate,
                              bool* ownDaysLeftOff = nullptr, bool withPublishTimes = false) {
    QString sql = QStringLiteral("SELECT Day, Number, Title, Contents, Extend, Weather, Genre, ") +
                  Sql::flagIsYes(QStringLiteral("Private")) +
                  (withPublishTimes ? QStringLiteral(", PublishTime") : QString()) +
                  QStringLiteral(" FROM Contents WHERE Day >= ? AND Day < ?");
    if (!includePrivate) sql += QStringLiteral(" AND Private = 0");
    sql += QStringLiteral(" ORDER BY Day DESC, Number DESC");
    const Recordset rs = db.query(sql, Sql::monthBounds(monthPrefix));
    const QString ownPrefix = monthPrefix + QLatin1Char('/');
    if (ownDaysLeftOff) *ownDaysLeftOff = false;
    MonthEntries entries;
    entries.reserve(rs.size());
    for (const QVariantList& row : rs.rows) {
        MonthEntry e;
        e.day = row[0].toString();
        e.number = row[1].toLongLong();
        e.title = row[2];
        e.contents = row[3];
        // Null and the empty text stay apart: an empty genre still shows its
        // "[]" label and an empty continuation its marker line.
        e.extend = row[4];
        e.weather = row[5];
        e.genre = row[6];
        e.isPrivate = row[7].toInt() != 0;
        if (withPublishTimes) e.publishTime = row[8];
        if (e.dayOfMonth() != 0)
            entries.append(e);
        else if (ownDaysLeftOff && e.day.startsWith(ownPrefix))
            *ownDaysLeftOff = true;
    }
    orderByDayShown(entries, [](const MonthEntry& e) -> const QString& { return e.day; });
    return entries;
}

MonthEntries readMonthEntries(const QString& databasePath, const QString& monthPrefix, bool includePrivate) {
    Database db(databasePath, Database::Mode::ReadOnly);
    return readMonthEntries(db, monthPrefix, includePrivate);
}

QVariantList daysLeftOffOn(Database& db, const QString& monthPrefix, bool includePrivate, const DayRanges& within,
                           bool ownDays);

}  // namespace

MonthEntriesReadAhead::MonthEntriesReadAhead(const QString& databasePath, const QString& monthPrefix,
                                             bool includePrivate)
    : monthPrefix_(monthPrefix), includePrivate_(includePrivate) {
    Database db(databasePath, Database::Mode::ReadOnly);
    readOn(db);
}

MonthEntriesReadAhead::MonthEntriesReadAhead(Database& db, const QString& monthPrefix, bool includePrivate,
                                             Columns columns)
    : monthPrefix_(monthPrefix), includePrivate_(includePrivate) {
    readOn(db, columns);
}

void MonthEntriesReadAhead::readOn(Database& db, Columns columns) {
    readAhead.entries =
        readMonthEntries(db, monthPrefix_, includePrivate_, &ownDaysLeftOff_, columns == WithPublishTimes);
    readAhead.databasePath = db.path();
    readAhead.monthPrefix = monthPrefix_;
    readAhead.includePrivate = includePrivate_;
    readAhead.waiting = true;
}

QVariantList MonthEntriesReadAhead::daysLeftOff(Database& db) const {
    // The month's own days that name no day of it are among the rows just
    // read: where none was, only the days of another form are asked for.
    // Where one was, the whole question is asked again, so that each is
    // named once and in the order SQLite keeps for what it stores.
    return daysLeftOffOn(db, monthPrefix_, includePrivate_, otherFormRanges(monthPrefix_), ownDaysLeftOff_);
}

const MonthEntries& MonthEntriesReadAhead::entries() const { return readAhead.entries; }

MonthEntriesReadAhead::~MonthEntriesReadAhead() { readAhead = ReadAhead(); }

MonthEntries loadMonthEntries(const QString& databasePath, const QString& monthPrefix, bool includePrivate) {
    if (readAhead.waiting && readAhead.databasePath == databasePath && readAhead.monthPrefix == monthPrefix &&
        readAhead.includePrivate == includePrivate) {
        readAhead.waiting = false;
        return std::move(readAhead.entries);
    }
    return readMonthEntries(databasePath, monthPrefix, includePrivate);
}

QStringList entryDays(const MonthEntries& entries) {
    QStringList days;
    for (const MonthEntry& e : entries) {
        if (days.isEmpty() || days.last() != e.day) days << e.day;
    }
    return days;
}

namespace {

// The "yyyy/mm" a day stored outside every month's "yyyy/mm/" still names
// when read as a person would ("2005/3/4", "２００５/03/04", " 2005/03/04",
// "2005-03-04", digits of another script, a byte order mark in front);
// empty when it names none.
QString monthNamedBy(const QString& day) {
    static const QRegularExpression form(QStringLiteral(R"(^\s*([0-9]{4})\s*([/-])\s*([0-9]{1,2})\s*\2)"));
    // Read by whole characters: a digit or an unseen mark beyond the basic
    // plane (Osmanya digits, a tag character) is one, where its halves were
    // neither and the day named no month.
    QString read;
    for (const char32_t c : day.normalized(QString::NormalizationForm_KC).toUcs4()) {
        if (QChar::category(c) == QChar::Other_Format) continue;
        if (QChar::category(c) == QChar::Number_DecimalDigit)
            read += QChar(u'0' + QChar::digitValue(c));
        else
            read += QString::fromUcs4(&c, 1);
    }
    const QRegularExpressionMatch m = form.match(read);
    if (!m.hasMatch()) return QString();
    return m.captured(1) + QLatin1Char('/') + QStringLiteral("%1").arg(m.captured(3).toInt(), 2, 10, QLatin1Char('0'));
}

}  // namespace

QVariantList daysLeftOff(const QString& databasePath, const QString& monthPrefix, bool includePrivate,
                        const DayRanges& within) {
    Database db(databasePath, Database::Mode::ReadOnly);
    return daysLeftOffOn(db, monthPrefix, includePrivate, within, true);
}

namespace {

// ownDays false leaves out the month's own days (Kind 0), which the caller
// knows to be none.
QVariantList daysLeftOffOn(Database& db, const QString& monthPrefix, bool includePrivate, const DayRanges& within,
                           bool ownDays) {
    // One statement, read in one transaction: Save HTML asks at every save,
    // and in a fresh process the making of each statement and the taking of
    // each read lock cost more than the searches of the day index. The
    // month's own days (Kind 0) name no day of it where the pages read none;
    // a day of another form (Kind 1, outside every month's "yyyy/mm/", a day
    // stored as bytes whatever it reads as) is named with the month it reads
    // as, so that no entry leaves the site unsaid. The ranges bounded on both
    // sides are a table of bounds, each a search of the index; a range open
    // on a side is asked apart, as a bound given for it would take the
    // column's text affinity.
    const QString ofAnotherForm =
        QStringLiteral("NOT (typeof(Day) = 'text' AND Day GLOB '[0-9][0-9][0-9][0-9]/[0-9][0-9]/*')");
    const QString shown = includePrivate ? QString() : QStringLiteral(" AND Private = 0");
    // The ranges take SQLite's order of text for that of its characters. A
    // diary another client made in UTF-16 little-endian is ordered by those
    // bytes: "𝟐005/03/04" (𝟐 is D835 DFD0, stored 35 D8 D0 DF) sorts between
    // "5" and "6", where no range looks; there every day is read.
    const DayRanges everyDay{{QString(), QString()}};
    const bool byCharacters = db.scalar(QStringLiteral("PRAGMA encoding")).toString() == QLatin1String("UTF-8");
    QStringList values;
    QVariantList bounds, openBounds;
    if (ownDays) {
        values << QStringLiteral("(?, ?, 0)");
        bounds = Sql::monthBounds(monthPrefix);
    }
    // What each select reads after its "SELECT DISTINCT"/"UNION SELECT":
    // the table of bounds first where there is one, then each open range.
    QStringList selects;
    for (const auto& [from, to] : byCharacters ? within : everyDay) {
        if (!from.isEmpty() && !to.isEmpty()) {
            values << QStringLiteral("(?, ?, 1)");
            bounds << from << to;
            continue;
        }
        QString where = QStringLiteral("1");
        if (!from.isEmpty()) where = QStringLiteral("Day >= ?"), openBounds << from;
        if (!to.isEmpty()) where = QStringLiteral("Day < ?"), openBounds << to;
        selects << QStringLiteral("1, Day FROM Contents WHERE ") + where + QStringLiteral(" AND ") + ofAnotherForm + shown;
    }
    // Of the month's own days, "yyyy/mm/01" to "yyyy/mm/28" name a day of
    // any real month: passed over in the index, their rows are never read
    // for their privacy.
    const QDate first(monthPrefix.left(4).toInt(), monthPrefix.mid(5, 2).toInt(), 1);
    const QString ownDay = first.isValid() && monthPrefix.size() == 7
                               ? QStringLiteral("NOT (length(Day) = 10 AND substr(Day, 9, 2) BETWEEN '01' AND '28' "
                                                "AND substr(Day, 9, 2) GLOB '[0-9][0-9]')")
                               : QStringLiteral("1");
    QString sql;
    if (!values.isEmpty()) {
        sql = QStringLiteral("WITH Bounds(Low, High, Kind) AS (VALUES ") + values.join(QStringLiteral(", ")) +
              QStringLiteral(") ");
        selects.prepend(QStringLiteral("Kind, Day FROM Bounds CROSS JOIN Contents WHERE Day >= Low AND Day < High AND (") +
                        (ownDays ? QStringLiteral("Kind = 0 AND ") + ownDay + QStringLiteral(" OR ") : QString()) +
                        QStringLiteral("Kind = 1 AND ") + ofAnotherForm + QStringLiteral(")") + shown);
    }
    if (selects.isEmpty()) return {};
    sql += QStringLiteral("SELECT DISTINCT ") + selects.join(QStringLiteral(" UNION SELECT ")) +
           QStringLiteral(" ORDER BY 1, 2");
    // In such a diary the month's bounds take in "2005/03丯x4" (丯 is 2F 4E)
    // too, a day of no month that is named as such.
    const QString ownPrefix = monthPrefix + QLatin1Char('/');
    QVariantList days;
    for (const QVariantList& row : db.query(sql, bounds + openBounds).rows) {
        const QString day = row[1].toString();
        if (row[0].toInt() == 0 ? day.startsWith(ownPrefix) && dayOfMonthOf(day) == 0
                                : monthNamedBy(day) == monthPrefix)
            days << row[1];
    }
    return days;
}

}  // namespace

namespace {

// Only a month of a year from 1 on has pages: the log maker and Save HTML
// make no other.
bool isMonth(const QString& month) {
    if (month.isEmpty()) return false;
    const int m = QStringView(month).mid(5, 2).toInt();
    return QStringView(month).left(4).toInt() >= 1 && m >= 1 && m <= 12;
}

}  // namespace

QVariantList daysOfNoMonth(const QString& databasePath, bool includePrivate, DayReading reading) {
    Database db(databasePath, Database::Mode::ReadOnly);
    return daysOfNoMonth(db, includePrivate, reading);
}

QVariantList daysOfNoMonth(Database& db, bool includePrivate, DayReading reading) {
    // Save HTML asks at every save. Walking the day index, a day of a
    // month's own form skips past every day of that month, so a diary costs
    // a search per month and one per day of another form, and no row is read
    // but those of the days found.
    const QString monthOwn = QStringLiteral(
        "typeof(Day) = 'text' AND Day GLOB '[0-9][0-9][0-9][0-9]/[0-9][0-9]/*' AND substr(Day, 1, 4) <> '0000' "
        "AND substr(Day, 6, 2) BETWEEN '01' AND '12'");
    const QString shown = includePrivate ? QString() : QStringLiteral(" AND Private = 0");
    // The step past a month's days takes SQLite's order of text for that of
    // its characters. A diary another client made in UTF-16 little-endian is
    // ordered by those bytes: "2006/05丯03" (丯 is 2F 4E) sorts among the
    // days of May and was stepped over; there every day is read.
    if (db.scalar(QStringLiteral("PRAGMA encoding")).toString() != QLatin1String("UTF-8"))
        reading = DayReading::EveryDay;
    QString sql;
    if (reading == DayReading::EveryDay) {
        sql = QStringLiteral("SELECT DISTINCT Day FROM Contents WHERE 1") + shown + QStringLiteral(" ORDER BY Day");
    } else {
        QString ownOfWalk = monthOwn;
        ownOfWalk.replace(QStringLiteral("Day"), QStringLiteral("Walk.Day"));
        sql = QStringLiteral(
                  "WITH RECURSIVE Walk(Day) AS (SELECT min(Day) FROM Contents UNION ALL SELECT CASE WHEN ") +
              ownOfWalk +
              QStringLiteral(" THEN (SELECT Day FROM Contents WHERE Day >= substr(Walk.Day, 1, 7) || '0' ORDER BY Day "
                             "LIMIT 1) ELSE (SELECT Day FROM Contents WHERE Day > Walk.Day ORDER BY Day LIMIT 1) END "
                             "FROM Walk WHERE Walk.Day IS NOT NULL) "
                             "SELECT Day FROM Walk WHERE Day IS NOT NULL AND NOT (") +
              monthOwn + QStringLiteral(")");
        if (!includePrivate)
            sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM Contents AS Entry WHERE Entry.Day = Walk.Day AND "
                                  "Entry.Private = 0)");
        // No day at all (a column another client made without NOT NULL)
        // is no step of the walk: min() and ">" pass it by.
        sql = QStringLiteral("SELECT NULL WHERE EXISTS (SELECT 1 FROM Contents WHERE Day IS NULL") + shown +
              QStringLiteral(") UNION ALL SELECT * FROM (") + sql + QStringLiteral(")");
    }
    QVariantList days;
    for (const QVariantList& row : db.query(sql).rows) {
        if (!isMonth(monthNamedBy(row[0].toString()))) days << row[0];
    }
    return days;
}

DayRanges otherFormRanges(const QString& monthPrefix) {
    // Save HTML asks at every save: reading every day of a large diary would
    // cost more than the rest of the save's reads, and the days of the year
    // in its own form alone are hundreds. A day that reads as "yyyy/mm" in
    // another form departs from those characters somewhere, and where it
    // does it holds a character an ASCII digit is not (a blank, "-", a
    // full-width or another script's digit, a mark); only the month of one
    // digit ("2005/3/") departs by a digit. So the ranges are: before and
    // past the ASCII digits at each place of "yyyy/mm", past "yyyy/mm", and
    // "yyyy/m" followed by no digit.
    const bool plain = monthPrefix.size() == 7 && monthPrefix[4] == u'/' &&
                       std::all_of(monthPrefix.begin(), monthPrefix.end(), [](QChar c) {
                           return c == u'/' || (c >= u'0' && c <= u'9');
                       });
    if (!plain) return {{QString(), QString()}};
    const auto after = [](const QString& prefix) {
        QString next = prefix;
        next.back() = QChar(next.back().unicode() + 1);
        return next;
    };
    const auto departing = [&after](DayRanges& ranges, const QString& prefix, QChar expected) {
        ranges.append({prefix, prefix + (expected == u'/' ? u'/' : u'0')});
        ranges.append({prefix + u':', after(prefix)});
    };
    DayRanges ranges{{QString(), QStringLiteral("0")}, {QStringLiteral(":"), QString()}};
    for (int k = 1; k < monthPrefix.size(); ++k) departing(ranges, monthPrefix.left(k), monthPrefix[k]);
    departing(ranges, monthPrefix, u'/');
    if (monthPrefix[5] == u'0') departing(ranges, monthPrefix.left(5) + monthPrefix[6], u'0');
    return ranges;
}

namespace {

// A blank, a line break, a byte order mark or a combining mark in a day is
// what keeps it off the pages, and unseen it made the message name
// "2005/03/07", a day the pages show; each such character is spelled out,
// one beyond the basic plane ("2005/03/07" and a tag character) as well.
// A day stored as bytes reads as the text day the pages show, and is marked;
// bytes that are no UTF-8 text are given as they are. A day of a page's
// length is cut after a whole character or spelling, so that the message
// keeps its box and button on the screen.
QString dayAsStored(const QVariant& day) {
    constexpr qsizetype kMostShown = 60, kMostBytes = 24;
    // An empty day, or none at all where the diary's column takes that, is
    // named in words: an empty line named nothing.
    if (day.isNull()) return QStringLiteral("（日付なし）");
    const QString read = day.toString();
    const bool asBytes = day.typeId() == QMetaType::QByteArray;
    if (asBytes && read.toUtf8() != day.toByteArray()) {
        const QByteArray bytes = day.toByteArray();
        return QStringLiteral("X'") + QString::fromLatin1(bytes.left(kMostBytes).toHex().toUpper()) +
               (bytes.size() > kMostBytes ? QStringLiteral("…'") : QStringLiteral("'")) + QStringLiteral("（バイト列で保存）");
    }
    QString text;
    for (qsizetype i = 0; i < read.size();) {
        const qsizetype width =
            read[i].isHighSurrogate() && i + 1 < read.size() && read[i + 1].isLowSurrogate() ? 2 : 1;
        const char32_t c = width == 2 ? QChar::surrogateToUcs4(read[i], read[i + 1]) : read[i].unicode();
        QString piece = read.mid(i, width);
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_Enclosing:
            piece = QStringLiteral("[U+%1]").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
            break;
        default:
            break;
        }
        if (text.size() + piece.size() > kMostShown) {
            text += QStringLiteral("…");
            break;
        }
        text += piece;
        i += width;
    }
    if (text.isEmpty()) text = QStringLiteral("（空の日付）");
    if (asBytes) text += QStringLiteral("（バイト列で保存）");
    return text;
}

// A diary of many years may hold hundreds: the first are named, and how
// many more there are.
QString namingDays(QString text, const QVariantList& days) {
    constexpr qsizetype kMostNamed = 20;
    for (qsizetype i = 0; i < days.size() && i < kMostNamed; ++i) text += QStringLiteral("\r\n") + dayAsStored(days[i]);
    if (days.size() > kMostNamed)
        text += QStringLiteral("\r\nほか%1件").arg(days.size() - kMostNamed);
    return text;
}

}  // namespace

QString daysLeftOffText(const QVariantList& days) {
    return namingDays(QStringLiteral("次の日付はその月の日として読めないため、その日の日記をページに載せませんでした。"
                                     "日記のデータはそのままです。"),
                      days);
}

QString daysOfNoMonthText(const QVariantList& days) {
    return namingDays(QStringLiteral("次の日付はどの月の日としても読めないため、その日の日記はどのページにも載りません。"
                                     "日記のデータはそのままです。"),
                      days);
}

DayPageMap buildDayPageMap(const QStringList& daysNewestFirst, int term, bool onTop) {
    if (term < 1) term = 31;
    DayPageMap map;
    int page = onTop ? 0 : 1;
    int count = 1, counted = 0;
    for (const QString& day : daysNewestFirst) {
        // The feeds map days as stored: one that names no day of the month
        // ("2005/05/99", "2005/05/-1") is on no page.
        const int d = dayOfMonthOf(day);
        if (d == 0) continue;
        // Counted again, a day stored alike moved its place to a page after
        // the first one's, which then held neither, or to a page of its own
        // that the page maker could not name.
        if (map.page[size_t(d)] != -1) continue;
        map.page[size_t(d)] = page;
        map.stored[size_t(d)] = day;
        ++counted;
        if (count == term) {
            count = 1;
            ++page;
        } else {
            ++count;
        }
    }
    if (counted % term == 0) --page;
    map.lastPage = page;
    return map;
}
