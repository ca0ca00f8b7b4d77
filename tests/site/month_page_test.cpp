#include "tests/site/month_page_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

// Division off: every entry on the top page, private ones left out, and the
// page-move block holds only the top link although a stored term of 3 would
// map the older days to a page that is never written.
TEST_F(MonthPage, WholePageWithDivisionOff) {
    frame(QStringLiteral("[Divide]\nRaravDivide=0\nRaravTerm=3\n"));
    month();
    make(QStringLiteral("index.htm"));
    EXPECT_EQ(linesOf(site + QStringLiteral("index.htm")),
              L({
                 "<HTML lang=\"ja\">",
                 "<HEAD>",
                 "<meta http-equiv=Content-Type content=\"text/html; charset=shift_jis\">",
                 "<meta name=Generator content=\"Quillby v1.7.1\">",
                 "<TITLE>日記</TITLE>",
                 "<Link Rel=stylesheet type=\"Text/css\" href=./style.css>",
                 "<meta name=x content=y>",
                 "</HEAD>",
                 "<BODY TEXT='#333333' BGCOLOR='#FFFFFF' background='' link='#336699' alink='#FF6600' vlink='#663399'>",
                 "<!-- 上追加テキスト(ここから) by Quillby -->",
                 "<p>上</p>",
                 "<!-- 上追加テキスト(ここまで) by Quillby  -->",
                 "<a name=this_month></a><H3 align=center><a name=TOP>2005年3月分</a></H3>",
                 "",
                 "<div style=margin-left:10pt>",
                 "<a href=\"#2005/03/30_2\">2005/03/30</a>　夜<br>",
                 "<a href=\"#2005/03/30_1\">2005/03/30</a>　[日記]　朝<br>",
                 "<a href=\"#2005/03/28_1\">2005/03/28</a>　[]　晴れ<br>",  // an empty genre keeps its label
                 "<a href=\"#2005/03/15_1\">2005/03/15</a>　[日記]　十五日<br>",
                 "<a href=\"#2005/03/03_1\">2005/03/03</a>　[日記]　三日<br>",
                 "<a href=\"#2005/03/01_1\">2005/03/01</a>　[日記]　一日<br>",
                 "</div>",
                 "",
                 "<HR>",
                 "",
                 "<A Name=\"2005/03/30\"></A>",
                 "<H3 ALIGN=left STYLE=\"COLOR:#FFFFFF;BACKGROUND:#336699\"><A NAME=\"2005/03/30_2\"><SPAN STYLE=\"font-weight:bold\">夜</SPAN>(2005/03/30)</A><IMG SRC=\"./RaravParts/Rainy.gif\"></H3>",
                 "<DIV STYLE=\"COLOR:#333333;BACKGROUND:#FFFFFF\" align=left>",
                 "<!--[Contents]--><br>",
                 "二つ目",
                 "<!--[extend]--><br>",
                 "続き",
                 "</DIV>",
                 "<DIV ALIGN=\"RIGHT\"><A HREF=\"#this_month\">top</A></DIV>",
                 "<A Name=\"2005/03/30\"></A>",
                 "<H3 ALIGN=left STYLE=\"COLOR:#FFFFFF;BACKGROUND:#336699\">[日記]<A NAME=\"2005/03/30_1\"><SPAN STYLE=\"font-weight:bold\">朝</SPAN>(2005/03/30)</A><IMG SRC=\"./RaravParts/Shinny.gif\"></H3>",
                 "<DIV STYLE=\"COLOR:#333333;BACKGROUND:#FFFFFF\" align=left>",
                 "<!--[Contents]--><br>",
                 "本文",
                 "",
                 "</DIV>",
                 "<DIV ALIGN=\"RIGHT\"><A HREF=\"#this_month\">top</A></DIV>",
                 "<A Name=\"2005/03/28\"></A>",
                 "<H3 ALIGN=left STYLE=\"COLOR:#FFFFFF;BACKGROUND:#336699\">[]<A NAME=\"2005/03/28_1\"><SPAN STYLE=\"font-weight:bold\">晴れ</SPAN>(2005/03/28)</A></H3>",
                 "<DIV STYLE=\"COLOR:#333333;BACKGROUND:#FFFFFF\" align=left>",
                 "<!--[Contents]--><br>",
                 "本文",
                 "",
                 "</DIV>",
                 "<DIV ALIGN=\"RIGHT\"><A HREF=\"#this_month\">top</A></DIV>",
                 "<A Name=\"2005/03/15\"></A>",
                 "<H3 ALIGN=left STYLE=\"COLOR:#FFFFFF;BACKGROUND:#336699\">[日記]<A NAME=\"2005/03/15_1\"><SPAN STYLE=\"font-weight:bold\">十五日</SPAN>(2005/03/15)</A><IMG SRC=\"./RaravParts/Shinny.gif\"></H3>",
                 "<DIV STYLE=\"COLOR:#333333;BACKGROUND:#FFFFFF\" align=left>",
                 "<!--[Contents]--><br>",
                 "本文",
                 "",
                 "</DIV>",
                 "<DIV ALIGN=\"RIGHT\"><A HREF=\"#this_month\">top</A></DIV>",
                 "<A Name=\"2005/03/03\"></A>",
                 "<H3 ALIGN=left STYLE=\"COLOR:#FFFFFF;BACKGROUND:#336699\">[日記]<A NAME=\"2005/03/03_1\"><SPAN STYLE=\"font-weight:bold\">三日</SPAN>(2005/03/03)</A><IMG SRC=\"./RaravParts/Shinny.gif\"></H3>",
                 "<DIV STYLE=\"COLOR:#333333;BACKGROUND:#FFFFFF\" align=left>",
                 "<!--[Contents]--><br>",
                 "本文",
                 "",
                 "</DIV>",
                 "<DIV ALIGN=\"RIGHT\"><A HREF=\"#this_month\">top</A></DIV>",
                 "<A Name=\"2005/03/01\"></A>",
                 "<H3 ALIGN=left STYLE=\"COLOR:#FFFFFF;BACKGROUND:#336699\">[日記]<A NAME=\"2005/03/01_1\"><SPAN STYLE=\"font-weight:bold\">一日</SPAN>(2005/03/01)</A><IMG SRC=\"./RaravParts/Shinny.gif\"></H3>",
                 "<DIV STYLE=\"COLOR:#333333;BACKGROUND:#FFFFFF\" align=left>",
                 "<!--[Contents]--><br>",
                 "本文",
                 "",
                 "</DIV>",
                 "<DIV ALIGN=\"RIGHT\"><A HREF=\"#this_month\">top</A></DIV>",
                 "<div align=Left style=margin-left:10pt>",
                 "<A HREF=\"./index.htm\">Top</A>",
                 "</DIV>",
                 "<!-- 下追加テキスト(ここから) By Quillby -->",
                 "<p>下</p>",
                 "<!-- 下追加テキスト(ここまで) By Quillby -->",
                 "<p>このサイトは<a href=\"https://quillby.example.jp/\" target=_blank>Quillby</a>を使用しています。</p>",
                 "</BODY>",
                 "</HTML>",
              }));
    EXPECT_EQ(upload(), L({"T/site,index.htm"}));
    EXPECT_FALSE(Files::exists(site + QStringLiteral("index_01.htm")));
}

