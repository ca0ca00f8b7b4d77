#pragma once
// What the pages shown inside the program share with the search page that
// is written from the index (indexed_search_page.cpp): the design-set values
// they borrow, the search asked for, and the markup of their head and list.
#include "platform/dates.h"
#include "core/ini_file.h"
#include "site/month_entries.h"
#include "site/page_text.h"
#include "site/search_markup.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;

namespace InProgramPages {

// The design-set values these pages borrow, read afresh on every call.
struct PageStyle {
    int addTitle = 0, useDayList = 0, htmlType = 0, tableBorder = 0, cellspacing = 0, tableWidth = 100;
    int showWeather = 0, showGenre = 0;
    QString textColor, backImage, backColor, tableBGColor, tBorderColor, titleBGColor, titleFTColor, dayBGColor,
        dayFTColor, contentsFTColor, contentsBGColor, dayContentsAlign, dayTitleAlign;

    static PageStyle read(const QString& ini) {
        auto text = [&](const char* section, const char* key) { return IniFile::GetIniString(ini, section, key); };
        auto number = [&](const char* section, const char* key) { return IniFile::GetIniInt(ini, section, key); };
        PageStyle s;
        s.addTitle = number("DayList", "AddTitle");
        s.useDayList = number("DayList", "Use");
        s.textColor = text("Body", "TextColor");
        s.backImage = text("Body", "BackImage");
        s.backColor = text("Body", "BackColor");
        s.htmlType = number("Contents", "HTMLType");
        s.tableBorder = number("Contents", "TableBorder");
        s.tableBGColor = text("Contents", "TableBGColor");
        s.cellspacing = number("Contents", "Cellspacing");
        s.tBorderColor = text("Contents", "TBorderColor");
        s.titleBGColor = text("Contents", "TitleBGColor");
        s.titleFTColor = text("Contents", "TitleFTColor");
        s.dayBGColor = text("Contents", "DayBGColor");
        s.dayFTColor = text("Contents", "DayFTColor");
        s.contentsFTColor = text("Contents", "ContentsFTColor");
        s.contentsBGColor = text("Contents", "ContentsBGColor");
        s.tableWidth = number("Contents", "TableWidth");
        if (s.tableWidth == 0) s.tableWidth = 100;
        s.dayContentsAlign = text("Contents", "DayContentsAlign");
        s.dayTitleAlign = text("General", "DayTitleAlign");
        s.showWeather = number("General", "Weather");
        s.showGenre = number("General", "Genre");
        return s;
    }
};

template <typename Page>
void writeHead(Page& page, const QString& title, const PageStyle& s) {
    line(page, QStringLiteral("<HTML lang=\"ja\"><HEAD><TITLE>%1</TITLE></HEAD>").arg(title));
    line(page, QStringLiteral("<BODY TEXT='%1' BGCOLOR='%2' background='%3'>").arg(s.textColor, s.backColor, s.backImage));
    // The built-in browser runs JavaScript only; the viewer closes itself when
    // the page asks for the Event:Close address.
    line(page, QStringLiteral("<p align=center><INPUT type=button name=Close value=\"Close Window\">\r\n"
                             "<SCRIPT type=\"text/javascript\">\r\n"
                             "document.getElementsByName(\"Close\")[0].onclick = function () {\r\n"
                             "location.href = \"Event:Close\";\r\n"
                             "};\r\n"
                             "</SCRIPT>\r\n"
                             "</p>"));
}

inline const QString kPageEnd = QStringLiteral("</BODY></HTML>");

struct SearchRequest {
    QString keyword;
    bool usePeriod = false;
    QString fromDay, toDay;
    bool useGenre = false;
    QString genre;
    QDate from, to;

    // A day another client stored in another form is in the period where
    // the month pages show it ("2005/03/+4" on the 4th); one they leave off
    // ("2005/03/x14") is in none.
    bool inPeriod(const QString& day) const {
        if (!usePeriod) return true;
        const auto d = pageDateOf(day);
        return d && *d >= from && *d <= to;
    }
};

// Where a found entry stands on the results page: newest day first, by the
// day the month pages show it on, so that a day another client stored in
// another form ("2005/03/4", "2005/03/+4") is listed among the days of its
// month; as text, "2005/03/4" came above the 31st. A day they leave off
// ("2005/3/04", "２００５/03/04", one with a blank or a NUL) follows every
// shown one, newest text first as SQLite compares it. Then by number, then
// by the stored text of the day (forms of one day), then as the table holds
// them. Worked out once for each row, never in a comparison.
struct ListedPlace {
    qint64 shownOn = 0;  // the Julian day shown on, 0 for none
    int storage = 2;     // SQLite's order of kinds for a day left off: text 2, bytes 3
    qint64 number = 0, rowid = 0;

    static qint64 shownOnOf(const QString& day) {
        const std::optional<QDate> d = pageDateOf(day);
        return d ? d->toJulianDay() : 0;
    }
};

// Whether a goes before b; compareDays() compares their stored days as
// SQLite does (negative, zero or positive), asked only where it decides.
template <typename CompareDays>
bool listedBefore(const ListedPlace& a, const ListedPlace& b, CompareDays&& compareDays) {
    if (a.shownOn != b.shownOn) return a.shownOn == 0 || b.shownOn == 0 ? b.shownOn == 0 : a.shownOn > b.shownOn;
    if (a.shownOn == 0) {
        if (a.storage != b.storage) return a.storage > b.storage;
        if (const int days = compareDays(); days != 0) return days > 0;
    }
    if (a.number != b.number) return a.number < b.number;
    if (a.shownOn != 0)
        if (const int days = compareDays(); days != 0) return days > 0;
    return a.rowid < b.rowid;
}

template <typename Page>
void writeSearchHead(Page& page, const SearchRequest& q, const PageStyle& s) {
    writeHead(page, QStringLiteral("検索結果"), s);
    // The keyword is sought in the bodies' HTML as text: shown as it stands,
    // "<!--" or "<b" would take the page's markup with it.
    line(page, QStringLiteral("<p>キーワード：%1</p>").arg(q.keyword.toHtmlEscaped()));
    line(page, q.usePeriod ? QStringLiteral("<p>期間：%1～%2</p>").arg(q.fromDay, q.toDay) : QString());
    line(page, q.useGenre ? QStringLiteral("<p>ジャンル：%1</p><hr>").arg(q.genre) : QStringLiteral("<hr>"));
}

template <typename Page>
void writeListEnd(Page& page, bool listed) {
    // Hits that all lie outside the period list nothing either.
    if (!listed) line(page, QStringLiteral("検索結果0件。"));
    line(page, QStringLiteral("</div><hr>\r\n"));
}

bool instrFindsAsLike(const QString& keyword);
SearchMarkup::Markup<QString> searchMarkup(const PageStyle& s, const QString& keyword);

// The search page written from the index (indexed_search_page.cpp): whether
// this search can take it, and the number of entries it wrote, or -1 when the
// plain search is to write the page after all.
bool indexedSearchApplies(const SearchRequest& q, const PageStyle& s);
int writeIndexedSearch(Database& db, const SearchRequest& q, const PageStyle& s, const QString& path,
                       const QString& match);

}  // namespace InProgramPages
