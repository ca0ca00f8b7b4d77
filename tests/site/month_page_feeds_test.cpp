// The month page writes its feeds through the real writer.
#include "platform/codepage.h"
#include "site/month_page.h"

#include "platform/database.h"
#include "platform/runtime_error.h"
#include "core/shared_state.h"
#include "tests/support/full_disk.h"
#include "tests/support/processor_sets.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <malloc.h>
#include <sys/stat.h>

namespace {

// A month page saved through the main window's state, with its feeds on.
class MonthPageFeeds : public ::testing::Test {
protected:
    TempFolder t;
    Shell::SharedState& s = Shell::state();

    void SetUp() override {
        s = Shell::SharedState();
        s.UserPath = s.DataPath = s.MyPath = t.path();
        s.RSSIniFile = t.writeText("RSS.ini", "[GENERAL]\nRSSOn=1\n[Setting]\nRaravURL=http://example.jp/diary/index.htm\nTitle=A & B\n");
        s.CustIniFile = t.file("Customize.ini");
        s.FrameIniFile = t.file("Frame.ini");
        makeDatabase(s.databasePath());
        Database(s.databasePath()).exec("INSERT INTO Contents (Day, Number, Title, Contents) VALUES ('2024/05/03', 1, 'x & y', 'b')");
        QDir().mkpath(t.file("site"));
    }
    void TearDown() override { s = Shell::SharedState(); }
    void save() { HTML0::MakeMonthPage(t.file("site/index.htm"), "2024/05", HTML0::CurrentMonth, true, false); }
};

TEST_F(MonthPageFeeds, SaveWritesTheFourFeedsBesideThePage) {
    save();
    for (const char* suffix : {"_RSS091.xml", "_RSS100.xml", "_RSS200.xml", "_ATOM.xml"}) {
        const QByteArray xml = t.read(QStringLiteral("site/index") + suffix);
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) reader.readNext();
        EXPECT_FALSE(reader.hasError()) << suffix;
        EXPECT_TRUE(xml.contains("x &amp; y")) << suffix;
    }
    EXPECT_TRUE(Codepage::toUnicode(t.read("upload.tmp")).contains("index_ATOM.xml"));

    // A site address naming a folder: the page links the feeds by the page's
    // own name there, as the feeds name their items.
    t.writeText("RSS.ini", "[GENERAL]\nRSSOn=1\n[Setting]\nRaravURL=http://example.jp/diary/\n");
    save();
    EXPECT_TRUE(Codepage::toUnicode(t.read("site/index.htm")).contains("href=\"http://example.jp/diary/index_RSS091.xml\""));
}

// The four, written at once, land through a linked site folder whose names
// hold characters outside CP932, and keep the title's 〜 ¥ − as written.
TEST_F(MonthPageFeeds, FeedsWrittenAtOnceGoThroughALinkedFolderAndKeepTheirText) {
    Database(s.databasePath()).exec(QStringLiteral("UPDATE Contents SET Title = '〜¥−🍣'"));
    QDir().mkpath(t.file("real é🍣"));
    ASSERT_TRUE(QFile::link(t.file("real é🍣"), t.file("site🍣")));
    HTML0::MakeMonthPage(t.file("site🍣/index.htm"), "2024/05", HTML0::CurrentMonth, true, false);
    for (const char* suffix : {"_RSS091.xml", "_RSS100.xml", "_RSS200.xml", "_ATOM.xml"}) {
        const QByteArray xml = t.read(QStringLiteral("real é🍣/index") + suffix);
        EXPECT_TRUE(xml.contains(QStringLiteral("〜¥−🍣").toUtf8())) << suffix;
    }
    EXPECT_TRUE(QFileInfo(t.file("site🍣")).isSymLink());
}

// The feeds are written on a thread of their own while the page is made; one
// that cannot be written still stops the save before any page, with the
// error it has always given.
TEST_F(MonthPageFeeds, AFeedThatCannotBeWrittenStopsThePages) {
    QDir().mkpath(t.file("site/index_ATOM.xml"));
    t.writeText("site/index.htm", "old page");
    try {
        save();
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, ErrorNumber::PermissionDenied);
        EXPECT_TRUE(e.description.startsWith(QStringLiteral("書き込みできません。(%1)").arg(t.file("site/index_ATOM.xml"))))
            << e.description.toStdString();
    }
    EXPECT_EQ(t.read("site/index.htm"), QByteArray("old page"));
    EXPECT_TRUE(t.read("site/index_RSS200.xml").contains("x &amp; y"));
    EXPECT_FALSE(QFile::exists(t.file("upload.tmp")));
}

