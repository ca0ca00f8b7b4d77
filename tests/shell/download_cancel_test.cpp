// The update check's download in the real progress window, from a server
// that trickles the archive fast enough for any low-speed limit: the
// window's Cancel ends it, and nothing of it is written.
#include "shell/frm_progress.h"
#include "shell/main_progress.h"
#include "web/internet_http_source.h"

#include "tests/support/local_servers.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/web/check_environment.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ProgressWindowDownload, CancelEndsATricklingDownloadAndWritesNothing) {
    TempFolder served, t;
    LocalHttpServer server(served.path());
    ASSERT_TRUE(server.running());
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    // 1 KiB every 300 ms: a minute for the whole archive.
    served.write("full180.lzh", QByteArray(200 * 1024, 'L'));
    served.write("update.txt",
                 ("[Release]\r\nversion=1.8.0\r\nURL_Full=" + base + "slow/300/full180.lzh\r\nFileName=full180.lzh\r\n")
                     .toUtf8());
    t.write("full180.lzh", "the old archive");

    InternetHttpSource http;
    ProgressWindowDownload progress;
    const UpdateCheck::Environment env = checkEnvironment(t.path(), http, base + "update.txt", &progress);

    // The user presses Cancel once some of the archive has arrived.
    QTimer timer;
    timer.setInterval(20);
    bool shownWhileRunning = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!frmProgress::exists()) return;
        frmProgress* w = frmProgress::instance();
        if (!w->txtText->toPlainText().contains("bytes received") || !w->Btn_Cancel->isEnabled()) return;
        shownWhileRunning = w->Btn_Cancel->isVisible() && !w->Btn_OK->isEnabled();
        w->Btn_Cancel->click();
    });
    timer.start();
    ScopedPrompts p;
    p->expectMessage("新しいバージョンが存在します(1.8.0)。", Prompts::vbYes);
    UpdateCheck::MnuUpdateCheck_Click(env);
    timer.stop();

    EXPECT_TRUE(shownWhileRunning);
    EXPECT_EQ(t.read("full180.lzh"), "the old archive");
    EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"full180.lzh", "update.txt"}));
    ASSERT_TRUE(frmProgress::exists());
    frmProgress* w = frmProgress::instance();
    EXPECT_TRUE(w->txtText->toPlainText().startsWith("ダウンロードを中止しました。"));
    EXPECT_FALSE(w->Btn_Cancel->isVisible());
    EXPECT_TRUE(w->Btn_OK->isEnabled());
    w->Btn_OK->click();
    EXPECT_FALSE(frmProgress::exists());
}

}  // namespace
