// A server that sends the update archive without end (broken, or hostile):
// the bytes go to the disk as they arrive, beside the archive, never into
// the memory, the transfer is broken off past the limit, and the old archive
// stays with nothing of the broken download left beside it.
#include "web/http_download.h"
#include "web/internet_http_source.h"
#include "web/update_check.h"

#include "platform/files.h"
#include "tests/support/local_servers.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/web/check_environment.h"
#include "tests/web/fake_http_source.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Looks, at each block, at what lies on the disk beside the archive.
class WatchedProgress : public RecordedProgress {
public:
    explicit WatchedProgress(QString folder) : folder_(std::move(folder)) {}
    qint64 largestBeside = 0;  // the largest file beside the archive seen
    void setText(const QString& text) override {
        RecordedProgress::setText(text);
        for (const QString& name : Files::namesIn(folder_))
            if (name.startsWith("full180.lzh.~"))
                largestBeside = qMax(largestBeside, QFileInfo(folder_ + name).size());
    }

private:
    QString folder_;
};

}  // namespace

TEST(UpdateCheck, AnArchiveWithoutEndIsBrokenOffOnTheDiskAndTheOldOneStays) {
    TempFolder served, t;
    LocalHttpServer server(served.path());
    ASSERT_TRUE(server.running());
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    // The server gives up by itself after 64 MiB, the check at 4 MiB.
    served.write("update.txt", ("[Release]\r\nversion=1.8.0\r\nURL_Full=" + base +
                                "endless/64/full180.lzh\r\nFileName=full180.lzh\r\n")
                                   .toUtf8());
    t.write("full180.lzh", "the old archive");
    // What a download killed part-way left: gone with the next one.
    t.write("full180.lzh.~rarav~0k1ll3d", "a part of an archive");
    InternetHttpSource http;
    WatchedProgress progress(t.path());
    UpdateCheck::Environment env = checkEnvironment(t.path(), http, base + "update.txt", &progress);
    env.archiveLimit = 4 * 1024 * 1024;
    {
        ScopedPrompts p;
        p->expectMessage("新しいバージョンが存在します(1.8.0)。", Prompts::vbYes)
            .expectMessage("ダウンロードできませんでした。", Prompts::vbOK, Prompts::vbCritical)
            .expectMessage("ダウンロードに失敗しました。", Prompts::vbOK, Prompts::vbCritical);
        UpdateCheck::MnuUpdateCheck_Click(env);
    }
    EXPECT_GE(progress.largestBeside, 2 * 1024 * 1024) << "the bytes were not on the disk as they arrived";
    EXPECT_TRUE(progress.finished);
    EXPECT_EQ(t.read("full180.lzh"), "the old archive");
    QStringList left = Files::namesIn(t.path());
    left.sort();
    EXPECT_EQ(left, QStringList({"full180.lzh", "update.txt"}));
}

// A descriptor sent so slowly that no low-speed limit ends it would hold the
// check, which has no window to cancel it from, for days: past its time the
// download is broken off and the old descriptor stays.
TEST(UpdateCheck, ADescriptorTrickledWithoutEndIsBrokenOffInTime) {
    TempFolder served, t;
    LocalHttpServer server(served.path());
    ASSERT_TRUE(server.running());
    served.write("update.txt", "[Release]\r\nversion=1.8.0\r\n[Note]\r\n" + QByteArray(100 * 1024, 'n') + "\r\n");
    t.write("update.txt", "the old descriptor");
    InternetHttpSource http;
    UpdateCheck::Environment env =
        checkEnvironment(t.path(), http, QStringLiteral("http://127.0.0.1:%1/slow/300/update.txt").arg(server.port()));
    env.descriptorTimeLimitMs = 1000;
    ScopedPrompts p;
    p->expectMessage("update.txtをダウンロードできませんでした。").expectMessage("update.txtの取得に失敗しました。");
    UpdateCheck::MnuUpdateCheck_Click(env);
    EXPECT_EQ(t.read("update.txt"), "the old descriptor");
    EXPECT_EQ(Files::namesIn(t.path()), QStringList{"update.txt"});
}