// The feeds' writing waits for their entries, which the page's thread reads
// meanwhile. With no other processor the writing runs on that thread itself
// before it reads them: the save still ends, with the feeds written, and a
// diary that cannot be read still stops it before any feed or page.
TEST_F(MonthPageFeeds, OnOneProcessorTheFeedsAreStillWrittenAfterTheirEntries) {
    ProcessorSets processors;
    ASSERT_TRUE(processors.known());
    for (const bool one : {true, false}) {
        SCOPED_TRACE(one ? "one processor" : "all");
        ASSERT_TRUE(processors.hold(one));
        save();
        for (const char* suffix : {"_RSS091.xml", "_RSS100.xml", "_RSS200.xml", "_ATOM.xml"})
            EXPECT_TRUE(t.read(QStringLiteral("site/index") + suffix).contains("x &amp; y")) << suffix;

        const QByteArray diary = t.read(QFileInfo(s.databasePath()).fileName());
        for (const QString& file : QDir(t.file("site")).entryList(QDir::Files)) QFile::remove(t.file("site/" + file));
        t.write(QFileInfo(s.databasePath()).fileName(), "not a diary");
        EXPECT_THROW(save(), RuntimeError);
        EXPECT_EQ(QDir(t.file("site")).entryList(QDir::Files), QStringList());
        t.write(QFileInfo(s.databasePath()).fileName(), diary);
    }
}

// The page and its feeds are read as one view of the diary, on one
// processor as on many: another program that changes an entry once the
// feeds are written, while the page is still being made, changes neither
// (the feeds' item led to an anchor holding another text).
TEST_F(MonthPageFeeds, ThePageAndItsFeedsShowTheDiaryAsOneReadFoundIt) {
    ProcessorSets processors;
    ASSERT_TRUE(processors.known());
    const HTML0::FeedWriter changedOnceWritten = [this](const QString& rssIni, const QString& pagePath) {
        MonthFeeds feeds = monthFeeds(rssIni, pagePath);
        feeds.write = [write = feeds.write, this](const QString& pageMonth, const MonthFeeds::PageRead& pageRead) {
            const QStringList leftAlone = write(pageMonth, pageRead);
            Database(s.databasePath()).exec(QStringLiteral("UPDATE Contents SET Title = '後で〜🍣'"));
            return leftAlone;
        };
        return feeds;
    };
    for (const bool one : {true, false}) {
        SCOPED_TRACE(one ? "one processor" : "all");
        ASSERT_TRUE(processors.hold(one));
        Database(s.databasePath()).exec(QStringLiteral("UPDATE Contents SET Title = 'x & y'"));
        HTML0::MakeMonthPage(SiteContext::fromShell(), t.file("site/index.htm"), "2024/05", HTML0::CurrentMonth, true,
                             false, changedOnceWritten);
        const QString page = Codepage::toUnicode(t.read("site/index.htm"));
        EXPECT_TRUE(page.contains("x & y")) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("後で"))) << page.toStdString();
        EXPECT_TRUE(t.read("site/index_RSS200.xml").contains("x &amp; y"));
    }
}

// The feeds a save changed start on their way to the disk as soon as they
// are written. One that another program put a FIFO in the place of meanwhile
// is not on the disk under its name: told once the pages are in place, and
// no list names it. A page that fails while they are synced waits for their
// sync, which reads the names it syncs until it ends (many names here, so
// that it is still reading them when the page's failure is told).
TEST_F(MonthPageFeeds, FeedsOnTheirWayToTheDiskAreWaitedForWhateverFails) {
    ProcessorSets processors;
    ASSERT_TRUE(processors.known());
    const QString atom = t.file("site/index_ATOM.xml");
    const HTML0::FeedWriter fifoInPlace = [&](const QString& rssIni, const QString& pagePath) {
        MonthFeeds feeds = monthFeeds(rssIni, pagePath);
        feeds.write = [write = feeds.write, &atom](const QString& pageMonth, const MonthFeeds::PageRead& pageRead) {
            const QStringList leftAlone = write(pageMonth, pageRead);
            if (!QFile::remove(atom) || ::mkfifo(QFile::encodeName(atom).constData(), 0600) != 0)
                throw RuntimeError(ErrorNumber::PermissionDenied, QStringLiteral("FIFO"));
            return leftAlone;
        };
        return feeds;
    };
    const HTML0::FeedWriter manyNames = [&](const QString& rssIni, const QString& pagePath) {
        MonthFeeds feeds = monthFeeds(rssIni, pagePath);
        const QString gone = QStringLiteral("〜");
        for (int i = 0; i < 200000; ++i) feeds.files << gone;
        return feeds;
    };
    // Storage that large is then given back to the system when freed: a sync
    // still reading the names once they are gone faults at once.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
    const auto pageFails = [] { throw RuntimeError(ErrorNumber::PermissionDenied, QStringLiteral("部品")); };
    for (const bool one : {true, false}) {
        SCOPED_TRACE(one ? "one processor" : "all");
        ASSERT_TRUE(processors.hold(one));
        QFile::remove(atom);
        t.writeText("site/index.htm", "old page");
        t.writeText("upload.tmp", "old list");
        try {
            HTML0::MakeMonthPage(SiteContext::fromShell(), t.file("site/index.htm"), "2024/05", HTML0::CurrentMonth,
                                 true, false, fifoInPlace);
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.startsWith(QStringLiteral("書き込みできません。(") + t.file("site")))
                << e.description.toStdString();
            EXPECT_FALSE(holdsSystemsWords(e.description)) << e.description.toStdString();
        }
        EXPECT_TRUE(t.read("site/index.htm").contains("x & y"));
        EXPECT_FALSE(QFile::exists(t.file("upload.tmp")));

        // On one processor the sync ran before the page was begun.
        if (one) continue;
        QFile::remove(atom);
        try {
            HTML0::MakeMonthPage(SiteContext::fromShell(), t.file("site/index.htm"), "2024/05", HTML0::CurrentMonth,
                                 true, false, manyNames, pageFails);
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.description, QStringLiteral("部品"));
        }
        EXPECT_FALSE(QFile::exists(t.file("upload.tmp")));
    }
}