TEST_F(MonthPage, PreviewKeepsPrivateEntriesAndTheUploadList) {
    month();
    tmp.writeText(QStringLiteral("user/upload.tmp"), QStringLiteral("old,list.htm"));
    make(QStringLiteral("tmp.htm"), 1, false, true);
    const QStringList page = linesOf(site + QStringLiteral("tmp.htm"));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"#2005/03/20_1\">2005/03/20</a>　[日記]　秘密<br>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<A Name=\"2005/03/20\"></A>")));
    EXPECT_EQ(upload(), L({"old,list.htm"}));
}

TEST_F(MonthPage, EmptyMonthWithFramesAndFeeds) {
    frame(QStringLiteral("[Frame]\nFrameOn=1\nBorder=1\nScrolling=0\nResize=1\nCalenderFrameSize=160\n"
                         "[Divide]\nRaravDivide=1\nRaravTerm=3\nRaravOnTop=1\n"));
    Files::writeText(ctx.rssIni, QStringLiteral("[GENERAL]\nRSSOn=1\n"));
    entry("2005/04/01", 1, "翌月");
    QString feedPage;
    make(QStringLiteral("index.htm"), 1, true, false, [&](const QString&, const QString& page) {
        feedPage = page;
        return MonthFeeds{true, QStringLiteral("http://example.jp/diary/index"), {}, {}, {}};
    });
    EXPECT_EQ(feedPage, site + QStringLiteral("index.htm"));
    EXPECT_EQ(linesOf(site + QStringLiteral("index.htm")),
              L({"<HTML lang=\"ja\">", "<HEAD>", "<TITLE>日記</TITLE>",
                 "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"RSS0.91\" href=\"http://example.jp/diary/index_RSS091.xml\" />",
                 "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"RSS1.0\" href=\"http://example.jp/diary/index_RSS100.xml\" />",
                 "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"RSS2.0\" href=\"http://example.jp/diary/index_RSS200.xml\" />",
                 "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"Atom0.3\" href=\"http://example.jp/diary/index_ATOM.xml\" />",
                 "<FRAMESET COLS=160,* FRAMEBORDER=\"YES\">",
                 "<FRAME SRC=\"./index_C.htm\" Name=\"CALENDER\" Scrolling=\"NO\" RESIZE>",
                 "<FRAME SRC=\"./index_D.htm\" Name=\"RARAV\">", "</HEAD></HTML>"}));
    const QStringList body = linesOf(site + QStringLiteral("index_D.htm"));
    EXPECT_EQ(slice(body, QStringLiteral("<div style=margin-left:10pt>"), QStringLiteral("<HR>")),
              L({"<div style=margin-left:10pt>", "-今月はまだ日記はありません-", "</div>", "", "<HR>"}));
    EXPECT_TRUE(body.contains(QStringLiteral(
        "<p align=center><a href=\"http://example.jp/diary/index_RSS091.xml\">RSS0.91</a> | <a href=\"http://example.jp/"
        "diary/index_RSS100.xml\">RSS1.0</a> | <a href=\"http://example.jp/diary/index_RSS200.xml\">RSS2.0</a> | <a "
        "href=\"http://example.jp/diary/index_ATOM.xml\">ATOM</a></p>")));
    const QStringList calendar = linesOf(site + QStringLiteral("index_C.htm"));
    EXPECT_EQ(calendar.mid(0, 9), L({"<HTML lang=\"ja\">", "<HEAD>",
                                     "<meta http-equiv=Content-Type content=\"text/html; charset=shift_jis\">",
                                     "<TITLE>日記-CalenderFrame-</TITLE>", "", "</HEAD>",
                                     "<BODY TEXT=\"\" BGColor=\"\" background=\"\">", "",
                                     "<div align=center>2005年3月</div>"}));
    EXPECT_EQ(calendar.mid(calendar.size() - 3), L({"", "</BODY>", "</HTML>"}));
    EXPECT_EQ(upload(), L({"T/site,index_RSS091.xml", "T/site,index_RSS100.xml", "T/site,index_RSS200.xml",
                           "T/site,index_ATOM.xml", "T/site,index.htm", "T/site,index_D.htm", "T/site,index_C.htm"}));
}


