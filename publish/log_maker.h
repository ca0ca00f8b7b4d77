#pragma once
// Turning one month of the diary into a past-log page set: the pages in both
// "RaravLog/" folders, queued in "uploadlog.tmp", the month's parts files
// moved beside them, the month recorded in LogDB.
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

namespace Publish {

// The month page generator as the log maker calls it (page path, month
// "yyyy/mm", mode 2, write the upload list, include private entries).
using MonthPageWriter = std::function<void(const QString& PagePath, const QString& MonthPrefix, int Mode,
                                           bool WriteUploadList, bool IncludePrivate)>;

// "" when year and month can name a log month; else the message to show.
QString checkLogMonth(const QString& year, const QString& month);

// True unless exactly one not-logged row names the file.
bool IsFileUsedElsewhere(const QString& FileName);

// The month's name ("yyyy/mm") after a run.
struct LogMade {
    QString LogMonth;
    QString LogFileName;
    // The days its pages leave off (daysLeftOff), read with its entries;
    // empty too when they could not be read, as the log stands without them.
    QVariantList daysLeftOff;
};

// Makes the log of year/month (checked with checkLogMonth first; throws
// RuntimeError(InvalidArgument) otherwise, before any work, as it does for a
// site folder that SiteSave::siteFolderRefusal refuses). A registered
// file missing from the parts folder is reported per file through the
// prompts layer and its row is left as it was.
LogMade makeLog(const QString& year, const QString& month, const MonthPageWriter& MakeMonthPage);

// Several months made in one run, as makeLog makes each, made durable
// together: their pages wait for the disk at once, and one commit records
// them all with the list of pending pages. A failure leaves no month of the
// run recorded or listed, and the pages of its months in both log folders as
// they were: those it wrote new taken away, those it replaced put back.
struct LogMonthRequest {
    QString year, month;
};
QList<LogMade> makeLogs(const QList<LogMonthRequest>& months, const MonthPageWriter& MakeMonthPage);

}  // namespace Publish
