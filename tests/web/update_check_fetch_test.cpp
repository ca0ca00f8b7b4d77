// The update check's downloads: what it fetches and from where, what it
// refuses, and how a failed or slow fetch ends with the file already there
// left as it was.
#include "web/update_check.h"

#include "core/update_descriptor.h"
#include "web/http_download.h"
#include "web/internet_http_source.h"

#include "core/ini_file.h"
#include "core/shared_state.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/full_disk.h"
#include "tests/support/local_servers.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/web/check_environment.h"
#include "tests/web/fake_http_source.h"
#include "tests/web/update_check_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstring>
#include <optional>

using namespace UpdateCheckFixture;

// A server that answers with an error page, or a redirection without an
// address to follow: the progress window ends with the failure, the user is
// told, and the file already there stays as it was.
TEST(UpdateCheck, AnErrorPageEndsTheDownloadAndWritesNothing) {
    TempFolder served, t;
    LocalHttpServer server(served.path());
    ASSERT_TRUE(server.running());
    MainWindow top;
    t.write("patch175.lzh", "the old archive");
    for (const int status : {404, 500, 302}) {
        SCOPED_TRACE(status);
        InternetHttpSource http;
        ASSERT_TRUE(http.openSession(15000, 30000));
        RecordedProgress progress;
        ScopedPrompts p;
        p->expectMessage("update.txtをダウンロードできませんでした。", Prompts::vbOK, Prompts::vbCritical);
        const QString address = QStringLiteral("http://127.0.0.1:%1/status/%2/patch175.lzh").arg(server.port()).arg(status);
        EXPECT_EQ(UpdateDownload::HttpDownload(http, address, t.file("patch175.lzh"), &progress), 0);
        EXPECT_TRUE(progress.finished);
        ASSERT_FALSE(progress.texts.isEmpty());
        EXPECT_TRUE(progress.texts.last().startsWith("ダウンロード失敗")) << progress.texts.last().toStdString();
        EXPECT_EQ(t.read("patch175.lzh"), "the old archive");
        EXPECT_EQ(top.status.last(), "Can't download " + address);
    }
}