// A page half-written by a killed run is removed by the next past-log page
// in its folder, also when the folder was made again since; other files
// stay.
TEST_F(MonthPage, PastLogPageRemovesHalfWrittenPagesBesideIt) {
    month();
    for (const char* name : {"200503.htm", "200504.htm"}) {
        tmp.write(QStringLiteral("site/200502.htm.~rarav~0k3x9q1"), "half a page");
        tmp.write(QStringLiteral("site/notes.txt.~1"), "the user's");
        make(QString::fromLatin1(name), 2);
        EXPECT_FALSE(Files::exists(site + QStringLiteral("200502.htm.~rarav~0k3x9q1"))) << name;
        EXPECT_TRUE(Files::exists(site + QStringLiteral("notes.txt.~1"))) << name;
        ASSERT_TRUE(QDir(site).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(site));
    }
}

// A page or feed that is a symbolic link into another folder is written
// beside its target: what a killed run left there is removed by the next
// page of the link's folder, current month or past log. A temporary file of
// a name no link leads to stays, as do the targets.
TEST_F(MonthPage, HalfWrittenPagesBesideALinkedTargetAreRemoved) {
    month();
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        const QString elsewhere = tmp.file(QStringLiteral("elsewhere 〜¥−🍣 %1/").arg(mode));
        QDir().mkpath(elsewhere);
        tmp.write(QStringLiteral("elsewhere 〜¥−🍣 %1/page.htm").arg(mode), "old page");
        ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("page.htm"), site + QStringLiteral("linked_%1.htm").arg(mode)));
        ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("feed.xml"), site + QStringLiteral("index_RSS091.xml")));
        const QStringList left = {QStringLiteral("page.htm.~rarav~0k3x9q1"), QStringLiteral("feed.xml.~rarav~00000z1")};
        for (const QString& name : left) tmp.write(QStringLiteral("elsewhere 〜¥−🍣 %1/").arg(mode) + name, "half");
        tmp.write(QStringLiteral("elsewhere 〜¥−🍣 %1/notes.htm.~1").arg(mode), "the user's");
        make(QStringLiteral("index.htm"), mode);
        QStringList stayed = QDir(elsewhere).entryList(QDir::Files);
        stayed.sort();
        EXPECT_EQ(stayed, QStringList({QStringLiteral("notes.htm.~1"), QStringLiteral("page.htm")}));
        ASSERT_TRUE(QFile::remove(site + QStringLiteral("index_RSS091.xml")));
    }
}

