#pragma once
// The feed writer: the four feeds (RSS 0.91, RSS 1.0, RSS 2.0, Atom 0.3) of
// a generated page, written beside it in UTF-8, each with at most ten public
// entries of the newest month that has public entries.
#include "platform/database.h"
#include "platform/files.h"
#include "site/feed_urls.h"
#include "site/html2text.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// What the writer reads besides RSS.ini.
struct FeedContext {
    QString databasePath;      // the user's rarav.mdb
    QString frameIniFile;      // page division and frames of the site
    QString converterIniFile;  // rules of the summaries, HTML2TXT_RSS.ini
    // The main window's shared state.
    static FeedContext fromShell();
};

class clsRSSreader {
public:
    explicit clsRSSreader(FeedContext context = FeedContext::fromShell());

    // True only when the file exists and its RaravURL is not empty.
    bool Initialize(const QString& IniFilePath);
    // The feeds are named after the page: its path without extension plus
    // the suffixes.
    void SetFilePath(const QString& FileFullPath);
    QString GetRaravURL() const { return RaravURL; }
    // RaravURL before its last ".": the published feeds are this plus the
    // suffixes.
    QString feedLinkBase() const;
    // Rewrites the four files, each replaced whole. With no public entry the
    // feeds hold their channel and no item. Throws RuntimeError when the
    // database or a file fails.
    void MakeRSS();
    // MakeRSS in two steps: the entries read from the database (and how
    // Frame.ini divides the site), then the feeds made of them at `now` by
    // program `version`: on the disk when it returns, or with Sync::None
    // on their way there, for a caller that syncs them with files of its
    // own (syncFiles). The second reads HTML2TXT_RSS.ini but no clock and
    // no state of the main window, so another thread may run it. It leaves
    // a feed whose content is as it was, with the time it was written then
    // (a feed's time tells readers when its content last changed), and
    // returns the files it left so.
    void ReadEntries();
    // ReadEntries on db, within whatever it reads. Where the newest month is
    // pageMonth and shown holds that month's entries as a page that leaves
    // private ones out has just read them on db, the items are taken from
    // those, not read again.
    void ReadEntries(Database& db, const QString& pageMonth = QString(), const MonthEntries* shown = nullptr);
    const QString& databasePath() const { return context_.databasePath; }
    QStringList WriteFeeds(const QDateTime& now, const QString& version, Files::Sync sync = Files::Sync::ToDisk) const;
    // What WriteFeeds reads besides the entries: the summaries' rules
    // (HTML2TXT_RSS.ini) and the four feeds as they stand, in the suffixes'
    // order, none where one cannot be read or is far larger than any feed.
    // Read apart, it may be read on another thread while ReadEntries reads,
    // and handed to WriteFeeds.
    struct OnDisk {
        clsHTML2TEXT converter;
        std::array<std::optional<QByteArray>, 4> feeds;
    };
    OnDisk readOnDisk() const;
    QStringList WriteFeeds(const QDateTime& now, const QString& version, Files::Sync sync, const OnDisk& onDisk) const;

    static const QStringList& suffixes();  // "_RSS091.xml", "_RSS100.xml", "_RSS200.xml", "_ATOM.xml"
    // The four files WriteFeeds writes, in the suffixes' order.
    QStringList feedFiles() const;
    static constexpr int ItemLimit = 10;

private:
    QString pageBaseName() const;

    FeedContext context_;
    QString FeedBasePath;
    QString NewestDay;
    QString Title, HPURL, RaravURL, Description, ManagingAuthor, WebMaster, Author;
    // What ReadEntries read for WriteFeeds.
    Recordset rows_;
    FeedUrls::Division division_;
    DayPageMap pages_;
};
