/*
 * Builds the past-log part of a page from the LogDB rows, newest month first: a rule, then a
 * paragraph in the design's alignment holding either one link per month (LogType "Normal") or a
 * drop-down of months with a button that opens the chosen one ("JavaScript"). Any other LogType
 * gives the rule and an empty paragraph. Every item ends with CR LF through line().
 */
#include "site/past_log_list.h"

#include "platform/database.h"
#include "site/page_text.h"

namespace HTML2 {

QString WriteLogList(const SiteContext& ctx) {
    const QString logType = ctx.designText("General", "LogType");
    const QString logAlign = ctx.designText("General", "LogAlign");
    const int marginLeft = ctx.design("DayList", "MarginLeft");
    const int frameOn = ctx.frame("Frame", "FrameOn");

    Recordset logs;
    {
        // The database is open only for this block; the page is built from the rows it returned.
        Database db(ctx.databasePath, Database::Mode::ReadOnly);
        logs = db.query(QStringLiteral("SELECT LogMonth, LogFileName FROM LogDB ORDER BY LogMonth DESC"));
    }

    // The rows are another program's to write as well (the sqlite3 shell, an
    // earlier build that took any name): what they hold goes into the page as
    // text, never as markup of its own.
    const auto cell = [](const QVariantList& row, int column) { return row[column].toString().toHtmlEscaped(); };

    QString out;
    line(out, QStringLiteral("<HR>"));
    line(out, QStringLiteral("<P Align=") + logAlign + QStringLiteral(">"));
    // Only left alignment gets the margin div, and the same flag closes it further down.
    const bool left = logAlign == QLatin1String("Left");
    if (left) line(out, QStringLiteral("<div style=margin-left:") + QString::number(marginLeft) + QStringLiteral("pt>"));
    if (logType == QLatin1String("Normal")) {
        line(out, QStringLiteral("<A HREF=\"#this_month\">今月分</A><BR>"));
        // Frame off gives a plain link; frame on opens the month in the frame named RARAV, e.g.
        // `<A HREF="./RaravLog/x.htm" target="RARAV">`.
        const QString target = frameOn == 0 ? QStringLiteral("\">") : QStringLiteral("\" target=\"RARAV\">");
        for (const QVariantList& row : logs.rows)
            line(out, QStringLiteral("<A HREF=\"./RaravLog/") + pageAddress(row[1].toString()) + target + cell(row, 0) +
                          QStringLiteral("月分</A><BR>"));
    } else if (logType == QLatin1String("JavaScript")) {
        line(out, QStringLiteral("<FORM name=\"selectionform\">過去ログ　<SELECT NAME=\"logselect\">"));
        for (const QVariantList& row : logs.rows)
            line(out, QStringLiteral("<OPTION VALUE=\"") + pageAddress(row[1].toString()) + QStringLiteral("\">") + cell(row, 0));
        line(out, QStringLiteral("</SELECT>"));
        // The button sets the address of this window or of the RARAV frame to the folder plus the
        // selected option's value.
        const QString where = frameOn == 0 ? QStringLiteral("location.href") : QStringLiteral("parent.RARAV.location.href");
        line(out, QStringLiteral("<INPUT type=button value=\"ＯＫ\" onclick=\"{") + where +
                      QStringLiteral("='./RaravLog/' + GetSelectionText(this.form,logselect) }\"></FORM>"));
    }
    if (left) line(out, QStringLiteral("</DIV>"));
    line(out, QStringLiteral("</P>"));
    return out;
}

}  // namespace HTML2