// The descriptor comes from the server unauthenticated: an archive address
// of another scheme than HTTP is refused before anything is fetched, so a
// file of this computer never lands in the program folder as the update.
// The scheme's letter case does not matter.
TEST(UpdateCheck, OnlyHttpArchiveAddressesAreFetched) {
    TempFolder served, t, elsewhere;
    LocalHttpServer server(served.path());
    ASSERT_TRUE(server.running());
    const QString base = QStringLiteral("http://127.0.0.1:%1/software/quillby/").arg(server.port());
    served.write("software/quillby/full180.lzh", "the archive");
    const QString secret = elsewhere.write("id_rsa", "a private key");
    struct Case {
        QString address;
        bool fetched;
    };
    const Case cases[] = {
        {"file://" + secret, false},
        {"FILE://" + secret, false},
        {secret, false},
        {"dict://127.0.0.1:" + QString::number(server.port()) + "/d:x", false},
        {"HTTP://127.0.0.1:" + QString::number(server.port()) + "/software/quillby/full180.lzh", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        QFile::remove(t.file("full180.lzh"));
        served.write("software/quillby/update.txt",
                     ("[Release]\r\nversion=1.8.0\r\nURL_Full=" + c.address + "\r\nFileName=full180.lzh\r\n").toUtf8());
        MainWindow top;
        InternetHttpSource http;
        UpdateCheck::Environment env = environment(t, http);
        env.descriptorAddress = base + "update.txt";
        {
            ScopedPrompts p;
            p->expectMessage("新しいバージョンが存在します(1.8.0)。", Prompts::vbYes);
            if (c.fetched)
                p->expectMessage("ダウンロードが完了しました。").expectMessage("Quillby Updaterが見つかりません。");
            else
                p->expectMessage("ダウンロードに失敗しました。\r\n「" + c.address + "」はHTTPのアドレスではありません。",
                                 Prompts::vbOK, Prompts::vbCritical);
            UpdateCheck::MnuUpdateCheck_Click(env);
        }
        EXPECT_EQ(t.read("full180.lzh"), c.fetched ? "the archive" : "");
        EXPECT_EQ(top.updaterMenu, c.fetched);
    }
}

// A descriptor fetched over https names an archive that must come the same
// way: a plain address would let anyone on the way swap the archive. A plain
// descriptor may name either, as the default update address is plain.
TEST(UpdateCheck, ASecureDescriptorNamesOnlyASecureArchive) {
    struct Case {
        const char* descriptor;
        const char* archive;
        bool fetched;
    };
    const Case cases[] = {
        {"https://u.example/update.txt", "http://u.example/full180.lzh", false},
        {"HTTPS://u.example/update.txt", "HTTP://u.example/full180.lzh", false},
        {"https://u.example/update.txt", "Https://u.example/full180.lzh", true},
        {"http://u.example/update.txt", "http://u.example/full180.lzh", true},
        {"http://u.example/update.txt", "https://u.example/full180.lzh", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.descriptor) + " -> " + c.archive);
        TempFolder t;
        MainWindow top;
        FakeHttpSource http;
        http.replies[c.descriptor] = {HttpSource::Result::Complete,
                                      {QByteArray("[Release]\r\nversion=1.8.0\r\nURL_Full=") + c.archive +
                                       "\r\nFileName=full180.lzh\r\n"}};
        http.replies[c.archive] = {HttpSource::Result::Complete, {"the archive"}};
        UpdateCheck::Environment env = environment(t, http);
        env.descriptorAddress = c.descriptor;
        ScopedPrompts p;
        p->expectMessage("新しいバージョンが存在します(1.8.0)。", Prompts::vbYes);
        if (c.fetched)
            p->expectMessage("ダウンロードが完了しました。").expectMessage("Quillby Updaterが見つかりません。");
        else
            p->expectMessage(QStringLiteral("ダウンロードに失敗しました。\r\n「%1」は暗号化されていないアドレスです。").arg(c.archive),
                             Prompts::vbOK, Prompts::vbCritical);
        UpdateCheck::MnuUpdateCheck_Click(env);
        EXPECT_EQ(http.requested.contains(c.archive), c.fetched);
        EXPECT_EQ(t.read("full180.lzh"), c.fetched ? "the archive" : "");
        EXPECT_EQ(top.updaterMenu, c.fetched);
    }
}

// A slow server: the window keeps handling events while the archive trickles
// in, the progress window shows as soon as the server answers, the rate is
// timed from there, and a second check (or the hand-over) clicked meanwhile
// is refused instead of nesting inside the first.
TEST(UpdateCheck, ASlowDownloadKeepsTheWindowResponsiveAndRefusesASecondCheck) {
    TempFolder served, t;
    LocalHttpServer server(served.path());
    ASSERT_TRUE(server.running());
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    constexpr int pauseMs = 200;
    const QByteArray archive(2048, 'L');  // two blocks, each after a pause
    served.write("software/quillby/full180.lzh", archive);
    served.write("software/quillby/update.txt",
                 ("[Release]\r\nversion=1.8.0\r\nURL_Full=" + base + QStringLiteral("slow/%1/").arg(pauseMs) +
                  "software/quillby/full180.lzh\r\nFileName=full180.lzh\r\n")
                     .toUtf8());
    MainWindow top;
    writeFakeUpdater(t);
    InternetHttpSource http;
    RecordedProgress progress;
    UpdateCheck::Environment env = environment(t, http, &progress);
    env.descriptorAddress = base + "software/quillby/update.txt";

    int ticks = 0, ticksAtStart = -1, ticksAtFirstBlock = -1;
    bool clickedAgain = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (ticksAtStart < 0 && !progress.texts.isEmpty()) ticksAtStart = ticks;
        if (ticksAtFirstBlock < 0 && progress.texts.size() > 1) ticksAtFirstBlock = ticks;
        if (ticksAtStart >= 0 && !clickedAgain) {
            clickedAgain = true;
            UpdateCheck::MnuUpdateCheck_Click(env);
            UpdateCheck::MnuQuillbyUpdater_Click(env);
        }
    });
    timer.start();
    const QString refusal = "アップデートを確認しています。終わるまでお待ちください。";
    ScopedPrompts p;
    p->expectMessage("新しいバージョンが存在します(1.8.0)。", Prompts::vbYes)
        .expectMessage(refusal)
        .expectMessage(refusal)
        .expectMessage("ダウンロードが完了しました。")
        .expectMessage("QuillbyUpdaterを起動しますか？", Prompts::vbNo);
    UpdateCheck::MnuUpdateCheck_Click(env);
    timer.stop();

    EXPECT_EQ(t.read("full180.lzh"), archive);
    EXPECT_FALSE(top.ended);
    // The pauses took at least 2 x 200 ms; the window ran its timer all along.
    EXPECT_GE(ticks, 10);
    ASSERT_GE(ticksAtStart, 0);
    EXPECT_GE(ticksAtFirstBlock - ticksAtStart, 3) << "the progress window came only with the first block";
    // Timed from the answer, 2048 bytes took about 400 ms (41 kbps); timed
    // from the first block, about 200 ms (82 kbps).
    const QString last = progress.texts.last();
    ASSERT_TRUE(last.startsWith("ダウンロード完了！")) << last.toStdString();
    const QString rate = last.section("bytes received(", 1).section("kbps", 0, 0);
    EXPECT_LT(rate.toDouble(), 2048.0 * 8 / (1.5 * pauseMs)) << last.toStdString();
    EXPECT_FALSE(QFileInfo::exists(t.file("QuillbyUpTmp")));
}

