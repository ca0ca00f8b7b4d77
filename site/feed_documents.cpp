/*
 * Builds the text of the RSS 0.91, RSS 1.0, RSS 2.0 and Atom 0.3 documents, each from a fixed
 * head, the channel's elements and one block per item in list order. element and line escape their
 * value, while timeElement and timeLine insert time text unchanged so that a kTimeMark placeholder
 * survives. Each QDateTime overload formats the time and calls its text overload. atTime then
 * writes a given time into every mark of an encoded document, so one marked document serves any
 * time.
 */
#include "site/feed_documents.h"

#include "core/addresses.h"
#include "site/feed_text.h"

namespace FeedDocuments {

namespace {

using FeedText::escapeAttribute;
using FeedText::EscapeXml;

const QString kCrLf = QStringLiteral("\r\n");
const QString kXmlHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n");

// name is written as Latin-1 without escaping, so it must be a plain tag name such as "title" or
// "dc:date".
QString element(const char* name, const QString& value) {
    return QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') + EscapeXml(value) + QLatin1String("</") +
           QLatin1String(name) + QLatin1Char('>');
}

QString line(const char* name, const QString& value) { return element(name, value) + kCrLf; }

// The time's text as it is: the program's own forms need no escaping, and
// the mark that stands for them must stay.
QString timeElement(const char* name, const QString& time) {
    return QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') + time + QLatin1String("</") +
           QLatin1String(name) + QLatin1Char('>');
}

QString timeLine(const char* name, const QString& time) { return timeElement(name, time) + kCrLf; }

}  // namespace

// Formats now with FeedText::mailDate: C-locale day and month names, then a space and a "+hhmm"
// offset with no colon.
QString rss091(const FeedChannel& c, const QList<FeedItem>& items, const QDateTime& now) {
    return rss091(c, items, FeedText::mailDate(now));
}

// Descriptions are cut by cutSummary to at most 250 UTF-16 units, one fewer when the cut would
// split a surrogate pair.
QString rss091(const FeedChannel& c, const QList<FeedItem>& items, const QString& buildDate) {
    QString doc = kXmlHead;
    doc += QStringLiteral("<rss version=\"0.91\">\r\n<channel>\r\n");
    doc += line("title", c.Title) + line("link", c.RaravURL) + line("description", c.Description);
    doc += QStringLiteral("<language>ja</language>\r\n");
    doc += timeLine("lastBuildDate", buildDate);
    doc += line("docs", Addresses::kRss091Docs);
    for (const FeedItem& item : items) {
        doc += QStringLiteral("<item>\r\n");
        doc += line("title", item.title) + line("link", item.address);
        doc += line("description", FeedText::cutSummary(item.summary));
        doc += QStringLiteral("</item>\r\n");
    }
    doc += QStringLiteral("</channel>\r\n</rss>");
    return doc;
}

// There is no build time, so this document has no time overload. Items appear twice: once as
// rdf:li resources in the Seq, then as full item elements.
QString rss100(const FeedChannel& c, const QList<FeedItem>& items) {
    QString doc = kXmlHead;
    doc += QStringLiteral("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
                          " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns=\"http://purl.org/rss/1.0/\""
                          " xml:lang=\"ja\">\r\n");
    doc += QStringLiteral("<channel rdf:about=\"") + escapeAttribute(c.HPURL) + QStringLiteral("\">\r\n");
    doc += line("title", c.Title) + line("link", c.RaravURL) + line("description", c.Description);
    // Each li is preceded by CR LF, so an empty item list gives "<rdf:Seq></rdf:Seq>" on one line.
    doc += QStringLiteral("<items>\r\n<rdf:Seq>");
    for (const FeedItem& item : items) {
        doc += kCrLf + QStringLiteral("<rdf:li rdf:resource=\"") + escapeAttribute(item.address) + QStringLiteral("\" />");
    }
    doc += QStringLiteral("</rdf:Seq>\r\n</items>\r\n</channel>\r\n");
    for (const FeedItem& item : items) {
        doc += QStringLiteral("<item rdf:about=\"") + escapeAttribute(item.address) + QStringLiteral("\">\r\n");
        doc += line("title", item.title) + line("link", item.address);
        doc += line("description", FeedText::cutSummary(item.summary));
        // dc:date is the item's published time in stamp form, "yyyy-MM-ddThh:mm:ss" followed by a
        // "+hh:mm" offset.
        doc += line("dc:date", FeedText::stamp(item.published));
        doc += QStringLiteral("</item>\r\n");
    }
    doc += QStringLiteral("</rdf:RDF>");
    return doc;
}

// Formats now with mailDate, as RSS 2.0 dates are written in that form.
QString rss200(const FeedChannel& c, const QList<FeedItem>& items, const QDateTime& now, const QString& version) {
    return rss200(c, items, FeedText::mailDate(now), version);
}

QString rss200(const FeedChannel& c, const QList<FeedItem>& items, const QString& buildDate, const QString& version) {
    QString doc = kXmlHead;
    doc += QStringLiteral("<rss version=\"2.0\">\r\n<channel>\r\n");
    doc += line("title", c.Title) + line("link", c.RaravURL) + line("description", c.Description);
    doc += QStringLiteral("<language>ja</language>\r\n");
    doc += line("managingEditor", c.ManagingAuthor) + line("webMaster", c.WebMaster);
    doc += timeLine("lastBuildDate", buildDate);
    doc += line("generator", QStringLiteral("Quillby v") + version);
    doc += line("docs", Addresses::kRss200Docs);
    for (const FeedItem& item : items) {
        doc += QStringLiteral("<item>\r\n");
        doc += line("title", item.title) + line("link", item.address);
        // Unlike the 0.91 and 1.0 documents, RSS 2.0 carries the whole summary without cutSummary.
        doc += line("description", item.summary);
        // These four elements and </item> go on one line with no CR LF between them. The channel's
        // ManagingAuthor is the author of every item.
        doc += element("author", c.ManagingAuthor) + element("category", item.genre) + element("guid", item.address) +
               element("pubDate", FeedText::mailDate(item.published)) + QStringLiteral("</item>\r\n");
    }
    doc += QStringLiteral("</channel>\r\n</rss>");
    return doc;
}

// Atom takes the stamp form, whose offset has a colon.
QString atom03(const FeedChannel& c, const QList<FeedItem>& items, const QDateTime& now, const QString& version) {
    return atom03(c, items, FeedText::stamp(now), version);
}

QString atom03(const FeedChannel& c, const QList<FeedItem>& items, const QString& nowStamp, const QString& version) {
    QString doc = kXmlHead;
    doc += QStringLiteral("<feed xmlns:dc=\"http://purl.org/dc/elements/1.1/\" version=\"0.3\" xml:lang=\"ja\""
                          " xmlns=\"http://purl.org/atom/ns#\">\r\n");
    doc += line("title", c.Title);
    doc += QStringLiteral("<link rel=\"alternate\" type=\"text/html\" href=\"") + escapeAttribute(c.RaravURL) +
           QStringLiteral("\" title=\"") + escapeAttribute(c.Title) + QStringLiteral("\"/>\r\n");
    doc += timeLine("modified", nowStamp) + line("tagline", c.RaravURL);
    doc += line("generator", QStringLiteral("Quillby v") + version);
    doc += QStringLiteral("<author>\r\n") + line("name", c.Author) + line("email", c.ManagingAuthor) +
           QStringLiteral("</author>\r\n");
    doc += element("id", c.RaravURL);  // the first entry starts on this line
    for (const FeedItem& item : items) {
        doc += QStringLiteral("<entry>\r\n");
        doc += line("title", item.title) + line("dc:subject", item.genre);
        doc += QStringLiteral("<link rel=\"alternate\" type=\"text/html\" href=\"") + escapeAttribute(item.address) +
               QStringLiteral("\" title=\"") + escapeAttribute(item.title) + QStringLiteral("\"/>\r\n");
        // modified is each item's own published time, while issued is the build time, the same for
        // every entry. The summary is cut, then escaped once, as mode="escaped" declares.
        doc += element("id", item.address) + element("modified", FeedText::stamp(item.published)) +
               timeElement("issued", nowStamp) + QStringLiteral("<summary mode=\"escaped\" type=\"text/html\">") +
               EscapeXml(FeedText::cutSummary(item.summary)) + QStringLiteral("</summary>\r\n");
        doc += QStringLiteral("<content mode=\"escaped\" type=\"text/html\" xml:lang=\"ja\">") + EscapeXml(item.contents) +
               QStringLiteral("</content>\r\n");
        doc += QStringLiteral("</entry>\r\n");
    }
    doc += QStringLiteral("</feed>");
    return doc;
}

// Copies marked, replacing each kTimeMark byte with timeText's Latin-1 bytes. The time texts that
// mailDate and stamp write are ASCII, so nothing is lost. For example, "a\x01b" with "T" gives
// "aTb". The reservation leaves room for 16 marks; more marks simply make the array grow.
QByteArray atTime(const QByteArray& marked, const QString& timeText) {
    const QByteArray time = timeText.toLatin1();
    QByteArray doc;
    doc.reserve(marked.size() + 16 * time.size());
    qsizetype from = 0;
    // Setting from to at + 1 steps past the one-byte mark, so the next search starts after it.
    for (qsizetype at; (at = marked.indexOf(kTimeMark, from)) >= 0; from = at + 1) {
        doc.append(marked.constData() + from, at - from);
        doc.append(time);
    }
    // Appends the text after the last mark, or the whole document when it holds no mark.
    doc.append(marked.constData() + from, marked.size() - from);
    return doc;
}

}  // namespace FeedDocuments
