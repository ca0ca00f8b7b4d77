/*
 * Sets up the month page tests: MonthPage installs the plain design kDesign and the up, down and
 * head blocks it names, month() stores entries, make() builds a page for 2005/03 under the site
 * folder, and upload() reads back the upload list. DividedMonth keeps the design but stores one
 * entry on each of six days, and moveBlock() cuts the page-move links out of a written page.
 */
#pragma once
// The month page tests' design and fixtures: a month of entries under a
// plain design, and the same with an entry on each of six days.
#include "site/month_page.h"
#include "platform/runtime_error.h"
#include "tests/site/site_fixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// HeadTag, UpText and DownText name the head, up and down blocks that SetUp writes under
// data/Customize.
inline constexpr char kDesign[] = R"(
[General]
HPTitle=日記
TitleAlign=center
StyleSheetURL=./style.css
HeadTag=head
UseLog=0
LogType=Normal
LogAlign=Left
DayTitleAlign=left
Genre=1
Weather=1
QuillbyLinkOn=1
QuillbyLinkText=
[Body]
UpText=up
DownText=down
TextColor=#333333
BackColor=#FFFFFF
BackImage=
LinkColor=#336699
ALinkColor=#FF6600
VLinkColor=#663399
[DayList]
Use=1
AddTitle=1
MarginLeft=10
Type=List
[Calender]
Use=0
[Contents]
HTMLType=0
TitleFTColor=#FFFFFF
TitleBGColor=#336699
TitleSpanTag=font-weight:bold
ContentsFTColor=#333333
ContentsBGColor=#FFFFFF
DayContentsAlign=left
[PageMoveLink]
PageMoveOn=1
Align=
Language=English
Separetor=|
)";

class MonthPage : public SiteFixture {
protected:
    void SetUp() override {
        SiteFixture::SetUp();
        design(QString::fromUtf8(kDesign));
        tmp.writeText(QStringLiteral("data/Customize/up.htm"), QStringLiteral("<p>上</p>"));
        tmp.writeText(QStringLiteral("data/Customize/down.htm"), QStringLiteral("<p>下</p>"));
        tmp.writeText(QStringLiteral("data/Customize/head.htm"), QStringLiteral("<meta name=x content=y>"));
    }
    // Entries on the 30th (two), 28th, 20th (private only), 15th, 3rd, 1st.
    void month() {
        entry("2005/03/30", 1, "朝");
        entry("2005/03/30", 2, "夜", "雨", nullptr, 0, "二つ目", "続き");
        entry("2005/03/28", 1, "晴れ", "-", "");
        // The trailing 1 marks this entry private, so pages show it only when make() is given
        // priv.
        entry("2005/03/20", 1, "秘密", "晴", "日記", 1);
        entry("2005/03/15", 1, "十五日");
        entry("2005/03/03", 1, "三日");
        entry("2005/03/01", 1, "一日");
        // Dated April, so a page made for 2005/03 never shows it.
        entry("2005/04/01", 1, "翌月");
    }
    void make(const QString& name, int mode = 1, bool upload = true, bool priv = false,
              const HTML0::FeedWriter& feeds = nullptr) {
        HTML0::MakeMonthPage(ctx, site + name, QStringLiteral("2005/03"), mode, upload, priv, feeds);
    }
    QStringList upload(const char* list = "upload.tmp") {
        QStringList lines = linesOf(ctx.userPath + QLatin1String(list));
        // Swaps the temporary folder for "T/" so expected lines such as "T/site,index.htm" hold
        // whatever folder a run gets.
        for (QString& l : lines) l.replace(tmp.path(), QStringLiteral("T/"));
        return lines;
    }
};

class DividedMonth : public MonthPage {
protected:
    void SetUp() override {
        MonthPage::SetUp();
        // Six days with one entry each; month() is not called here, so these are the only entries.
        for (const char* day : {"2005/03/30", "2005/03/28", "2005/03/20", "2005/03/15", "2005/03/03", "2005/03/01"})
            entry(day, 1, "題");
    }
    QStringList moveBlock(const QString& page) {
        // Keeps both marker lines, from the block's opening div through its closing </DIV>.
        return slice(linesOf(site + page), QStringLiteral("<div align=Left style=margin-left:10pt>"),
                     QStringLiteral("</DIV>"));
    }
};
