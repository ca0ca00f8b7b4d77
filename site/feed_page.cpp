/*
 * Connects a month page to its four feeds. preparePageFeeds reads RSS.ini and sets up the
 * clsRSSreader and the PageFeeds that the page needs for its links and upload list. read or
 * readAlong then loads the entries, and write, or readOnDisk followed by write, produces the
 * files. Every step returns at once when feeds are off, so the calls run in that order: prepare,
 * read, then write.
 */
#include "site/feed_page.h"

#include "platform/clock.h"
#include "platform/database.h"
#include "platform/profile_cache.h"
#include "core/ini_file.h"
#include "core/path_parts.h"
#include "core/shared_state.h"
#include "site/feed_text.h"

namespace Feeds {

// Returns nothing when feeds are off. The base is escaped for attribute use, and each href is the
// base plus a suffix. For example, a base of "diary/m" gives "diary/m_RSS091.xml".
QStringList PageFeeds::headLinks() const {
    if (!on) return {};
    const QString base = FeedText::escapeAttribute(linkBase);
    const QString rss = QStringLiteral("<link rel=\"alternate\" type=\"application/rss+xml\" title=\"%1\" href=\"%2%3\" />");
    return {rss.arg(QStringLiteral("RSS0.91"), base, QStringLiteral("_RSS091.xml")),
            rss.arg(QStringLiteral("RSS1.0"), base, QStringLiteral("_RSS100.xml")),
            rss.arg(QStringLiteral("RSS2.0"), base, QStringLiteral("_RSS200.xml")),
            QStringLiteral("<link rel=\"alternate\" type=\"application/atom+xml\" title=\"Atom0.3\" href=\"%1_ATOM.xml\" />")
                .arg(base)};
}

QString PageFeeds::footLinks() const {
    if (!on) return {};
    const QString base = FeedText::escapeAttribute(linkBase);
    // A single arg fills all four %1 places with the same escaped base.
    return QStringLiteral("<p align=center><a href=\"%1_RSS091.xml\">RSS0.91</a> | <a href=\"%1_RSS100.xml\">RSS1.0</a>"
                          " | <a href=\"%1_RSS200.xml\">RSS2.0</a> | <a href=\"%1_ATOM.xml\">ATOM</a></p>")
        .arg(base);
}

PreparedFeeds preparePageFeeds(const QString& pagePath, const QString& rssIniFile, const FeedContext& context) {
    // Starts with feeds off but with the clock time and version already set, so every early return
    // below yields an off result.
    PreparedFeeds prepared{{}, clsRSSreader(context), Clock::now(), Shell::versionText()};
    // Only a value of exactly 1 switches feeds on. A missing key or any other number leaves them
    // off.
    if (IniFile::GetIniInt(rssIniFile, QStringLiteral("GENERAL"), QStringLiteral("RSSOn")) != 1) return prepared;
    clsRSSreader& writer = prepared.writer;
    // If Initialize fails, feeds stay off, and no file path is set.
    if (!writer.Initialize(rssIniFile)) return prepared;
    writer.SetFilePath(pagePath);
    PageFeeds& feeds = prepared.feeds;
    feeds.linkBase = writer.feedLinkBase();
    feeds.on = true;
    const QString folder = PathParts::GetFolderPath(pagePath);
    const QString name = PathParts::RemoveExtension(PathParts::GetFileName(pagePath));
    // Each line is the folder, a comma, the page's file name without its extension, and a suffix,
    // in the order suffixes() gives.
    for (const QString& suffix : clsRSSreader::suffixes()) feeds.uploadLines << folder + QLatin1Char(',') + name + suffix;
    return prepared;
}

void PreparedFeeds::read() {
    if (feeds.on) writer.ReadEntries();
}

// Opens the database read-only and holds one ReadSnapshot, so the page's entries and the feed
// entries come from the same state. When pageRead is empty, the writer gets a null pointer in
// place of the page's entries.
void PreparedFeeds::readAlong(const QString& pageMonth, const MonthFeeds::PageRead& pageRead) {
    if (!feeds.on) return;
    Database db(writer.databasePath(), Database::Mode::ReadOnly);
    const ReadSnapshot one(db);
    const MonthEntries* shown = pageRead ? pageRead(db) : nullptr;
    writer.ReadEntries(db, pageMonth, shown);
}

QStringList PreparedFeeds::write(Files::Sync sync) const {
    if (!feeds.on) return {};
    // The settings files are looked at once for the whole writing, on
    // whichever thread runs it.
    ProfileCache::Operation settingsRead;
    return writer.WriteFeeds(now, version, sync);
}

clsRSSreader::OnDisk PreparedFeeds::readOnDisk() const {
    if (!feeds.on) return {};
    const ProfileCache::Operation settingsRead;
    // Holds the same settings guard as write, for the reading of files besides the entries.
    return writer.readOnDisk();
}

QStringList PreparedFeeds::write(Files::Sync sync, const clsRSSreader::OnDisk& onDisk) const {
    if (!feeds.on) return {};
    const ProfileCache::Operation settingsRead;
    return writer.WriteFeeds(now, version, sync, onDisk);
}

// Runs every step on the calling thread and syncs to disk by the default. The returned feeds are
// off when RSS.ini leaves the feeds off.
PageFeeds writePageFeeds(const QString& pagePath, const QString& rssIniFile, const FeedContext& context) {
    PreparedFeeds prepared = preparePageFeeds(pagePath, rssIniFile, context);
    prepared.read();
    prepared.write();
    return prepared.feeds;
}

}  // namespace Feeds
