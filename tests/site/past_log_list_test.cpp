#include "site/past_log_list.h"
#include "tests/site/site_fixture.h"

class PastLogList : public SiteFixture {};

TEST_F(PastLogList, LinksAndDropDownNewestFirst) {
    sql(QStringLiteral("INSERT INTO LogDB VALUES ('2005/01', '200501.htm');"
                       "INSERT INTO LogDB VALUES ('2005/03', '200503.htm');"
                       "INSERT INTO LogDB VALUES ('2004/12', '200412.htm');"));
    design(QStringLiteral("[General]\nLogType=Normal\nLogAlign=Left\n[DayList]\nMarginLeft=5\n"));
    EXPECT_EQ(linesOfText(HTML2::WriteLogList(ctx)),
              L({"<HR>", "<P Align=Left>", "<div style=margin-left:5pt>", "<A HREF=\"#this_month\">今月分</A><BR>",
                 "<A HREF=\"./RaravLog/200503.htm\">2005/03月分</A><BR>",
                 "<A HREF=\"./RaravLog/200501.htm\">2005/01月分</A><BR>",
                 "<A HREF=\"./RaravLog/200412.htm\">2004/12月分</A><BR>", "</DIV>", "</P>"}));
    design(QStringLiteral("[General]\nLogType=JavaScript\nLogAlign=Center\n"));
    frame(QStringLiteral("[Frame]\nFrameOn=1\n"));
    EXPECT_EQ(linesOfText(HTML2::WriteLogList(ctx)),
              L({"<HR>", "<P Align=Center>", "<FORM name=\"selectionform\">過去ログ　<SELECT NAME=\"logselect\">",
                 "<OPTION VALUE=\"200503.htm\">2005/03", "<OPTION VALUE=\"200501.htm\">2005/01",
                 "<OPTION VALUE=\"200412.htm\">2004/12", "</SELECT>",
                 "<INPUT type=button value=\"ＯＫ\" onclick=\"{parent.RARAV.location.href='./RaravLog/' + "
                 "GetSelectionText(this.form,logselect) }\"></FORM>",
                 "</P>"}));
}

TEST_F(PastLogList, EmptyOrUnknownType) {
    design(QStringLiteral("[General]\nLogType=Normal\nLogAlign=Right\n"));
    frame(QStringLiteral("[Frame]\nFrameOn=1\n"));
    EXPECT_EQ(linesOfText(HTML2::WriteLogList(ctx)),
              L({"<HR>", "<P Align=Right>", "<A HREF=\"#this_month\">今月分</A><BR>", "</P>"}));
    design(QStringLiteral("[General]\nLogType=normal\nLogAlign=Left\n"));
    EXPECT_EQ(linesOfText(HTML2::WriteLogList(ctx)),
              L({"<HR>", "<P Align=Left>", "<div style=margin-left:0pt>", "</DIV>", "</P>"}));
}

// Rows another program wrote (the sqlite3 shell, an earlier build that took
// any name) reach the page as text: no name or month adds markup of its own.
TEST_F(PastLogList, RowsWrittenElsewhereStayText) {
    sql(QStringLiteral("INSERT INTO LogDB VALUES ('2005/01\"><script>x</script>', 'x\" onmouseover=\"alert(1).htm');"
                       "INSERT INTO LogDB VALUES ('2005/02', '<b>&amp;''.htm');"
                       "INSERT INTO LogDB VALUES (NULL, NULL);"));
    const struct {
        const char* type;
        QStringList expected;
    } cases[] = {
        {"Normal",
         {"<A HREF=\"./RaravLog/&lt;b&gt;&amp;amp;'.htm\">2005/02月分</A><BR>",
          "<A HREF=\"./RaravLog/x&quot; onmouseover=&quot;alert(1).htm\">2005/01&quot;&gt;&lt;script&gt;x&lt;/script&gt;"
          "月分</A><BR>",
          "<A HREF=\"./RaravLog/\">月分</A><BR>"}},
        {"JavaScript",
         {"<OPTION VALUE=\"&lt;b&gt;&amp;amp;'.htm\">2005/02",
          "<OPTION VALUE=\"x&quot; onmouseover=&quot;alert(1).htm\">2005/01&quot;&gt;&lt;script&gt;x&lt;/script&gt;",
          "<OPTION VALUE=\"\">"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        design(QStringLiteral("[General]\nLogType=%1\nLogAlign=Center\n").arg(QLatin1String(c.type)));
        const QStringList lines = linesOfText(HTML2::WriteLogList(ctx));
        for (const QString& expected : c.expected) EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
        for (const QString& l : lines) EXPECT_FALSE(l.contains(QStringLiteral("<script"))) << l.toStdString();
    }
}

// A log page whose name holds "#", "%" or "?" is linked as itself: the link
// to "log#4.htm" led to "log".
TEST_F(PastLogList, NamesWithAddressCharactersAreLinkedWhole) {
    sql(QStringLiteral("INSERT INTO LogDB VALUES ('2005/04', 'log#4 100%.htm');"
                       "INSERT INTO LogDB VALUES ('2005/05', 'a?b&c.htm');"));
    design(QStringLiteral("[General]\nLogType=Normal\nLogAlign=Right\n"));
    EXPECT_EQ(linesOfText(HTML2::WriteLogList(ctx)),
              L({"<HR>", "<P Align=Right>", "<A HREF=\"#this_month\">今月分</A><BR>",
                 "<A HREF=\"./RaravLog/a%3Fb&amp;c.htm\">2005/05月分</A><BR>",
                 "<A HREF=\"./RaravLog/log%234 100%25.htm\">2005/04月分</A><BR>", "</P>"}));
    // The drop-down's choice is put after "./RaravLog/" as an address too.
    design(QStringLiteral("[General]\nLogType=JavaScript\nLogAlign=Right\n"));
    const QStringList lines = linesOfText(HTML2::WriteLogList(ctx));
    EXPECT_TRUE(lines.contains(QStringLiteral("<OPTION VALUE=\"log%234 100%25.htm\">2005/04"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("<OPTION VALUE=\"a%3Fb&amp;c.htm\">2005/05")));
}
