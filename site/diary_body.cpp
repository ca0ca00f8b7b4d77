/*
 * Writes the HTML of one diary month page, or one page of a divided month, into a PageOut.
 * WriteRaravPage reads the design and frame settings once into BodySettings and settles the output
 * path. For a new file it adds the head and upper text, then writes each entry of the page as a
 * heading block (HTMLType 0) or a table block (HTMLType 1), then the page-move links and, for a
 * new file, the foot. The DayPageMap, indexed by day of month, decides which entries go on which
 * page and where the previous and next links point. Every helper appends to the same output
 * string.
 */
#include "site/diary_body.h"

#include "platform/runtime_error.h"
#include "core/path_parts.h"
#include "site/page_head.h"

#include <QStringBuilder>

namespace HTML3 {

// Only an exact match with one of the five weather words gives its gif file name. Any other text,
// including a longer text that contains a word, gives an empty string, and the callers then leave
// out the image.
QString weatherIcon(const QString& weather) {
    static const struct {
        const char16_t* word;
        const char* file;
    } icons[] = {{u"晴", "Shinny.gif"}, {u"曇", "Cloudy.gif"}, {u"雨", "Rainy.gif"},
                 {u"雪", "Snowy.gif"},  {u"雷", "Thunder.gif"}};
    for (const auto& i : icons) {
        if (weather == QString::fromUtf16(i.word)) return QString::fromLatin1(i.file);
    }
    return QString();
}

namespace {

// Holds every setting the blocks use, read once per page so that each entry does not look them up
// again. The constructor reads Design and Frame values through the SiteContext.
struct BodySettings {
    int htmlType, weather, genre;
    QString dayTitleAlign, titleFT, titleBG, titleSpan, contentsFT, contentsBG, dayContentsAlign;
    int tableBorder, cellspacing, tableWidth;
    QString tableBG, tBorderColor, dayBG, dayFT;
    int pageMoveOn, marginLeft;
    QString align, separator, previousWord, nextWord, topWord;
    int haloScanOn;
    QString haloScanUser, topLink;
    int useFileName2Day = 0;

