#include "site/feed_text.h"

#include "platform/codepage.h"
#include "platform/dates.h"
#include "site/html2text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace FeedText {

namespace {

bool allowedInXml(char16_t u) {
    return u == 0x09 || u == 0x0A || u == 0x0D || (u >= 0x20 && u != 0xFFFE && u != 0xFFFF);
}

QString offsetText(const QDateTime& local, bool withColon) {
    const int minutes = local.offsetFromUtc() / 60;
    const int a = qAbs(minutes);
    return QStringLiteral("%1%2%3%4")
        .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(a / 60, 2, 10, QLatin1Char('0'))
        .arg(withColon ? QStringLiteral(":") : QString())
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString EscapeXml(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSurrogate()) {
            // Half a pair is no character XML can hold: U+FFFD, as the pages
            // and every UTF-8 file of the program write it, not nothing.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            } else {
                out += QChar::ReplacementCharacter;
            }
            continue;
        }
        if (!allowedInXml(c.unicode())) continue;
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QString escapeAttribute(const QString& text) {
    return EscapeXml(text).replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

QByteArray ToUTF8Bytes(const QString& text) { return Codepage::utf8Bytes(text); }

QString summaryText(const clsHTML2TEXT& converter, const QString& contents) {
    return converter.Execute(contents).remove(QStringLiteral("\r\n"));
}

QString cutSummary(const QString& summary) {
    constexpr qsizetype kLimit = 250;
    if (summary.size() <= kLimit) return summary;
    const qsizetype n = summary[kLimit - 1].isHighSurrogate() ? kLimit - 1 : kLimit;
    return summary.left(n);
}

QString mailDate(const QDateTime& local) {
    return QLocale::c().toString(local, QStringLiteral("ddd, d MMM yyyy hh:mm:ss")) + QLatin1Char(' ') +
           offsetText(local, false);
}

QString stamp(const QDateTime& local) {
    return local.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) + offsetText(local, true);
}

namespace {

// Two ASCII digits at `at` as a number, or -1.
int twoDigits(QStringView text, qsizetype at) {
    const char16_t a = text[at].unicode(), b = text[at + 1].unicode();
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9') return -1;
    return (a - u'0') * 10 + (b - u'0');
}

// "+0900" or "+09:00" in seconds east of UTC. Read by hand: the first save
// of a process reads it back from the feeds it may leave alone, and a
// pattern's compiling there cost more than the rest of the look. As the
// pattern "^([+-])(\d{2})(:?)(\d{2})$" read it, a line end after it is let be.
std::optional<int> readOffset(const QString& text, bool withColon) {
    QStringView t(text);
    if (t.endsWith(u'\n')) t.chop(1);
    if (t.size() != (withColon ? 6 : 5) || (t[0] != u'+' && t[0] != u'-')) return std::nullopt;
    if (withColon && t[3] != u':') return std::nullopt;
    const int hours = twoDigits(t, 1), minutes = twoDigits(t, withColon ? 4 : 3);
    if (hours < 0 || minutes < 0) return std::nullopt;
    const int seconds = (hours * 60 + minutes) * 60;
    return t[0] == u'-' ? -seconds : seconds;
}

std::optional<QDateTime> atOffset(const QDateTime& read, std::optional<int> offset) {
    if (!read.isValid() || !offset) return std::nullopt;
    return QDateTime(read.date(), read.time(), QTimeZone(*offset));
}

// The ASCII digits of text[from, from + n) as a number, or -1.
int number(QStringView text, qsizetype from, qsizetype n) {
    int value = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// A local time as Qt's parsers of a whole date and time give it back, for
// text that is exactly what the program writes. Anything else, a time the
// zone skips among it, is left to those parsers: their first use in a
// process cost the look at the feeds more than all the rest of it.
std::optional<QDateTime> wallClock(int year, int month, int day, int hour, int minute, int second) {
    const QDate d(year, month, day);
    const QTime t(hour, minute, second);
    if (!d.isValid() || !t.isValid()) return std::nullopt;
    const QDateTime local(d, t);
    if (!local.isValid() || local.date() != d || local.time() != t) return std::nullopt;
    return local;
}

// "Mon, 14 Dec 2026 04:21:44" as QLocale::c() writes "ddd, d MMM yyyy hh:mm:ss".
std::optional<QDateTime> writtenMailTime(QStringView t) {
    static const char16_t kDays[][4] = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
    static const char16_t kMonths[][4] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                          u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    const qsizetype dayDigits = t.size() - 23;
    if ((dayDigits != 1 && dayDigits != 2) || t.mid(3, 2) != u", ") return std::nullopt;
    const int day = number(t, 5, dayDigits);
    const QStringView rest = t.mid(5 + dayDigits);
    if (day < 1 || t[5] == u'0' || rest[0] != u' ' || rest[4] != u' ' || rest[9] != u' ' || rest[12] != u':' ||
        rest[15] != u':')
        return std::nullopt;
    int month = 0;
    while (month < 12 && rest.mid(1, 3) != QStringView(kMonths[month])) ++month;
    if (month == 12) return std::nullopt;
    const int year = number(rest, 5, 4), hour = number(rest, 10, 2), minute = number(rest, 13, 2),
              second = number(rest, 16, 2);
    if (year < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
    const std::optional<QDateTime> local = wallClock(year, month + 1, day, hour, minute, second);
    if (!local || t.left(3) != QStringView(kDays[local->date().dayOfWeek() - 1])) return std::nullopt;
    return local;
}

// "2026-12-14T04:21:44" as written by "yyyy-MM-ddThh:mm:ss".
std::optional<QDateTime> writtenStampTime(QStringView t) {
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    const int year = number(t, 0, 4), month = number(t, 5, 2), day = number(t, 8, 2), hour = number(t, 11, 2),
              minute = number(t, 14, 2), second = number(t, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
    return wallClock(year, month, day, hour, minute, second);
}

}  // namespace

std::optional<QDateTime> readMailDate(const QString& text) {
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) return std::nullopt;
    const std::optional<int> offset = readOffset(text.mid(blank + 1), false);
    if (!offset) return std::nullopt;
    const QString time = text.left(blank);
    if (const std::optional<QDateTime> written = writtenMailTime(time)) return atOffset(*written, offset);
    return atOffset(QLocale::c().toDateTime(time, QStringLiteral("ddd, d MMM yyyy hh:mm:ss")), offset);
}

std::optional<QDateTime> readStamp(const QString& text) {
    if (text.size() < 19) return std::nullopt;
    const std::optional<int> offset = readOffset(text.mid(19), true);
    if (!offset) return std::nullopt;
    const QString time = text.left(19);
    if (const std::optional<QDateTime> written = writtenStampTime(time)) return atOffset(*written, offset);
    return atOffset(QDateTime::fromString(time, QStringLiteral("yyyy-MM-ddThh:mm:ss")), offset);
}

namespace {

// The stored form "yyyy/MM/dd hh:mm:ss" read by hand: a feed reads one per
// entry and Qt's format parser costs more than the rest of the item. Any
// other form goes to that parser, which decides as before.
std::optional<QDateTime> storedTime(const QString& text) {
    static const char kShape[] = "9999/99/99 99:99:99";
    if (text.size() != qsizetype(sizeof kShape - 1)) return std::nullopt;
    int n[6] = {};
    int field = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (kShape[i] != '9') {
            if (c != char16_t(kShape[i])) return std::nullopt;
            ++field;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        n[field] = n[field] * 10 + (c - u'0');
    }
    const QDate d(n[0], n[1], n[2]);
    const QTime t(n[3], n[4], n[5]);
    if (!d.isValid() || !t.isValid()) return std::nullopt;
    return Dates::localTime(d, t);
}

// The same form through Qt's parsers, date and time apart: a local time that
// the zone skips would come back invalid from the parser of the whole.
std::optional<QDateTime> parsedTime(const QString& text) {
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space < 0) return std::nullopt;
    const QDate d = QDate::fromString(text.left(space), QStringLiteral("yyyy/MM/dd"));
    const QTime t = QTime::fromString(text.mid(space + 1), QStringLiteral("hh:mm:ss"));
    if (!d.isValid() || !t.isValid()) return std::nullopt;
    return Dates::localTime(d, t);
}

// A time another client wrote in a form of its own: SQLite's datetime()
// gives "2024-03-05 21:07:09", ISO a "T" before the time, and either may add
// fractions of a second, leave the seconds out or name the zone ("Z",
// "+09:00"); leading zeros may be left out, as in a stored day. A time with
// its zone is that moment, shown in the local zone.
std::optional<QDateTime> otherClientsTime(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})([/-])(\d{1,2})\2(\d{1,2})[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    const QTime t(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
    if (!d.isValid() || !t.isValid()) return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty()) return Dates::localTime(d, t);
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        const QString digits = QString(zone.mid(1)).remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt(), minutes = digits.mid(2).toInt();
        // Clocks run from 12 hours behind to 14 ahead; a larger offset is
        // no zone (and would be taken for the local one).
        if (minutes > 59 || hours * 60 + minutes > 14 * 60) return std::nullopt;
        offset = (hours * 60 + minutes) * 60 * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    const QDateTime local = QDateTime(d, t, QTimeZone(offset)).toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc());
}

// The day an entry counts as saved on when no time of it can be read. A day
// past its month's end or before its start ("2005/02/30", "2005/05/-1",
// which other clients store) is the month's nearest day, and a day of no
// number its first: the feed lists it under that month.
QDate dayOf(const QString& day) {
    if (const std::optional<QDate> d = Dates::parseDay(day)) return *d;
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{4})/(\d{1,2})/(.*)$)"));
    const QRegularExpressionMatch m = re.match(day);
    const QDate first = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), 1) : QDate();
    if (!first.isValid()) return QDate(2000, 1, 1);
    bool ok = false;
    const qlonglong n = m.captured(3).trimmed().toLongLong(&ok);
    return ok && n > 1 ? first.addDays(qMin<qlonglong>(n, first.daysInMonth()) - 1) : first;
}

}  // namespace

QDateTime publishTimeOf(const QString& publishTime, const QString& day) {
    const QString text = publishTime.trimmed();
    if (const auto stored = storedTime(text)) return *stored;
    if (const auto parsed = parsedTime(text)) return *parsed;
    if (const auto other = otherClientsTime(text)) return *other;
    return Dates::localTime(dayOf(day), QTime(0, 0));
}

}  // namespace FeedText