// A failed generation never leaves an upload list naming pages it did not
// write.
TEST_F(MonthPage, FailureRemovesTheOldUploadList) {
    month();
    tmp.writeText(QStringLiteral("user/upload.tmp"), QStringLiteral("old,list.htm"));
    EXPECT_THROW(HTML0::MakeMonthPage(ctx, tmp.file(QStringLiteral("missing/index.htm")), QStringLiteral("2005/03"), 1,
                                      true, false, nullptr),
                 RuntimeError);
    EXPECT_FALSE(Files::exists(ctx.userPath + QStringLiteral("upload.tmp")));
}

// The feeds are written beside the making of the page, yet come first: a feed
// that fails is the error reported, even when the page failed as well, and
// leaves every page and the upload list as they were.
TEST_F(MonthPage, AFeedThatFailsLeavesThePagesAsTheyWere) {
    Files::writeText(ctx.rssIni, QStringLiteral("[GENERAL]\nRSSOn=1\n"));
    month();
    const QString page = site + QStringLiteral("index.htm");
    for (const bool pageFailsToo : {false, true}) {
        SCOPED_TRACE(pageFailsToo);
        tmp.writeText(QStringLiteral("site/index.htm"), QStringLiteral("old page"));
        tmp.writeText(QStringLiteral("user/upload.tmp"), QStringLiteral("old,list.htm"));
        SiteContext broken = ctx;
        if (pageFailsToo) broken.databasePath = tmp.file(QStringLiteral("user/none.mdb"));
        const HTML0::FeedWriter failing = [](const QString&, const QString&) {
            return MonthFeeds{true, QStringLiteral("http://example.jp/diary/index"),
                              [](const QString&, const MonthFeeds::PageRead&) -> QStringList {
                                  throw RuntimeError(ErrorNumber::PermissionDenied,
                                                     QStringLiteral("書き込みできません。(〜¥−🍣/index_ATOM.xml)"));
                              },
                              {}, {}};
        };
        bool askedMeanwhile = false;
        try {
            HTML0::MakeMonthPage(broken, page, QStringLiteral("2005/03"), 1, true, false, failing,
                                 [&] { askedMeanwhile = true; });
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, ErrorNumber::PermissionDenied);
            EXPECT_EQ(e.description, QStringLiteral("書き込みできません。(〜¥−🍣/index_ATOM.xml)"));
        }
        EXPECT_EQ(askedMeanwhile, !pageFailsToo);
        EXPECT_EQ(tmp.read(QStringLiteral("site/index.htm")), QByteArray("old page"));
        // The page made while the feeds were on their way is not left beside it.
        EXPECT_EQ(QDir(site).entryList(QDir::Files), QStringList{QStringLiteral("index.htm")});
        EXPECT_FALSE(Files::exists(ctx.userPath + QStringLiteral("upload.tmp")));
    }
}