// An archive that arrived whole but that the disk cannot take (no room, a
// folder the user may not write to): the message gives the file and the
// reason in the program's words, never the system's English, never blames
// the server, and the earlier file stays as it was.
TEST(UpdateCheck, AnArchiveTheDiskCannotTakeIsToldWithTheReason) {
    TempFolder t;
    MainWindow top;
    const QString archive = t.write("〜¥−🍣/full \"<&.lzh", "earlier archive");
    FakeHttpSource http;
    http.replies[kReleaseAddress] = {HttpSource::Result::Complete, {QByteArray(64 * 1024, 'a')}};
    struct Case {
        const char* name;
        bool fullDisk;  // else the archive's folder is read-only
        QString reason;
    };
    const Case cases[] = {
        {"full disk", true, QStringLiteral("ディスクに空きがありません。")},
        {"read-only folder", false,
         QStringLiteral("ファイルまたはそのフォルダーを読み書きする権限がありません。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedPrompts p;
        p->expectMessage("ダウンロードしたファイルを保存できませんでした。", Prompts::vbOK, Prompts::vbCritical);
        const auto download = [&] { return UpdateDownload::HttpDownload(http, kReleaseAddress, archive, nullptr) == 0; };
        bool refused = false;
        if (c.fullDisk) {
            refused = onFullDisk(download, 16 * 1024);
        } else {
            const ReadOnlyFolder readOnly(t.file("〜¥−🍣"));
            refused = download();
        }
        const QStringList shown = p->shown;
        EXPECT_TRUE(refused);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(archive + "\r\n(" + c.reason)) << shown[0].toStdString();
        EXPECT_FALSE(holdsSystemsWords(shown[0])) << shown[0].toStdString();
        EXPECT_FALSE(shown[0].contains("混んでいる"));
        EXPECT_EQ(t.read("〜¥−🍣/full \"<&.lzh"), "earlier archive");
    }
}

// An update.txt without end (a broken or hostile server) is broken off once
// it is far longer than any descriptor, instead of filling the memory; the
// file already there stays.
TEST(UpdateCheck, ADescriptorFarTooLongIsBrokenOff) {
    TempFolder served, t;
    LocalHttpServer server(served.path());
    ASSERT_TRUE(server.running());
    served.write("update.txt", descriptor() + "[Note]\r\n" + QByteArray(2 * 1024 * 1024, 'n') + "\r\n");
    t.write("update.txt", "the old descriptor");
    MainWindow top;
    InternetHttpSource http;
    UpdateCheck::Environment env = environment(t, http);
    env.descriptorAddress = QStringLiteral("http://127.0.0.1:%1/update.txt").arg(server.port());
    ScopedPrompts p;
    p->expectMessage("update.txtをダウンロードできませんでした。").expectMessage("update.txtの取得に失敗しました。");
    UpdateCheck::MnuUpdateCheck_Click(env);
    EXPECT_EQ(t.read("update.txt"), "the old descriptor");
    EXPECT_EQ(top.updaterMenu, false);
}
