/*
 * Gives each test a temporary diary database, an RSS.ini and a Frame.ini with no division, in the
 * Tokyo zone with the clock fixed at 2 June 2005 10:20:30. SetUp fills context, from which each
 * clsRSSreader is built; add() stores entries, and feed() and texts() read back what the writer
 * produced.
 */
#pragma once
// A diary, feed settings and a site folder for the feed writer; the texts
// the written feeds hold.
#include "platform/codepage.h"
#include "site/feed_page.h"
#include "platform/dates.h"
#include "site/feed_text.h"
#include "site/feed_urls.h"
#include "site/html2text.h"
#include "site/rss_reader.h"

#include "platform/clock.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "core/shared_state.h"
#include "tests/support/full_disk.h"
#include "tests/support/sqlite_shell.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_zone.h"

#include <QDir>
#include <QTimeZone>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>

// The feeds give local times the zone's offset; the fixtures are in Japan.
using ZoneTime = ScopedTimeZone;

struct FeedEntry {
    const char* day;
    int number;
    QString title;
    QString contents;
    const char* publishTime = "";
    bool isPrivate = false;
    const char* genre = "";
};

// Texts of every child element directly inside a parent element, in order;
// fails the test when the document is not well-formed XML.
inline QStringList texts(const QByteArray& xml, const QString& parent, const QString& child) {
    QXmlStreamReader r(xml);
    QStringList stack, found;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // Only a child directly under parent counts: readElementText leaves the reader on its
            // end tag, so it is neither pushed nor popped, hence the continue; texts(xml, "item",
            // "link") skips the channel's own link.
            if (r.qualifiedName() == child && !stack.isEmpty() && stack.last() == parent) {
                found << r.readElementText(QXmlStreamReader::IncludeChildElements);
                continue;
            }
            stack << r.qualifiedName().toString();
        } else if (r.isEndElement()) {
            stack.removeLast();
        }
    }
    // A parse error also ends the loop, so a broken document yields the texts found before it.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString() << " at line " << r.lineNumber();
    return found;
}

class FeedWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = makeDatabase(dir.file(QStringLiteral("rarav.mdb")));
        rssIni = dir.writeText(QStringLiteral("RSS.ini"),
                               QStringLiteral("[GENERAL]\nRSSOn=1\n[Setting]\nTitle=日記 & <メモ>\nHPURL=http://example.jp/\n"
                                              "RaravURL=http://example.jp/diary/index.htm\nDescription=説明\n"
                                              "[RSS2.0]\nManagingAuthor=me@example.jp\nWebMaster=\n[ATOM]\nAuthor=私\n"));
        // Tests that divide the pages overwrite this file.
        frameIni = dir.writeText(QStringLiteral("Frame.ini"), QStringLiteral("[Divide]\nRaravDivide=0\n"));
        context = {db, frameIni, QStringLiteral(RARAV_SOURCE_DIR "/dist/HTML2TXT_RSS.ini")};
        Files::makeFolder(dir.file(QStringLiteral("site")));
        page = dir.file(QStringLiteral("site/index.htm"));
        // Feed times depend on this fixed now; TearDown puts the clock back.
        Clock::set(QDateTime(QDate(2005, 6, 2), QTime(10, 20, 30)));
    }
    void TearDown() override { Clock::reset(); }

    void add(const FeedEntry& e) {
        Database d(db);
        d.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, Genre, PublishTime, Private)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {QString::fromUtf8(e.day), e.number, e.title, e.contents, QString::fromUtf8(e.genre),
                QString::fromUtf8(e.publishTime), e.isPrivate ? 1 : 0});
    }
    QByteArray feed(const char* suffix) const { return dir.read(QStringLiteral("site/index") + QLatin1String(suffix)); }

    // Declared first, so the zone is set before the other members and SetUp run.
    ZoneTime japan{"Asia/Tokyo"};
    TempFolder dir;
    QString db, rssIni, frameIni, page;
    FeedContext context;
};
