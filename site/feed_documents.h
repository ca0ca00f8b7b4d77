#pragma once
// The text of the four feed documents: RSS 0.91, RSS 1.0, RSS 2.0 and Atom
// 0.3. Every value is escaped here; lines end in CR LF.
#include <QDateTime>
#include <QList>
#include <QString>

struct FeedChannel {
    QString Title, HPURL, RaravURL, Description;
    QString ManagingAuthor, WebMaster;  // RSS 2.0
    QString Author;                     // Atom
};

struct FeedItem {
    QString day;  // "yyyy/mm/dd"
    qint64 number = 1;  // as the month page's anchor takes it
    QString title, contents, genre;
    QDateTime published;  // local time of the last save
    QString address;      // page address, "#", day, "_", number
    QString summary;      // converted body on one line, whole and unescaped
};

namespace FeedDocuments {

QString rss091(const FeedChannel& channel, const QList<FeedItem>& items, const QDateTime& now);
QString rss100(const FeedChannel& channel, const QList<FeedItem>& items);
QString rss200(const FeedChannel& channel, const QList<FeedItem>& items, const QDateTime& now, const QString& version);
QString atom03(const FeedChannel& channel, const QList<FeedItem>& items, const QDateTime& now, const QString& version);

// The same with the time they are written at given as its text wherever it
// stands: FeedText::mailDate of it for the RSS feeds, FeedText::stamp for
// Atom. Put in unescaped, so that a text no escaping changes (kTimeMark)
// marks those places.
QString rss091(const FeedChannel& channel, const QList<FeedItem>& items, const QString& buildDate);
QString rss200(const FeedChannel& channel, const QList<FeedItem>& items, const QString& buildDate,
               const QString& version);
QString atom03(const FeedChannel& channel, const QList<FeedItem>& items, const QString& nowStamp,
               const QString& version);

// A character no escaped value holds (XML cannot hold it), whose UTF-8 byte
// stands for it alone: a document made with it for the time's text is the
// document of every time at once, each made by putting that time's text in
// its places (atTime), which costs a copy instead of a making.
inline constexpr char kTimeMark = '\x01';
QByteArray atTime(const QByteArray& marked, const QString& timeText);

}  // namespace FeedDocuments