// The four are written at once; of two that cannot be written, the earlier
// in their order is reported, whichever fails first.
TEST_F(MonthPageFeeds, OfTwoFeedsThatFailTheEarlierIsReported) {
    QDir().mkpath(t.file("site/index_ATOM.xml"));
    QDir().mkpath(t.file("site/index_RSS100.xml"));
    try {
        save();
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_TRUE(e.description.startsWith(QStringLiteral("書き込みできません。(%1)").arg(t.file("site/index_RSS100.xml"))))
            << e.description.toStdString();
    }
    EXPECT_FALSE(QFile::exists(t.file("upload.tmp")));
}

// A page or feed that cannot be written says so after its path with the
// reason in the program's words, which tells a full disk from a folder the
// user may not write to and from a name too long, never in the system's
// English ("No space left on device", "Permission denied"). A feed's
// failure is the one reported while both fail.
TEST_F(MonthPageFeeds, APageOrFeedThatCannotBeWrittenSaysWhyInTheProgramsWords) {
    const QString disk = QStringLiteral("ディスクに空きがありません。");
    const QString refused = QStringLiteral("読み書きする権限がありません。");
    const QString page = QStringLiteral("ページを書き込めませんでした。(%1)\n").arg(t.file("site/index.htm"));
    const QString feed = QStringLiteral("書き込みできません。(") + t.file("site/index_");
    enum class Failure { FullDisk, ReadOnlyFolder, NameTooLong };
    struct Case {
        const char* name;
        bool feeds;
        Failure failure;
        QString startsWith;
        QString reason;
    };
    const QString longName = t.file("site/") + QString(250, QLatin1Char('a')) + QStringLiteral("〜¥−🍣.htm");
    const Case cases[] = {
        {"feed, full disk", true, Failure::FullDisk, feed, disk},
        {"feed, read-only folder", true, Failure::ReadOnlyFolder, feed, refused},
        {"page, full disk", false, Failure::FullDisk, page, disk},
        {"page, read-only folder", false, Failure::ReadOnlyFolder, page, refused},
        {"page, name too long", false, Failure::NameTooLong,
         QStringLiteral("ページを書き込めませんでした。(%1)\n").arg(longName), QStringLiteral("ファイルの名前が長すぎます。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.writeText("RSS.ini", QStringLiteral("[GENERAL]\nRSSOn=%1\n[Setting]\nRaravURL=http://example.jp/diary/index.htm\n")
                                   .arg(c.feeds ? 1 : 0));
        QString description;
        const auto run = [&](const QString& pagePath) {
            try {
                HTML0::MakeMonthPage(pagePath, "2024/05", HTML0::CurrentMonth, true, false);
            } catch (const RuntimeError& e) {
                description = e.description;
            }
            return true;
        };
        switch (c.failure) {
        case Failure::FullDisk: onFullDisk([&] { return run(t.file("site/index.htm")); }); break;
        case Failure::ReadOnlyFolder: {
            const ReadOnlyFolder readOnly(t.file("site"));
            run(t.file("site/index.htm"));
            break;
        }
        case Failure::NameTooLong: run(longName); break;
        }
        EXPECT_TRUE(description.startsWith(c.startsWith)) << description.toStdString();
        EXPECT_TRUE(description.contains(c.reason)) << description.toStdString();
        EXPECT_FALSE(holdsSystemsWords(description)) << description.toStdString();
    }
    EXPECT_EQ(QDir(t.file("site")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

}  // namespace
