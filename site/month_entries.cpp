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

Recordset readMonth(const QString& databasePath, const QString& monthPrefix, bool includePrivate,
                    const QString& columns, const QString& order) {
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Contents WHERE Day >= ? AND Day < ?");
    if (!includePrivate) sql += QStringLiteral(" AND Private = 0");
    sql += order;
    Database db(databasePath, Database::Mode::ReadOnly);
    return db.query(sql, Sql::monthBounds(monthPrefix));
}

MonthEntries readMonthEntries(const QString& databasePath, const QString& monthPrefix, bool includePrivate) {
    const Recordset rs =
        readMonth(databasePath, monthPrefix, includePrivate,
                  QStringLiteral("Day, Number, Title, Contents, Extend, Weather, Genre, ") + Sql::flagIsYes(QStringLiteral("Private")),
                  QStringLiteral(" ORDER BY Day DESC, Number DESC"));
    MonthEntries entries;
    entries.reserve(rs.size());
    for (const QVariantList& row : rs.rows) {
        MonthEntry e;
        e.day = row[0].toString();
        e.number = row[1].toInt();
        e.title = row[2];
        e.contents = row[3];
        // Null and the empty text stay apart: an empty genre still shows its
        // "[]" label and an empty continuation its marker line.
        e.extend = row[4];
        e.weather = row[5];
        e.genre = row[6];
        e.isPrivate = row[7].toInt() != 0;
        if (e.dayOfMonth() != 0) entries.append(e);
    }
    return entries;
}

}  // namespace

MonthEntriesReadAhead::MonthEntriesReadAhead(const QString& databasePath, const QString& monthPrefix,
                                             bool includePrivate) {
    readAhead.entries = readMonthEntries(databasePath, monthPrefix, includePrivate);
    readAhead.databasePath = databasePath;
    readAhead.monthPrefix = monthPrefix;
    readAhead.includePrivate = includePrivate;
    readAhead.waiting = true;
}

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
    QString read;
    for (const QChar c : day.normalized(QString::NormalizationForm_KC)) {
        if (c.category() == QChar::Other_Format) continue;
        read += c.category() == QChar::Number_DecimalDigit ? QChar(u'0' + c.digitValue()) : c;
    }
    const QRegularExpressionMatch m = form.match(read);
    if (!m.hasMatch()) return QString();
    return m.captured(1) + QLatin1Char('/') + QStringLiteral("%1").arg(m.captured(3).toInt(), 2, 10, QLatin1Char('0'));
}

}  // namespace

QStringList daysLeftOff(const QString& databasePath, const QString& monthPrefix, bool includePrivate,
                        const DayRanges& within) {
    const Recordset rs = readMonth(databasePath, monthPrefix, includePrivate, QStringLiteral("Day"),
                                   QStringLiteral(" GROUP BY Day ORDER BY Day"));
    QStringList days;
    for (const QVariantList& row : rs.rows) {
        const QString day = row[0].toString();
        if (dayOfMonthOf(day) == 0) days << day;
    }
    // A day whose month is in another form is on no month's pages: it is
    // named with the month it reads as, so that no entry leaves the site
    // unsaid.
    // A day stored as bytes ("2005/03/04" as a blob) is outside every
    // month's pages whatever it reads as.
    const QString odd = QStringLiteral(" AND NOT (typeof(Day) = 'text' AND Day GLOB '[0-9][0-9][0-9][0-9]/[0-9][0-9]/*')") +
                        (includePrivate ? QString() : QStringLiteral(" AND Private = 0"));
    QStringList ranges;
    QVariantList bounds;
    for (const auto& [from, to] : within) {
        QString where;
        if (!from.isEmpty()) where += QStringLiteral("Day >= ?"), bounds << from;
        if (!to.isEmpty()) where += QString(where.isEmpty() ? "" : " AND ") + QStringLiteral("Day < ?"), bounds << to;
        ranges << QStringLiteral("SELECT DISTINCT Day FROM Contents WHERE ") + (where.isEmpty() ? QStringLiteral("1") : where) + odd;
    }
    const QString sql = ranges.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY 1");
    for (const QVariantList& row : Database(databasePath, Database::Mode::ReadOnly).query(sql, bounds).rows) {
        const QString day = row[0].toString();
        if (monthNamedBy(day) == monthPrefix) days << day;
    }
    return days;
}

DayRanges otherFormRanges(const QString& monthPrefix) {
    // Save HTML asks at every save: reading every day of a large diary would
    // cost more than the rest of the save's reads. The days that can read as
    // the year "yyyy" begin with it, begin with something other than an
    // ASCII digit (a blank, a full-width digit, a number stored as such or a
    // blob), or begin with its first one to three digits followed by a
    // character past the ASCII digits (a full-width digit in the year).
    const QString year = monthPrefix.left(4);
    const bool plainYear = year.size() == 4 && std::all_of(year.begin(), year.end(), [](QChar c) {
                               return c >= u'0' && c <= u'9';
                           });
    if (!plainYear) return {{QString(), QString()}};
    const auto after = [](const QString& prefix) {
        QString next = prefix;
        next.back() = QChar(next.back().unicode() + 1);
        return next;
    };
    DayRanges ranges{{year, after(year)},
                                              {QString(), QStringLiteral("0")},
                                              {QStringLiteral(":"), QString()}};
    for (int n = 1; n < 4; ++n) ranges.append({year.left(n) + QLatin1Char(':'), after(year.left(n))});
    return ranges;
}


QString daysLeftOffText(const QStringList& days) {
    // A blank, a line break or a byte order mark in a day is what keeps it
    // off the pages, and unseen it made the message name "2005/03/07", a
    // day the pages show; each such character is spelled out.
    QString text = QStringLiteral("次の日付はその月の日として読めないため、その日の日記をページに載せませんでした。"
                                  "日記のデータはそのままです。");
    for (const QString& day : days) {
        text += QStringLiteral("\r\n");
        for (const QChar c : day) {
            switch (c.category()) {
            case QChar::Other_Control:
            case QChar::Other_Format:
            case QChar::Separator_Space:
            case QChar::Separator_Line:
            case QChar::Separator_Paragraph:
                text += QStringLiteral("[U+%1]").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
                break;
            default:
                text += c;
            }
        }
    }
    return text;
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
