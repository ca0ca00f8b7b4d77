// Downloads from a server that sends the client on: a few hops are followed,
// a server that sends it on in circles ends the download as a failure instead
// of holding the update check for ever, and an address of this computer is
// never where a download comes from, nor a server of another scheme.
#include "web/http_download.h"
#include "web/internet_http_source.h"

#include "tests/support/local_servers.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"

#include <QUrl>
#include <gtest/gtest.h>

TEST(HttpDownload, RedirectsAreFollowedAFewHopsAndNeverToAFile) {
    TempFolder served, t, elsewhere, ftpRoot;
    LocalHttpServer server(served.path());
    ASSERT_TRUE(server.running());
    served.write("update.txt", "the descriptor");
    ftpRoot.write("update.txt", "a descriptor from an FTP server");
    LocalFtpServer ftp(ftpRoot.path());
    ASSERT_TRUE(ftp.running());
    const QString ftpFile = QStringLiteral("ftp://quillby:secret@127.0.0.1:%1/update.txt").arg(ftp.port());
    const QString secret = elsewhere.write("id_rsa", "a private key");
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    struct Case {
        QString path;
        bool fetched;
    };
    const Case cases[] = {
        {"redirect/3/update.txt", true},
        {"redirect/29/update.txt", true},
        // Each hop answers at once, so a follower without a limit goes on
        // for as long as the server does.
        {"redirect/200/update.txt", false},
        {"location/" + QString::fromLatin1(QUrl::toPercentEncoding("file://" + secret)), false},
        {"location/" + QString::fromLatin1(QUrl::toPercentEncoding(ftpFile)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        t.write("update.txt", "the old descriptor");
        InternetHttpSource http;
        ASSERT_TRUE(http.openSession(15000, 30000));
        ScopedPrompts p;
        // A hop that is not followed leaves the address unopened: no server
        // ever answered with the file.
        if (!c.fetched) p->expectMessage("サーバーに接続できませんでした。", Prompts::vbOK, Prompts::vbCritical);
        EXPECT_EQ(UpdateDownload::HttpDownload(http, base + c.path, t.file("update.txt"), nullptr) > 0, c.fetched);
        EXPECT_EQ(t.read("update.txt"), c.fetched ? "the descriptor" : "the old descriptor");
    }
}