// A page is written only once the feeds are: one that takes its time finds
// no page of the month written when it ends, nor had the caller's work done
// meanwhile written any.
TEST_F(MonthPage, PagesWaitForTheFeeds) {
    Files::writeText(ctx.rssIni, QStringLiteral("[GENERAL]\nRSSOn=1\n"));
    frame(QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=3\nRaravOnTop=1\n"));
    month();
    const QStringList pages = {site + QStringLiteral("200503.htm"), site + QStringLiteral("200503_01.htm")};
    std::atomic<int> pagesSeenByFeeds = -1;
    int pagesSeenMeanwhile = -1;
    const auto written = [&] { return int(std::count_if(pages.begin(), pages.end(), Files::exists)); };
    make(QStringLiteral("200503.htm"), 1, true, false, [&](const QString&, const QString&) {
        return MonthFeeds{true, QStringLiteral("http://example.jp/diary/200503"), [&](const QString&, const MonthFeeds::PageRead&) {
                              std::this_thread::sleep_for(std::chrono::milliseconds(30));
                              pagesSeenByFeeds = written();
                              return QStringList();
                          },
                          {}, {}};
    });
    EXPECT_EQ(pagesSeenByFeeds, 0);
    EXPECT_EQ(written(), 2);
    for (const QString& p : pages) ASSERT_TRUE(QFile::remove(p));
    HTML0::MakeMonthPage(ctx, site + QStringLiteral("200503.htm"), QStringLiteral("2005/03"), 1, true, false,
                         HTML0::FeedWriter(), [&] { pagesSeenMeanwhile = written(); });
    EXPECT_EQ(pagesSeenMeanwhile, 0);
    EXPECT_EQ(written(), 2);
}

// A set handed on by someone else names its blocks: a name that leaves the
// set folder reads nothing there, so no file elsewhere reaches a page that
// is then uploaded; a name of the folder's own, whatever its characters and
// the letter case of its ".htm" (the window lists and edits it so), is read.
TEST_F(MonthPage, ABlockNameThatLeavesTheSetFolderReadsNothing) {
    tmp.writeText(QStringLiteral("secret.htm"), QStringLiteral("secret-outside"));
    tmp.writeText(QStringLiteral("data/notes.htm"), QStringLiteral("notes-of-data"));
    tmp.writeText(QStringLiteral("data/Customize/sub/inner.htm"), QStringLiteral("inner-of-sub"));
    tmp.writeText(QStringLiteral("data/Customize/〜¥−🍣.htm"), QStringLiteral("own-block"));
    tmp.writeText(QStringLiteral("data/Customize/Capital.HTM"), QStringLiteral("capital-block"));
    struct Case {
        const char* name;
        const char* text;  // what the block reads as
    };
    for (const Case& c : {Case{"../../secret", ""}, Case{"../notes", ""}, Case{"sub/inner", ""},
                          Case{"sub/../../notes", ""}, Case{"〜¥−🍣", "own-block"}, Case{"head", "<meta name=x content=y>"},
                          Case{"Capital", "capital-block"}}) {
        ASSERT_TRUE(Files::writeText(ctx.custIni, QStringLiteral("[General]\nHeadTag=%1\n").arg(QString::fromUtf8(c.name))));
        EXPECT_EQ(ctx.textBlock("General", "HeadTag"), QString::fromUtf8(c.text)) << c.name;
    }
    design(QString::fromUtf8(kDesign).replace(QStringLiteral("HeadTag=head"), QStringLiteral("HeadTag=../../secret"))
               .replace(QStringLiteral("UpText=up"), QStringLiteral("UpText=../notes")));
    month();
    make(QStringLiteral("rarav.htm"));
    const QString page = linesOf(site + QStringLiteral("rarav.htm")).join(QLatin1Char('\n'));
    EXPECT_FALSE(page.contains(QStringLiteral("secret-outside")));
    EXPECT_FALSE(page.contains(QStringLiteral("notes-of-data")));
    EXPECT_TRUE(page.contains(QStringLiteral("<p>下</p>")));
}

// A month's entries are read in the order of the days they are shown on, as
// a person reads the days: a day another client stored in another form
// ("2005/03/4", "2005/03/+9") sorts as text above the 31st or below the 1st,
// and came there on the page, in its day list, on the divided pages and the
// day files, while its date and anchor were right. Days of one date keep
// together; the calendar links each day all the same, the usual form where a
// day has it.
TEST_F(MonthPage, EntriesOfDaysInAnotherFormAreInTheOrderOfTheirDates) {
    design(QString::fromUtf8(kDesign).replace(QStringLiteral("[Calender]\nUse=0"), QStringLiteral("[Calender]\nUse=1")));
    for (const auto& [day, number] : std::vector<std::pair<const char*, int>>{
             {"2005/03/01", 1}, {"2005/03/4", 1}, {"2005/03/31", 1}, {"2005/03/+9", 1}, {"2005/03/04", 2},
             {"2005/03/10", 1}, {"2005/03/31", 3}})
        entry(day, number, day);
    const QStringList anchors{"2005/03/31_3", "2005/03/31_1", "2005/03/10_1", "2005/03/+9_1",
                              "2005/03/4_1",  "2005/03/04_2", "2005/03/01_1"};
    static const QRegularExpression named(QStringLiteral("<A NAME=\"([^\"]+)\">")),
        listed(QStringLiteral("<a href=\"[^\"#]*#([^\"]+)\">2005")),
        calendar(QStringLiteral("<a href=\\./[^ #]*(?:#([^ ]+))? target=\"_self\">(\\d+)</a>"));
    const auto captured = [](const QRegularExpression& re, const QString& text, int group = 1) {
        QStringList found;
        for (auto m = re.globalMatch(text); m.hasNext();) found << m.next().captured(group);
        return found;
    };
    for (const char* divide : {"RaravDivide=0", "RaravDivide=1\nRaravTerm=1\nRaravOnTop=1\nUseFileName2Day=1",
                               "RaravDivide=1\nRaravTerm=2\nRaravOnTop=0"}) {
        SCOPED_TRACE(divide);
        QDir(site).removeRecursively();
        Files::makeFolder(site);
        frame(QStringLiteral("[Divide]\n") + QString::fromLatin1(divide) + QStringLiteral("\n"));
        make(QStringLiteral("200503.htm"));
        QStringList found;
        for (const QString& l : upload())
            found << captured(named, linesOf(site + l.section(QLatin1Char(','), 1)).join(QLatin1Char('\n')));
        EXPECT_EQ(found, anchors);
        const QString top = linesOf(site + QStringLiteral("200503.htm")).join(QLatin1Char('\n'));
        EXPECT_EQ(captured(listed, top), anchors);
        EXPECT_EQ(captured(calendar, top, 2), QStringList({"1", "4", "9", "10", "31"}));
        if (QByteArray(divide) == "RaravDivide=0") {
            EXPECT_EQ(captured(calendar, top),
                      QStringList({"2005/03/01", "2005/03/04", "2005/03/+9", "2005/03/10", "2005/03/31"}));
        }
    }
}

// A block of text and the drop-down script, kept from one page to the next
// while their files stay as they were, are read again once either changes:
// here each is rewritten in place between two past-log pages with the same
// size and its modification time put back to the nanosecond, long after it
// was written (a page made at once would keep nothing), then removed.
TEST_F(MonthPage, ABlockChangedBetweenTwoPagesShowsOnTheNext) {
    month();
    design(QString::fromUtf8(kDesign)
               .replace(QStringLiteral("LogType=Normal"), QStringLiteral("LogType=JavaScript"))
               .replace(QStringLiteral("UpText=up"), QStringLiteral("UpText=up\nUpText_Log=uplog")));
    const QString block = ctx.dataPath + QStringLiteral("Customize/uplog.htm");
    const QString script = ctx.myPath + QStringLiteral("JS_Log.txt");
    const auto rewrite = [](const QString& path, const QByteArray& bytes) {
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
        ASSERT_EQ(after.st_ino, before.st_ino);
        ASSERT_EQ(after.st_size, before.st_size);
    };
    tmp.write(QStringLiteral("data/Customize/uplog.htm"), "<p>first</p>");
    tmp.write(QStringLiteral("prog/JS_Log.txt"), "<script>one</script>");
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    const QString page = site + QStringLiteral("200503.htm");
    const auto shows = [&](const char* text) { return linesOf(page).contains(QString::fromUtf8(text)); };
    make(QStringLiteral("200503.htm"), 2);
    EXPECT_TRUE(shows("<p>first</p>"));
    EXPECT_TRUE(shows("<script>one</script>"));
    make(QStringLiteral("200503.htm"), 2);
    EXPECT_TRUE(shows("<p>first</p>"));
    rewrite(block, "<p>again</p>");
    rewrite(script, "<script>two</script>");
    make(QStringLiteral("200503.htm"), 2);
    EXPECT_TRUE(shows("<p>again</p>"));
    EXPECT_TRUE(shows("<script>two</script>"));
    ASSERT_TRUE(QFile::remove(block));
    make(QStringLiteral("200503.htm"), 2);
    EXPECT_FALSE(shows("<p>again</p>"));
    EXPECT_TRUE(shows("<script>two</script>"));
}