    BodySettings(const SiteContext& c, int raravDivide) {
        htmlType = c.design("Contents", "HTMLType");
        weather = c.design("General", "Weather");
        genre = c.design("General", "Genre");
        dayTitleAlign = c.designText("General", "DayTitleAlign");
        titleFT = c.designText("Contents", "TitleFTColor");
        titleBG = c.designText("Contents", "TitleBGColor");
        titleSpan = c.designText("Contents", "TitleSpanTag");
        contentsFT = c.designText("Contents", "ContentsFTColor");
        contentsBG = c.designText("Contents", "ContentsBGColor");
        dayContentsAlign = c.designText("Contents", "DayContentsAlign");
        tableBorder = c.design("Contents", "TableBorder");
        tableBG = c.designText("Contents", "TableBGColor");
        cellspacing = c.design("Contents", "Cellspacing");
        tBorderColor = c.designText("Contents", "TBorderColor");
        tableWidth = c.design("Contents", "TableWidth");
        // A width of 0 is taken as unset and becomes 100, which tableBlock writes as width=100%.
        if (tableWidth == 0) tableWidth = 100;
        dayBG = c.designText("Contents", "DayBGColor");
        dayFT = c.designText("Contents", "DayFTColor");
        pageMoveOn = c.design("PageMoveLink", "PageMoveOn");
        align = c.designText("PageMoveLink", "Align");
        if (align.isEmpty()) align = QStringLiteral("Left");
        QString language = c.designText("PageMoveLink", "Language");
        if (language.isEmpty()) language = QStringLiteral("English");
        // Any language other than these two leaves the three link words empty, so the page-move
        // anchors are written with no text.
        if (language == QLatin1String("Japanese")) {
            previousWord = QStringLiteral("戻る");
            nextWord = QStringLiteral("次へ");
            topWord = QStringLiteral("先頭へ");
        } else if (language == QLatin1String("English")) {
            previousWord = QStringLiteral("Previous");
            nextWord = QStringLiteral("Next");
            topWord = QStringLiteral("Top");
        }
        separator = c.designText("PageMoveLink", "Separetor");
        marginLeft = c.design("DayList", "MarginLeft");
        haloScanOn = c.haloScanOn();
        haloScanUser = c.haloScanUser();
        // topLink is read only for divided months. Otherwise it stays empty, and WriteRaravPage
        // then treats it as not "TopPage".
        if (raravDivide != 0) topLink = c.frameText("Divide", "TopLink");
        // Day-named files are used only when raravDivide is 1 and RaravTerm is 1. In every other
        // case useFileName2Day stays 0, and pages are named by number.
        if (raravDivide == 1 && c.frame("Divide", "RaravTerm") == 1)
            useFileName2Day = c.frame("Divide", "UseFileName2Day");
    }
};

// Every "Name" in the template is replaced, which covers all four script calls. For an anchor A,
// the first link becomes HaloScan('A') and the last script becomes postCountTB('A'). The
// replacement is case-sensitive, so nothing else in the template matches.
QString commentLinks(const QString& anchor) {
    QString links = QStringLiteral(
        "<a href=\"javascript:HaloScan('Name');\" target=\"_self\"><script type=\"text/javascript\">"
        "postCount('Name');</script></a> | <a href=\"javascript:HaloScanTB('Name');\" target=\"_self\">"
        "<script type=\"text/javascript\">postCountTB('Name'); </script></a>");
    return links.replace(QLatin1String("Name"), anchor);
}

// Writes one entry as an H3 title followed by a DIV of contents. The genre label in brackets
// appears only when the genre setting is on and the entry has a genre. The icon appears only when
// the weather setting is on and the word is known.
void headingBlock(QString& out, const BodySettings& s, const MonthEntry& e, const QString& topLink) {
    const QString label = s.genre != 0 && !e.genre.isNull() ? QLatin1Char('[') + e.genre.toString() + QLatin1Char(']')
                                                            : QString();
    const QString icon = s.weather != 0 && !e.weather.isNull() ? weatherIcon(e.weather.toString()) : QString();
    const QString anchor = e.anchor();
    // Appended in place, each item in one reservation: an archive run makes
    // thousands of these, and every intermediate string was an allocation.
    out += QStringLiteral("<H3 ALIGN=") % s.dayTitleAlign % QStringLiteral(" STYLE=\"COLOR:") % s.titleFT %
           QStringLiteral(";BACKGROUND:") % s.titleBG % QStringLiteral("\">") % label % QStringLiteral("<A NAME=\"") %
           anchor % QStringLiteral("\"><SPAN STYLE=\"") % s.titleSpan % QStringLiteral("\">") % e.title.toString() %
           QStringLiteral("</SPAN>(") % e.day % QStringLiteral(")</A>");
    if (!icon.isEmpty()) out += QStringLiteral("<IMG SRC=\"./RaravParts/") % icon % QStringLiteral("\">");
    out += QStringLiteral("</H3>\r\n<DIV STYLE=\"COLOR:") % s.contentsFT % QStringLiteral(";BACKGROUND:") %
           s.contentsBG % QStringLiteral("\" align=") % s.dayContentsAlign %
           QStringLiteral(">\r\n<!--[Contents]--><br>\r\n") % e.contents.toString() % QStringLiteral("\r\n");
    // The extend part and its marker are written only when the entry has one. A null extend leaves
    // no marker.
    if (!e.extend.isNull()) out += QStringLiteral("<!--[extend]--><br>\r\n") % e.extend.toString();
    out += QLatin1String("\r\n");
    // The comment links go inside the contents DIV, after the blank line and before it closes.
    if (s.haloScanOn == 1) line(out, commentLinks(anchor));
    // The top link follows every entry, so each entry ends with a way back up.
    out += QStringLiteral("</DIV>\r\n") % topLink % QStringLiteral("\r\n");
}

// Writes one entry as a table. The title row holds the title, an optional genre cell, the day and
// an optional weather cell. The contents rows span that many columns.
void tableBlock(QString& out, const BodySettings& s, const MonthEntry& e, const QString& topLink) {
    // Counts the title and day cells. The genre and icon cells each add one, so the contents
    // cell's COLSPAN matches the row. For example, with a genre and a known weather word, this
    // gives 4.
    int columns = 2;
    QString genreCell, weatherCell;
    if (s.genre != 0 && !e.genre.isNull()) {
        genreCell = QStringLiteral("<TD ALIGN=RIGHT BGCOLOR=") % s.dayBG % QStringLiteral("><FONT COLOR=") % s.dayFT %
                    QStringLiteral("><NOBR>[") % e.genre.toString() % QStringLiteral("]</NOBR></FONT></TD>");
        ++columns;
    }
    const QString icon = s.weather != 0 && !e.weather.isNull() ? weatherIcon(e.weather.toString()) : QString();
    if (!icon.isEmpty()) {
        weatherCell = QStringLiteral("<TD width=16pt BGCOLOR=") % s.dayBG % QStringLiteral("><IMG SRC=\"./RaravParts/") %
                      icon % QStringLiteral("\"></TD>");
        ++columns;
    }
    line(out, QStringLiteral("<DIV ALIGN=") % s.dayContentsAlign % QStringLiteral(">"));
    line(out, QStringLiteral("<TABLE BORDER=") % QString::number(s.tableBorder) % QStringLiteral(" BGCOLOR=\"") %
                  s.tableBG % QStringLiteral("\" CELLSPACING=") % QString::number(s.cellspacing) %
                  QStringLiteral(" BORDERCOLOR=") % s.tBorderColor % QStringLiteral(" width=") %
                  QString::number(s.tableWidth) % QStringLiteral("%>"));
    line(out, QStringLiteral("<TR><TD ALIGN=") % s.dayTitleAlign % QStringLiteral(" BGCOLOR=") % s.titleBG %
                  QStringLiteral(" WIDTH=100%><A NAME=\"") % e.anchor() % QStringLiteral("\"><FONT COLOR=") %
                  s.titleFT % QStringLiteral("><SPAN STYLE=\"") % s.titleSpan % QStringLiteral("\">") %
                  e.title.toString() % QStringLiteral("</SPAN></A></FONT></TD>") % genreCell %
                  QStringLiteral("<TD ALIGN=RIGHT BGCOLOR=") % s.dayBG % QStringLiteral("><FONT COLOR=") % s.dayFT %
                  QStringLiteral(">") % e.day % QStringLiteral("</FONT></TD>") % weatherCell % QStringLiteral("</TR>"));
    line(out, QStringLiteral("<TR><TD COLSPAN=%1 BGCOLOR=").arg(columns) % s.contentsBG %
                  QStringLiteral("><FONT COLOR=") % s.contentsFT % QStringLiteral("><!--[Contents]--><br>") %
                  e.contents.toString());
    // The closing cell and row tags go at the end of the extend line when there is an extend part,
    // and on a line of their own when there is not.
    if (!e.extend.isNull())
        line(out, QStringLiteral("\r\n<!--[extend]--><br>") % e.extend.toString() % QStringLiteral("</FONT></TD></TR>"));
    else
        line(out, QStringLiteral("</FONT></TD></TR>"));
    if (s.haloScanOn == 1)
        line(out, QStringLiteral("<TR><TD ALIGN=CENTER COLSPAN=%1 BGCOLOR=").arg(columns) % s.contentsBG %
                      QStringLiteral(">") % commentLinks(e.anchor()) % QStringLiteral("</TD></TR>"));
    line(out, QStringLiteral("</TABLE></DIV>"));
    line(out, topLink % QStringLiteral("<BR>"));
}

// The first entry's day on the given page, "" when the page holds none.
QString firstDayOnPage(const MonthEntries& entries, const DayPageMap& map, int page) {
    // Entries are checked in list order and looked up by day of month, so the result is the first
    // listed entry whose day maps to that page.
    for (const MonthEntry& e : entries) {
        if (map[e.dayOfMonth()] == page) return e.day;
    }
    return QString();
}

// Links are relative to the current folder, through pageAddress.
QString pageLink(const QString& href, const QString& word) {
    return QStringLiteral("<A HREF=\"./") + pageAddress(href) + QStringLiteral("\">") + word + QStringLiteral("</A>");
}

void pageMoveBlock(QString& out, const BodySettings& s, const QString& baseName, int pageNumber, int raravDivide,
                   const DayPageMap& map, const MonthEntries& entries) {
    line(out, QStringLiteral("<div align=") + s.align + QStringLiteral(" style=margin-left:") +
                  QString::number(s.marginLeft) + QStringLiteral("pt>"));
    // Page 1 points back to the undivided base file. Page 0 and negative numbers get no previous
    // link.
    if (pageNumber == 1) {
        line(out, pageLink(baseName + QStringLiteral(".htm"), s.previousWord));
    } else if (pageNumber >= 2) {
        // With day-named files, the previous page's file is named after its first day. If that
        // page holds no entry, no previous link is written.
        if (s.useFileName2Day == 1) {
            const QString day = firstDayOnPage(entries, map, pageNumber - 1);
            if (!day.isEmpty()) line(out, pageLink(dayPageName(day), s.previousWord));
        } else {
            line(out, pageLink(dividedPageName(baseName, pageNumber - 1), s.previousWord));
        }
    }
    // The oldest day lies on the highest page. Without division the map's
    // page numbers mean nothing: no page beyond the top one is written.
    int lastPage = 0;
    // The first day from 1 to 31 that has a page gives the last page. For example, map[1] = 3 and
    // map[2] = 3 give a lastPage of 3.
    if (raravDivide != 0) {
        for (int d = 1; d <= 31; ++d) {
            if (map[d] != -1) {
                lastPage = map[d];
                break;
            }
        }
    }
    // The separator is written only when a previous link could precede it, which is never the case
    // on page 0.
    if (pageNumber != 0) line(out, s.separator);
    // On the last page, the next slot links to the base file with the top word. Undivided,
    // lastPage stays 0, so page 0 gets this link.
    if (pageNumber == lastPage) {
        line(out, pageLink(baseName + QStringLiteral(".htm"), s.topWord));
    } else if (s.useFileName2Day == 1) {
        const QString day = firstDayOnPage(entries, map, pageNumber + 1);
        if (!day.isEmpty()) line(out, pageLink(dayPageName(day), s.nextWord));
    } else {
        // Numbered files use the next page number. Unlike the day-named case, no check is made
        // that this page holds entries.
        line(out, pageLink(dividedPageName(baseName, pageNumber + 1), s.nextWord));
    }
    line(out, QStringLiteral("</DIV>"));
}

}  // namespace

// Returns the page text and the path it belongs at. The kind decides whether head and foot are
// written. pageNumber and map place entries on pages, and mode picks the plain or Log text blocks.
PageOut WriteRaravPage(const SiteContext& ctx, const QString& pagePath, int raravDivide, WriteKind kind,
                       int pageNumber, const DayPageMap& map, int mode, const MonthEntries& entries) {
    const BodySettings s(ctx, raravDivide);
    QString topLink;
    // There are three top links. A divided month with TopPage on page 1 or higher points to #TOP
    // in the base file. A divided month with any other setting points to #TOP on the same page.
    // Any other case, including page 0 with TopPage, points to #this_month.
    if (raravDivide != 0 && s.topLink == QLatin1String("TopPage") && pageNumber >= 1)
        topLink = QStringLiteral("<DIV ALIGN=\"RIGHT\"><A HREF=\"./") + pageAddress(PathParts::GetFileName(pagePath)) +
                  QStringLiteral("#TOP\">top of month</A></DIV>");
    else if (raravDivide != 0 && s.topLink != QLatin1String("TopPage"))
        topLink = QStringLiteral("<DIV ALIGN=\"RIGHT\"><A HREF=\"#TOP\">top</A></DIV>");
    else
        topLink = QStringLiteral("<DIV ALIGN=\"RIGHT\"><A HREF=\"#this_month\">top</A></DIV>");
    const QString baseName = fileBase(pagePath);

    PageOut page;
    page.path = pagePath;
    QString& out = page.text;
    // Only a new divided page gets a path of its own. Any other write keeps pagePath as given.
    if (kind == WriteKind::New && pageNumber >= 1) {
        if (s.useFileName2Day == 1) {
            const QString day = firstDayOnPage(entries, map, pageNumber);
            // A day-named page with no entry has no day to name its file after, so the write stops
            // with error 52 and nothing is returned.
            if (day.isEmpty())
                throw RuntimeError(52, QStringLiteral("ファイル名または番号が不正です。(%1)").arg(pageNumber));
            // The day-named file is placed in the same folder as pagePath.
            page.path = PathParts::GetFolderPath(pagePath) + QLatin1Char('/') + dayPageName(day);
        } else {
            page.path = dividedPageName(pathBase(pagePath), pageNumber);
        }
    }

    // Mode 1 selects the plain text blocks. Every other mode selects the _Log variants.
    const bool log = mode != 1;
    // Only a new file gets the HTML head and upper body text. Any other kind writes the entries
    // and page-move links alone.
    if (kind == WriteKind::New) {
        line(out, QStringLiteral("<HTML lang=\"ja\"><HEAD>"));
        line(out, QStringLiteral("<meta http-equiv=Content-Type content=\"text/html; charset=shift_jis\">"));
        line(out, QStringLiteral("<meta name=Generator content=\"Quillby\">"));
        line(out, QStringLiteral("<TITLE>") + ctx.designText("General", "HPTitle") + QStringLiteral("</TITLE>"));
        const QString styleSheet = ctx.designText("General", "StyleSheetURL");
        if (!styleSheet.isEmpty())
            line(out, PageHead::styleSheetLine(styleSheet));
        if (s.haloScanOn == 1) line(out, PageHead::commentScriptLine(s.haloScanUser));
        line(out, ctx.textBlock("General", log ? "HeadTag_Div_Log" : "HeadTag_Div"));
        line(out, QStringLiteral("</HEAD>"));
        line(out, PageHead::bodyTag(ctx));
        line(out, ctx.textBlock("Body", log ? "UpText_Div_Log" : "UpText_Div"));
    }

    // An HTMLType other than 0 or 1 writes no entries and no anchors.
    if (s.htmlType == 0 || s.htmlType == 1) {
        for (const MonthEntry& e : entries) {
            // The name anchor is written before the page check, so every entry's anchor appears on
            // every page, including entries that are shown elsewhere.
            line(out, QStringLiteral("<A Name=\"") + e.day + QStringLiteral("\"></A>"));
            // Undivided, no entry is skipped. Divided, only the entries whose day maps to this
            // page get a block.
            if (raravDivide != 0 && map[e.dayOfMonth()] != pageNumber) continue;
            if (s.htmlType == 0) headingBlock(out, s, e, topLink);
            else tableBlock(out, s, e, topLink);
        }
    }
    if (s.pageMoveOn == 1) pageMoveBlock(out, s, baseName, pageNumber, raravDivide, map, entries);

    // The lower text and closing tags match the head written above, so they are also written only
    // for a new file.
    if (kind == WriteKind::New) {
        line(out, ctx.textBlock("Body", log ? "DownText_Div_Log" : "DownText_Div"));
        line(out, QStringLiteral("</BODY></HTML>"));
    }
    return page;
}

}  // namespace HTML3
