#pragma once
// The feeds of a current-month page, written before the page itself.
#include "site/month_entries.h"

#include <QString>
#include <QStringList>
#include <functional>

// What a month page knows of its feeds before any is written, and the
// writing of them.
struct MonthFeeds {
    // False when RSS.ini leaves them off or its settings are not usable:
    // then no feed is touched and the page links none.
    bool on = false;
    // Their published address less the suffixes ("_RSS091.xml" ...).
    QString linkBase;
    // Writes the four feeds beside the page. It runs on a thread of its own
    // while the page is made, so it reads nothing of the main window's and
    // shows no prompt. Returns the feeds it left as they were. Throws
    // RuntimeError.
    std::function<QStringList()> write;
    // The files write() writes: it leaves them on their way to the disk,
    // and the page syncs them with its own.
    QStringList files;
    // What the page read of its month, in one read of the diary: its
    // newest public day of a month's form (clsRSSreader::newestDay) and the
    // month's entries where they are what the feeds would read of it (no
    // private entry among them), none otherwise.
    struct PageReadAlong {
        QString newestDay;
        const MonthEntries* shown = nullptr;
    };
    // The page's own read, waited for; throws RuntimeError where it failed.
    using PageRead = std::function<PageReadAlong()>;
    // When set, reads the feeds' entries, on the page's thread once write()
    // has begun: where the feeds' newest month is the page's (pageMonth),
    // their items are taken from the page's entries (pageRead), not read
    // again; otherwise they are read from the database. write() waits for
    // it, and writes nothing when it failed: its RuntimeError is the
    // caller's to report.
    std::function<void(const QString& pageMonth, const PageRead& pageRead)> read;
};

// Reads the feed settings of rssIniFile; when the feeds are on, read and
// write take their entries from the database and write them.
MonthFeeds monthFeeds(const QString& rssIniFile, const QString& pagePath);
