/*
 * Builds a diary page's month calendar as an HTML table, doing the date arithmetic here instead of
 * through a date library. GetDaysInMonth and GetFirstWeekday size and place the month.
 * WriteCalendar reads the design and frame settings through SiteContext and writes a header row of
 * weekday names, then one row per week. Days of the neighbouring months appear as gray numbers,
 * and each day with an entry links to the page and anchor that DayPageMap gives for it.
 */
#include "site/calendar_table.h"

#include "site/page_text.h"

#include <algorithm>
#include <cmath>

namespace HTML1 {

bool IsDivisible(double value, double divisor) {
    // Works on doubles so negative years divide too: 2000 / 400 = 5 is whole, while 1900 / 400 =
    // 4.75 is not.
    const double q = value / divisor;
    return q == std::floor(q);
}

bool IsLeapYear(int year, int) {
    // 2000 is leap by the 400 test. 1900 fails that test and is then ruled out by the 100 test.
    // 2004 passes the 4 test.
    if (IsDivisible(year, 400)) return true;
    return IsDivisible(year, 4) && !IsDivisible(year, 100);
}

int GetDaysInMonth(int year, int month) {
    switch (month) {
    case 2: return IsLeapYear(year) ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    default: return 0;
    }
}

int GetFirstWeekday(int year, int month) {
    static const int offsets[12] = {0, 3, 3, 6, 8, 11, 13, 16, 19, 21, 24, 26};
    const double y = year - 2000;
    // a counts from 2000: one weekday step per year plus one per leap year, with the century and
    // 400-year corrections subtracted and added back.
    const int a = int(std::floor(y / 4) + (y + 6) - std::floor(y / 100) + std::floor(y / 400));
    int offset = month >= 1 && month <= 12 ? offsets[month - 1] : 0;
    // In January and February of a leap year, a already counts this year's leap day, which has not
    // come yet, so one is taken off.
    if (IsLeapYear(year) && (month == 1 || month == 2)) offset -= 1;
    const int t = a + offset;
    // The result is the weekday (0 for Sunday) of the day before the 1st, which is how
    // WriteCalendar uses it. For January 2001: y = 1, a = 7, offset 0, t = 7, result 0, and 31
    // December 2000 was a Sunday. The floor keeps the result in 0..6 when t is negative: t = -3
    // gives 4.
    return t - int(std::floor(t / 7.0)) * 7;
}

QString GetWeekdayName(int index, int type) {
    static const char16_t* kanji[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
    static const char* english[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // An index outside 0..6 gives an empty string. Type 1 gives the kanji names; any other type
    // gives the English ones.
    if (index < 0 || index > 6) return QString();
    return type == 1 ? QString::fromUtf16(kanji[index]) : QString::fromLatin1(english[index]);
}

namespace {

// The links stand unquoted, as they always have; a page named with a blank
// ("my diary.htm") would end the address at it, and every day's link would
// lead to "./my".
QString attributeValue(const QString& value) {
    // Only a blank, tab, line feed, carriage return or form feed brings the quotes; every other
    // value passes as it is.
    for (const QChar c : value)
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f')
            return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

}  // namespace

QString WriteCalendar(const SiteContext& ctx, const QString& pagePath, int year, int month, int kind,
                      int raravDivide, const DayPageMap& map, const QString& targetFrame,
                      const MonthEntries& entries) {
    // Kind 2 writes without frames whatever the frame settings say, so its links use the base page
    // name without _D.
    const int frameOn = kind == 2 ? 0 : ctx.frame("Frame", "FrameOn");
    int useFileName2Day = 0;
    // The per-day page names apply only when this page is divided and the frame settings' Divide
    // RaravTerm is 1.
    if (raravDivide == 1 && ctx.frame("Divide", "RaravTerm") == 1) useFileName2Day = ctx.frame("Divide", "UseFileName2Day");
    const QString monthPrefix = QString::number(year) + QLatin1Char('/') + twoDigits(month);
    QString baseName = fileBase(pagePath);
    if (frameOn == 1) baseName += QLatin1String("_D");

    // Only a Sunday-first table lines up; nothing writes another first
    // weekday, so the key is not honoured.
    const int prevDays = month == 1 ? GetDaysInMonth(year - 1, 12) : GetDaysInMonth(year, month - 1);
    const int monthDays = GetDaysInMonth(year, month);
    const QString tableBG = ctx.designText("Calender", "TableBGColor");
    const int noBorder = ctx.design("Calender", "NoBorder");
    const int borderSize = ctx.design("Calender", "BorderSize");
    const QString borderColor = ctx.designText("Calender", "BorderColor");
    const QString borderLight = ctx.designText("Calender", "BorderColorLight");
    const QString borderDark = ctx.designText("Calender", "BorderColorDark");
    const QString rowTopBG = ctx.designText("Calender", "TRBGColorTop");
    const QString rowBG = ctx.designText("Calender", "TRBGColor");
    const QString align = ctx.designText("Calender", "TableAlign").toLower();
    const int type = ctx.design("Calender", "Type");
    const int cellPadding = ctx.design("Calender", "CellPadding");

    // The days that have entries, oldest shown first, walked once as the
    // cells go.
    QStringList days = entryDays(entries);
    std::reverse(days.begin(), days.end());
    qsizetype cursor = 0;

    QString out;
    if (align == QLatin1String("right")) line(out, QStringLiteral("<DIV ALIGN=RIGHT>"));
    else if (align == QLatin1String("center")) line(out, QStringLiteral("<DIV ALIGN=CENTER>"));
    else if (align == QLatin1String("left")) line(out, QStringLiteral("<DIV ALIGN=LEFT>"));

    QString table = QStringLiteral("<table bgcolor='") + tableBG + QStringLiteral("' cellpadding=") +
                    QString::number(cellPadding);
    // With NoBorder at 1, the table carries none of the border size or colour attributes.
    if (noBorder != 1)
        table += QStringLiteral(" border=") + QString::number(borderSize) + QStringLiteral(" bordercolor='") +
                 borderColor + QStringLiteral("' bordercolorlight='") + borderLight +
                 QStringLiteral("' bordercolordark='") + borderDark + QStringLiteral("'");
    line(out, table + QStringLiteral(">"));

    QString row = QStringLiteral("<tr align=center bgcolor='") + rowTopBG + QStringLiteral("'>");
    // Sunday is column 0 in red and Saturday is column 6 in blue, matching the Sunday-first week
    // rows written below.
    for (int w = 0; w < 7; ++w) {
        row += QLatin1String("<td>");
        if (w == 0) row += QLatin1String("<font color='red'>");
        else if (w == 6) row += QLatin1String("<font color='blue'>");
        row += GetWeekdayName(w, type);
        if (w == 0 || w == 6) row += QLatin1String("</font>");
        row += QLatin1String("</td>");
    }
    row += QLatin1String("</tr>");
    line(out, row);

    const QString target = QStringLiteral(" target=\"") + targetFrame + QStringLiteral("\">");
    auto gray = [](int n) { return QStringLiteral("<td><font color='gray'>%1</font></td>").arg(n); };
    auto dateCell = [&](int d) {
        const QString dateText = monthPrefix + QLatin1Char('/') + twoDigits(d);
        QString cell = QStringLiteral("<td>");
        // The days come in the order of the days they are shown on; one
        // stored in another form ("2006/05/4") links where the pages hold it
        // under its stored name, unless the day has an entry in the usual
        // form too.
        while (cursor < days.size() && dayOfMonthOf(days[cursor]) < d) ++cursor;
        // usualForm is true when one of day d's entries is written exactly as the YYYY/MM/DD text.
        // Only then is that text the anchor; otherwise the anchor is the day's stored name from
        // the map, and an empty one leaves the day as plain unlinked text.
        bool usualForm = false;
        for (qsizetype k = cursor; k < days.size() && dayOfMonthOf(days[k]) == d; ++k)
            usualForm = usualForm || days[k] == dateText;
        const QString anchor = usualForm ? dateText : map.storedDay(d);
        if (!anchor.isEmpty()) {
            const int page = map[d];
            // Page 0 is the main page. A nonzero page number sends the link elsewhere only when
            // this page is divided.
            const bool onOtherPage = page != 0 && raravDivide == 1;
            QString href;
            // There are three forms: the day's own page with no anchor, the numbered divided page
            // plus the anchor, or the base page plus the anchor. baseName already carries _D when
            // frames are on.
            if (onOtherPage && useFileName2Day == 1)
                href = QLatin1String("./") + pageAddress(dayPageName(map.storedDay(d)));
            else if (onOtherPage)
                href = QLatin1String("./") + pageAddress(dividedPageName(baseName, page)) + QLatin1Char('#') + anchor;
            else
                href = QLatin1String("./") + pageAddress(baseName + QLatin1String(".htm")) + QLatin1Char('#') + anchor;
            cell += QLatin1String("<a href=") + attributeValue(href) + target + QString::number(d) + QLatin1String("</a>");
        } else {
            cell += QString::number(d);
        }
        return cell + QLatin1String("</td>");
    };

    const QString rowOpen = QStringLiteral("<tr align=center bgcolor='") + rowBG + QStringLiteral("'>");
    const int first = GetFirstWeekday(year, month);
    row = rowOpen;
    // first + 1 gray cells end the previous month. For January 2001, prevDays 31 and first 0 give
    // just 31, and then days 1 to 6 fill the rest of the row.
    for (int n = prevDays - first; n <= prevDays; ++n) row += gray(n);
    int day = 1;
    for (; day <= 6 - first; ++day) row += dateCell(day);
    row += QLatin1String("</tr>");
    line(out, row);

    // Full weeks follow. Once the month runs out, the rest of the last row counts the next month
    // from 1 in gray; January 2001 ends with 28 to 31, then 1 to 3.
    while (day <= monthDays) {
        row = rowOpen;
        int next = 1;
        for (int col = 0; col < 7; ++col) row += day <= monthDays ? dateCell(day++) : gray(next++);
        row += QLatin1String("</tr>");
        line(out, row);
    }
    line(out, QStringLiteral("</table>"));
    line(out, QStringLiteral("</DIV>"));
    return out;
}

}  // namespace HTML1
