#include "site/in_program_pages.h"

#include "platform/database.h"
#include "platform/dates.h"
#include "platform/profile_cache.h"
#include "platform/search_index.h"
#include "core/shared_state.h"
#include "site/diary_body.h"
#include "site/in_program_page_common.h"
#include "site/page_text.h"
#include "site/search_markup.h"

#include <algorithm>
#include <optional>

using namespace InProgramPages;

namespace {

// Null and the empty text stay apart: a missing body, continuation, genre or
// weather adds nothing, an empty one still gets its marks.
struct Row {
    QString day, title, genre, weather, contents, extend;
    bool hasGenre = false, hasWeather = false, hasContents = false, hasExtend = false;
    qint64 number = 0;
    qint64 rowid = 0;
    QVariant stored;  // the day as SQLite holds it, where it is not text
    ListedPlace place;
};

QList<Row> rowsOf(const Recordset& rs) {
    const int day = rs.column(QStringLiteral("Day")), number = rs.column(QStringLiteral("Number")),
              title = rs.column(QStringLiteral("Title")), genre = rs.column(QStringLiteral("Genre")),
              weather = rs.column(QStringLiteral("Weather")), contents = rs.column(QStringLiteral("Contents")),
              extend = rs.column(QStringLiteral("Extend")), rowid = rs.column(QStringLiteral("rowid"));
    auto at = [](const QVariantList& row, int c) { return c < 0 ? QVariant() : row[c]; };
    QList<Row> rows;
    rows.reserve(rs.size());
    for (const QVariantList& values : rs.rows) {
        Row r;
        r.day = at(values, day).toString();
        r.number = at(values, number).toLongLong();
        r.rowid = at(values, rowid).toLongLong();
        const QVariant g = at(values, genre), w = at(values, weather), c = at(values, contents),
                       e = at(values, extend);
        r.title = at(values, title).toString();
        r.genre = g.toString();
        r.weather = w.toString();
        r.contents = c.toString();
        r.extend = e.toString();
        r.hasGenre = !g.isNull();
        r.hasWeather = !w.isNull();
        r.hasContents = !c.isNull();
        r.hasExtend = !e.isNull();
        rows << r;
    }
    return rows;
}

QString tableLine(const PageStyle& s) {
    return QStringLiteral("<TABLE BORDER=%1 BGCOLOR=\"%2\" CELLSPACING=%3 BORDERCOLOR=%4 width=%5%>")
        .arg(s.tableBorder)
        .arg(s.tableBGColor)
        .arg(s.cellspacing)
        .arg(s.tBorderColor)
        .arg(s.tableWidth);
}

// Text in SQLite's own order, that of UTF-8 bytes: code points, where UTF-16
// would put characters beyond the BMP before U+E000..U+FFFF.
int codePointCompare(QStringView a, QStringView b) {
    auto rank = [](char16_t c) -> uint { return c >= 0xE000 ? c - 0x800u : c >= 0xD800 ? c + 0x2000u : c; };
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y) return rank(x) < rank(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Two stored days of one kind as SQLite orders them: numbers by their value
// (an integer and a real exactly, as long double holds every integer of a
// row), bytes as bytes, text by code points. As text, "9" came above
// "20050304".
int storedCompare(const Row& a, const Row& b) {
    switch (a.place.storage) {
    case 1: {
        auto value = [](const QVariant& v) -> long double {
            return v.typeId() == QMetaType::Double ? (long double)v.toDouble() : (long double)v.toLongLong();
        };
        const long double x = value(a.stored), y = value(b.stored);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 3:
        return a.stored.toByteArray().compare(b.stored.toByteArray());
    default:
        return codePointCompare(a.day, b.day);
    }
}

// The rows of sql (the day its first column) in the order of the results
// page (ListedPlace), which the page of the same day in other years keeps
// too. Sorted here, because SQLite's sorter copies whole entries, and to a
// file once they pass its memory. A day that is not text (only a damaged
// table holds one) is shown on no page; it goes with the days left off, in
// SQLite's order of kinds: bytes before text, text before a number or none.
QList<Row> newestFirst(Database& db, const QString& sql, const QVariantList& params) {
    const Recordset rs = db.query(sql, params);
    QList<Row> rows = rowsOf(rs);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        const QVariant& day = rs.rows[i][0];
        const bool text = day.typeId() == QMetaType::QString;
        if (!text) r.stored = day;
        r.place.shownOn = text ? ListedPlace::shownOnOf(r.day) : 0;
        r.place.storage = text ? 2 : day.typeId() == QMetaType::QByteArray ? 3 : day.isNull() ? 0 : 1;
        r.place.number = r.number;
        r.place.rowid = r.rowid;
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return listedBefore(a.place, b.place, [&] { return storedCompare(a, b); });
    });
    return rows;
}

const QString kTopLink = QStringLiteral("<DIV ALIGN=\"RIGHT\"><A HREF=\"#TOP\">top</A></DIV>");
const QString kParts = QStringLiteral("/RaravParts");
const QString kLogged = QStringLiteral("/RaravLog");

QString highlightMark(const QString& keyword) {
    return QStringLiteral("<span style='font-style:italic;color:RED;background-color:YELLOW'>") + keyword +
           QStringLiteral("</span>");
}

QString anchorOf(const Row& r) { return QStringLiteral("%1_%2").arg(r.day).arg(r.number); }

// A row read with its texts as the page's text; anchor outlives it.
SearchMarkup::Hit<QStringView> hitOf(const Row& r, const PageStyle& s, const QString& anchor) {
    SearchMarkup::Hit<QStringView> h{r.day,      anchor,      r.title,     r.genre,
                                     r.contents, r.extend,    r.hasGenre,  r.hasExtend, QString()};
    // A weather word without a picture ("-", an empty or a foreign one)
    // shows no picture, as on the month pages.
    if (s.showWeather != 0 && r.hasWeather) h.icon = HTML3::weatherIcon(r.weather);
    return h;
}

}  // namespace

