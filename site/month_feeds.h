#pragma once
// The feeds of a current-month page, written before the page itself.
#include "site/month_entries.h"

#include <QString>
#include <QStringList>
#include <functional>

class Database;

// What a month page knows of its feeds before any is written, and the
// writing of them.
struct MonthFeeds {
    // False when RSS.ini leaves them off or its settings are not usable:
    // then no feed is touched and the page links none.
    bool on = false;
    // Their published address less the suffixes ("_RSS091.xml" ...).
    QString linkBase;
    // The page's own read of its entries, given the feeds' connection
    // within their one read of the diary: it reads them ahead for the page,
    // and gives them back where they are what the feeds would read of the
    // month (no private entry among them, the same diary), or none.
    using PageRead = std::function<const MonthEntries*(Database&)>;
    // Writes the four feeds beside the page. It runs on a thread of its own
    // while the page is made, so it reads nothing of the main window's and
    // shows no prompt. Returns the feeds it left as they were. Throws
    // RuntimeError. Where no other processor could run it, it runs on the
    // page's thread before read() and reads the entries itself, in one read
    // with the page's own as read() would (pageMonth, pageRead): read in two,
    // another program's change in between left the page and its feeds
    // showing the diary apart.
    std::function<QStringList(const QString& pageMonth, const PageRead& pageRead)> write;
    // The files write() writes: it leaves them on their way to the disk,
    // and the page syncs them with its own.
    QStringList files;
    // When set, reads the feeds' entries from the database, on the page's
    // thread once write() has begun, in one read with the page's own
    // (pageRead, for the month pageMonth): where the feeds' newest month is
    // the page's, their items are taken from the page's entries, not read
    // again; otherwise the page's entries find the diary's pages in the
    // connection's cache. write() waits for it, and writes nothing when it
    // failed: its RuntimeError is the caller's to report.
    std::function<void(const QString& pageMonth, const PageRead& pageRead)> read;
};

// Reads the feed settings of rssIniFile; when the feeds are on, read and
// write take their entries from the database and write them.
MonthFeeds monthFeeds(const QString& rssIniFile, const QString& pagePath);
