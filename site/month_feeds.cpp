#include "site/month_feeds.h"

#include "platform/background.h"
#include "site/feed_page.h"

#include <memory>

MonthFeeds monthFeeds(const QString& rssIniFile, const QString& pagePath) {
    const auto prepared =
        std::make_shared<Feeds::PreparedFeeds>(Feeds::preparePageFeeds(pagePath, rssIniFile, FeedContext::fromShell()));
    MonthFeeds feeds{prepared->feeds.on, prepared->feeds.linkBase, {}, {}, {}};
    if (feeds.on) {
        feeds.files = prepared->writer.feedFiles();
        // Given once the entries are read; withdrawn when their reading fails.
        const auto entriesRead = std::make_shared<Background::Handover<bool>>();
        feeds.read = [prepared, entriesRead] {
            try {
                prepared->read();
            } catch (...) {
                entriesRead->withdraw();
                throw;
            }
            entriesRead->give(true);
        };
        // What the writing reads besides the entries (the summaries' rules,
        // the feeds as they are) is read meanwhile.
        feeds.write = [prepared, entriesRead] {
            const clsRSSreader::OnDisk onDisk = prepared->readOnDisk();
            if (!entriesRead->take()) return QStringList();
            return prepared->write(Files::Sync::None, onDisk);
        };
    }
    return feeds;
}