namespace InProgramPages {

// Like ignores the case of ASCII letters only: a keyword without them (and
// without a NUL, where Like's text ends) is found by Like exactly where it
// occurs as it stands, and SQLite's Like walks every character of an entry
// for a pattern that starts outside ASCII. Like also reads as U+FFFD what
// stands in the text otherwise: half a surrogate pair that a diary kept in
// UTF-16 ends with reaches it as the half's own three bytes, which instr
// compares as they are, and so do U+FFFE and U+FFFF. A keyword holding a
// character Like reads so (half a pair is sent as U+FFFD) is left to Like.
bool instrFindsAsLike(const QString& keyword) {
    for (qsizetype i = 0; i < keyword.size(); ++i) {
        const char16_t u = keyword[i].unicode();
        if (u == 0 || ((u | 0x20) >= u'a' && (u | 0x20) <= u'z') || u >= 0xFFFD) return false;
        if (QChar::isHighSurrogate(u) && i + 1 < keyword.size() && keyword[i + 1].isLowSurrogate())
            ++i;
        else if (QChar::isSurrogate(u))
            return false;
    }
    return true;
}

SearchMarkup::Markup<QString> searchMarkup(const PageStyle& s, const QString& keyword) {
    return {s.htmlType,         s.addTitle,          s.showGenre,    s.dayTitleAlign,   s.titleFTColor,
            s.titleBGColor,     s.dayBGColor,        s.dayFTColor,   s.contentsFTColor, s.contentsBGColor,
            s.dayContentsAlign, tableLine(s),        keyword,        highlightMark(keyword), kParts,
            kLogged,            kTopLink};
}

}  // namespace InProgramPages

