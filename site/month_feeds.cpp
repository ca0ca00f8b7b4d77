#include "site/month_feeds.h"

#include "platform/background.h"
#include "site/feed_page.h"

#include <exception>
#include <memory>
#include <thread>

namespace {

// The entries' reading, shared by read() and write().
struct EntriesReading {
    // Given once the entries are read; withdrawn when their reading fails.
    Background::Handover<bool> read;
    // The page's thread, the one that reads them.
    std::thread::id reader = std::this_thread::get_id();
    // Set when write() ran on the page's thread itself (no other processor
    // to run it on) and read them there, with what that reading threw.
    bool readByWrite = false;
    std::exception_ptr failure;
};

}  // namespace

MonthFeeds monthFeeds(const QString& rssIniFile, const QString& pagePath) {
    const auto prepared =
        std::make_shared<Feeds::PreparedFeeds>(Feeds::preparePageFeeds(pagePath, rssIniFile, FeedContext::fromShell()));
    MonthFeeds feeds{prepared->feeds.on, prepared->feeds.linkBase, {}, {}, {}};
    if (feeds.on) {
        feeds.files = prepared->writer.feedFiles();
        const auto entries = std::make_shared<EntriesReading>();
        feeds.read = [prepared, entries](const QString& pageMonth, const MonthFeeds::PageRead& pageRead) {
            if (entries->readByWrite) {
                if (entries->failure) std::rethrow_exception(entries->failure);
                return;
            }
            try {
                prepared->readAlong(pageMonth, pageRead);
            } catch (...) {
                entries->read.withdraw();
                throw;
            }
            entries->read.give(true);
        };
        // What the writing reads besides the entries (the summaries' rules,
        // the feeds as they are) is read meanwhile. Where write() runs on the
        // page's thread (one processor), waiting for that thread's read()
        // would wait for ever: it reads them itself, with the page's own as
        // read() would, and read() then reports what that reading threw.
        // Without their entries it writes nothing: every feed is left as it
        // was, and none is handed on to be synced.
        feeds.write = [prepared, entries](const QString& pageMonth, const MonthFeeds::PageRead& pageRead) {
            const clsRSSreader::OnDisk onDisk = prepared->readOnDisk();
            if (std::this_thread::get_id() == entries->reader) {
                entries->readByWrite = true;
                try {
                    prepared->readAlong(pageMonth, pageRead);
                } catch (...) {
                    entries->failure = std::current_exception();
                    return prepared->writer.feedFiles();
                }
            } else if (!entries->read.take()) {
                return prepared->writer.feedFiles();
            }
            return prepared->write(Files::Sync::None, onDisk);
        };
    }
    return feeds;
}