namespace HTML0 {

void MakeSameDayPage(const QString& PagePath, const QString& Day) {
    ProfileCache::Operation settingsRead;
    const auto& state = Shell::state();
    const PageStyle s = PageStyle::read(state.CustIniFile);
    const QString monthDay = Day.right(6);  // "/MM/DD" of a stored day
    Database db(state.databasePath(), Database::Mode::ReadOnly);
    // A day another client stored in another form ("2004/03/+4", "2004/03/4")
    // is the day the month pages show it on, and one they leave off
    // ("2004/03/x04") is on none. SQLite's reading of those narrows the rows,
    // ours decides. They are listed as the search lists them: "2004/03/4"
    // by the day it is shown on and its number, where as text it came above
    // "2004/03/04" of a lower number, and a day the pages leave off
    // ("２００４/03/04", which as text came above every year) after them.
    const int dayOfMonth = dayOfMonthOf(Day);
    QList<Row> rows = newestFirst(
        db,
        QStringLiteral("SELECT Day, Number, Title, Contents, Extend, rowid FROM Contents WHERE Day <> ?1 AND (Day "
                       "Like ?2 Escape '\\' OR (substr(Day, 5, 4) = ?3 AND substr(Day, 1, 4) <> ?4 AND length(Day) >= 9 "
                       "AND CAST(substr(Day, 9) AS INTEGER) = ?5))"),
        {Day, QStringLiteral("%") + Sql::escapeLike(monthDay), Day.mid(4, 4), Day.left(4), dayOfMonth});
    rows.removeIf([&](const Row& r) {
        return !r.day.endsWith(monthDay) && (dayOfMonth == 0 || dayOfMonthOf(r.day) != dayOfMonth);
    });

    QString page;
    writeHead(page, Day.mid(5, 5) + QStringLiteral("の日記"), s);
    if (s.useDayList != 0) {
        for (const Row& r : rows) {
            if (s.addTitle == 1)
                line(page, QStringLiteral("<a href=\"#%1\">%1</a>　%2<br>").arg(r.day, r.title));
            else
                line(page, QStringLiteral("<a href=\"#%1\">%1</a><br>").arg(r.day));
        }
        if (rows.isEmpty()) line(page, QStringLiteral("以前の同じ日の日記はありません。"));
        line(page, QStringLiteral("</div><hr>\r\n"));
    }
    for (const Row& r : rows) {
        if (s.htmlType == 0) {
            line(page, QStringLiteral("<H3 ALIGN=%1 STYLE=\"COLOR:%2;BACKGROUND:%3\"><A NAME=\"%4\">%5(%4)</A></H3>")
                          .arg(s.dayTitleAlign, s.titleFTColor, s.titleBGColor, r.day, r.title));
            line(page, QStringLiteral("<DIV STYLE=\"COLOR:%1;BACKGROUND:%2\" align=%3>")
                          .arg(s.contentsFTColor, s.contentsBGColor, s.dayContentsAlign));
            if (r.hasContents) line(page, r.contents);
            if (r.hasExtend) {
                line(page, QStringLiteral("<BR>"));
                line(page, r.extend);
            }
            line(page, QStringLiteral("</DIV>"));
            line(page, kTopLink);
        } else if (s.htmlType == 1) {
            line(page, QStringLiteral("<DIV ALIGN=%1>").arg(s.dayContentsAlign));
            line(page, tableLine(s));
            line(page, QStringLiteral("<TR><TD ALIGN=%1 BGCOLOR=%2><A NAME=\"%3\"><FONT COLOR=%4>%5</FONT></TD>"
                                     "<TD ALIGN=RIGHT BGCOLOR=%6><FONT COLOR=%7>%3</a></FONT></TD></TR>")
                          .arg(s.dayTitleAlign, s.titleBGColor, r.day, s.titleFTColor, r.title, s.dayBGColor,
                               s.dayFTColor));
            line(page, QStringLiteral("<TR><TD COLSPAN=2 BGCOLOR=%1><FONT COLOR=%2>%3")
                          .arg(s.contentsBGColor, s.contentsFTColor, r.contents));
            line(page, !r.hasExtend ? QStringLiteral("</FONT></TD></TR>")
                                         : QStringLiteral("<br>%1</FONT></TD></TR>").arg(r.extend));
            line(page, QStringLiteral("</TABLE></DIV>"));
            line(page, kTopLink + QStringLiteral("<BR>"));
        }
    }
    line(page, QStringLiteral("</BODY></HTML>"));
    writePage(PagePath, page);
}

QString HighlightKeyword(const QString& html, const QString& keyword) {
    if (keyword.isEmpty() || !html.contains(keyword)) return html;
    QString out;
    out.reserve(html.size());
    SearchMarkup::appendHighlighted(out, QStringView(html), QStringView(keyword), QStringView(highlightMark(keyword)));
    return out;
}

QString PointPartsToLog(const QString& html) {
    if (!html.contains(kParts)) return html;
    QString out;
    SearchMarkup::appendPointedToLog(out, QStringView(html), QStringView(kParts), QStringView(kLogged));
    return out;
}

int MakeSearchResultPage(const QString& PagePath, const QString& Keyword, bool UsePeriod, const QString& FromDay,
                         const QString& ToDay, bool UseGenre, const QString& Genre) {
    ProfileCache::Operation settingsRead;
    SearchRequest q{Keyword, UsePeriod, FromDay, ToDay, UseGenre, Genre, {}, {}};
    if (UsePeriod) {
        const auto f = Dates::parseDay(FromDay);
        const auto t = Dates::parseDay(ToDay);
        if (!f || !t) throw RuntimeError(ErrorNumber::TypeMismatch, QStringLiteral("日付が正しくありません。"));
        q.from = *f;
        q.to = *t;
    }
    const auto& state = Shell::state();
    const PageStyle s = PageStyle::read(state.CustIniFile);
    Database db(state.databasePath(), Database::Mode::ReadOnly);
    const QString match = SearchIndex::matchQuery(Keyword);
    // The index narrows the search only where it holds what the snapshot
    // reads: another client may write between its update and the snapshot.
    std::optional<ReadSnapshot> snapshot(std::in_place, db);
    bool indexed = !match.isEmpty() && SearchIndex::isCurrent(db);
    if (!match.isEmpty() && !indexed) {
        snapshot.reset();
        const bool updated = SearchIndex::ready(db);
        snapshot.emplace(db);
        indexed = updated && SearchIndex::isCurrent(db);
    }
    if (indexed && indexedSearchApplies(q, s)) {
        const int count = writeIndexedSearch(db, q, s, PagePath, match);
        if (count >= 0) return count;
    }

    // The list needs the rows in order before the first text is written: they
    // are found and sorted without their texts, and each text is read when
    // its turn comes, so that a word in every entry never has them all in
    // memory. The title, short, is tried first.
    QString sql = QStringLiteral("SELECT Day, Number, Title, Genre, rowid FROM Contents WHERE ");
    QVariantList params;
    if (instrFindsAsLike(Keyword)) {
        sql += QStringLiteral("(instr(Title, ?1) > 0 OR instr(Contents, ?1) > 0)");
        params << Keyword;
    } else {
        // Like matches no blob: a text another program stored as its bytes is
        // searched as the text the page shows, as instr searches it.
        sql += QStringLiteral(
            "(CAST(Title AS TEXT) Like ?1 Escape '\\' OR CAST(Contents AS TEXT) Like ?1 Escape '\\')");
        params << QStringLiteral("%") + Sql::escapeLike(Keyword) + QStringLiteral("%");
    }
    if (UseGenre) {
        sql += QStringLiteral(" AND CAST(Genre AS TEXT) Like ?2 Escape '\\'");
        params << Sql::escapeLike(Genre);
    }
    // The index only narrows the rows; the conditions above decide.
    if (indexed) {
        sql += QStringLiteral(" AND rowid IN (SELECT rowid FROM ContentsPairs WHERE ContentsPairs MATCH ?%1)")
                   .arg(params.size() + 1);
        params << match;
    }
    const QList<Row> rows = newestFirst(db, sql, params);
    const QString textsOfRow = QStringLiteral("SELECT Contents, Extend, Weather FROM Contents WHERE rowid = ?");

    // The page of a word in every entry runs to megabytes.
    PageBytes page;
    const SearchMarkup::Markup<QString> markup = searchMarkup(s, Keyword);
    QString text;
    writeSearchHead(page, q, s);
    if (s.useDayList != 0) {
        bool listed = false;
        for (const Row& r : rows) {
            if (!q.inPeriod(r.day)) continue;
            listed = true;
            text.resize(0);
            const QString anchor = anchorOf(r);
            SearchMarkup::appendListLine(text, markup, hitOf(r, s, anchor));
            page.lines(text);
        }
        writeListEnd(page, listed);
    }

    QString joined, marked;  // room kept from one hit to the next
    int count = 0;
    for (Row r : rows) {
        if (!q.inPeriod(r.day) || (s.htmlType != 0 && s.htmlType != 1)) continue;
        db.forEach(textsOfRow, {r.rowid}, [&r](const QVariantList& v) {
            r.contents = v[0].toString();
            r.extend = v[1].toString();
            r.weather = v[2].toString();
            r.hasContents = !v[0].isNull();
            r.hasExtend = !v[1].isNull();
            r.hasWeather = !v[2].isNull();
        });
        text.resize(0);
        const QString anchor = anchorOf(r);
        const SearchMarkup::Hit<QStringView> h = hitOf(r, s, anchor);
        SearchMarkup::appendHit(text, markup, h, [&](QString& out) {
            joined.resize(0);
            SearchMarkup::appendJoinedBody(joined, h);
            SearchMarkup::appendMarkedUp(out, markup, joined, marked);
        });
        page.lines(text);
        ++count;
    }
    line(page, kPageEnd);
    writePage(PagePath, page.take());
    return count;
}

}  // namespace HTML0
