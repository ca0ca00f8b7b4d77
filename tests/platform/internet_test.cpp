#include "platform/internet.h"
#include "tests/support/broken_pairs.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/local_servers.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <gtest/gtest.h>

using namespace Internet;

namespace {

FtpLogin loginFor(const LocalServer& server, bool passive = true) {
    FtpLogin login;
    login.host = QStringLiteral("127.0.0.1");
    login.port = server.port();
    login.user = QStringLiteral("quillby");
    login.password = QStringLiteral("secret");
    login.passive = passive;
    login.connectTimeoutMs = 5000;
    login.receiveTimeoutMs = 5000;
    return login;
}

class FtpSessionTest : public ::testing::TestWithParam<bool> {};

}  // namespace

// The operations an upload uses, in both transfer modes, with a Japanese name
// that a CP932 server must receive intact.
TEST_P(FtpSessionTest, FoldersFilesAndJapaneseNames) {
    TempFolder root, local;
    LocalFtpServer server(root.path());
    ASSERT_TRUE(server.running());
    FtpSession ftp;
    ASSERT_TRUE(ftp.connect(loginFor(server, GetParam()))) << ftp.lastResponse().toStdString();

    EXPECT_FALSE(ftp.findFirst(QStringLiteral("www")));
    EXPECT_EQ(ftp.lastError(), Error::NoMoreFiles);
    ASSERT_TRUE(ftp.createDirectory(QStringLiteral("www")));
    // An empty folder lists nothing, as WinINet reported it.
    EXPECT_FALSE(ftp.findFirst(QStringLiteral("www")));
    EXPECT_EQ(ftp.lastError(), Error::NoMoreFiles);
    EXPECT_TRUE(ftp.folderExists(QStringLiteral("www")));
    EXPECT_FALSE(ftp.folderExists(QStringLiteral("www/none")));
    EXPECT_EQ(ftp.currentDirectory(), QString());
    ASSERT_TRUE(ftp.setCurrentDirectory(QStringLiteral("www")));
    EXPECT_EQ(ftp.currentDirectory(), QStringLiteral("www"));

    const QString page = local.write(QStringLiteral("p.htm"), "<p>a</p>\r\n<p>b</p>\r\n");
    const QString picture = local.write(QStringLiteral("x.gif"), QByteArray("GIF89a\r\n\0\xff", 10));
    const QString japanese = QStringLiteral("日記～一月.htm");
    ASSERT_TRUE(ftp.putFile(page, japanese, TransferType::Ascii)) << ftp.lastResponse().toStdString();
    ASSERT_TRUE(ftp.putFile(picture, QStringLiteral("x y#%.gif"), TransferType::Binary));
    EXPECT_TRUE(QFile::exists(root.path() + QStringLiteral("www/") + japanese)) << QDir(root.path() + QStringLiteral("www")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(root.read(QStringLiteral("www/x y#%.gif")), QByteArray("GIF89a\r\n\0\xff", 10));
    EXPECT_TRUE(ftp.findFirst(japanese));
    EXPECT_TRUE(ftp.findFirst(QStringLiteral("x y#%.gif")));

    ASSERT_TRUE(ftp.createDirectory(QStringLiteral("RaravParts")));
    ASSERT_TRUE(ftp.setCurrentDirectory(QStringLiteral("RaravParts")));
    ASSERT_TRUE(ftp.putFile(picture, QStringLiteral("y.gif"), TransferType::Binary));
    ASSERT_TRUE(ftp.setCurrentDirectory(QStringLiteral("..")));
    EXPECT_EQ(ftp.currentDirectory(), QStringLiteral("www"));
    EXPECT_TRUE(QFile::exists(root.path() + QStringLiteral("www/RaravParts/y.gif")));

    ASSERT_TRUE(ftp.deleteFile(japanese));
    EXPECT_FALSE(QFile::exists(root.path() + QStringLiteral("www/") + japanese));
    EXPECT_FALSE(ftp.deleteFile(japanese));
    EXPECT_EQ(ftp.lastError(), Error::ExtendedError);
    EXPECT_TRUE(ftp.lastResponse().startsWith(QStringLiteral("550"))) << ftp.lastResponse().toStdString();
    EXPECT_FALSE(ftp.setCurrentDirectory(QStringLiteral("missing")));
    EXPECT_EQ(ftp.lastError(), Error::ExtendedError);
    EXPECT_EQ(ftp.currentDirectory(), QStringLiteral("www"));

    // Names that would smuggle a second command to the server are refused.
    EXPECT_FALSE(ftp.deleteFile(QStringLiteral("a\r\nRMD www")));
    EXPECT_EQ(ftp.lastError(), Error::InvalidOperation);
    // So are names CP932 cannot carry exactly, which would arrive as others
    // ("?.png" for both of two emoji names, 81 60 read as "～").
    for (const QString& name : {QStringLiteral("🍣.png"), QStringLiteral("🍔.png"), QStringLiteral("wave〜.htm")}) {
        EXPECT_FALSE(ftp.putFile(picture, name, TransferType::Binary)) << name.toStdString();
        EXPECT_EQ(ftp.lastError(), Error::InvalidOperation);
    }
    EXPECT_FALSE(ftp.setCurrentDirectory(QStringLiteral("café")));
    EXPECT_FALSE(QFile::exists(root.path() + QStringLiteral("www/?.png")));
    EXPECT_FALSE(ftp.putFile(local.file(QStringLiteral("none")), QStringLiteral("n.htm"), TransferType::Ascii));
    EXPECT_EQ(ftp.lastError(), Error::FileNotFound);
    EXPECT_EQ(Internet::lastError(), Error::FileNotFound);
    // A page another program made a FIFO, a folder or a link to a device is
    // refused at once: the FIFO held the upload until something wrote to it,
    // and then went up as an empty page; the device never ended.
    FifoWriter fifo(local.file(QStringLiteral("fifo.htm")));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QDir().mkpath(local.file(QStringLiteral("folder.htm"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), local.file(QStringLiteral("zero.htm"))));
    for (const char* name : {"fifo.htm", "folder.htm", "zero.htm"}) {
        EXPECT_FALSE(ftp.putFile(local.file(QLatin1String(name)), QLatin1String(name), TransferType::Ascii)) << name;
        EXPECT_EQ(ftp.lastError(), Error::FileNotFound) << name;
        EXPECT_FALSE(QFile::exists(root.path() + QStringLiteral("www/") + QLatin1String(name))) << name;
    }

    ftp.close();
    FtpSession again;
    ASSERT_TRUE(again.connect(loginFor(server)));
    ASSERT_TRUE(again.setCurrentDirectory(QStringLiteral("www/RaravParts")));
    ASSERT_TRUE(again.deleteFile(QStringLiteral("y.gif")));
    ASSERT_TRUE(again.setCurrentDirectory(QStringLiteral("..")));
    EXPECT_TRUE(again.removeDirectory(QStringLiteral("RaravParts")));
    EXPECT_FALSE(QDir(root.path() + QStringLiteral("www/RaravParts")).exists());
}

// A text file goes up with bare LF line ends, whatever mix it holds: a CR
// before an LF goes, a lone CR stays, and bytes outside ASCII pass as they
// are. (The test server drops a CR that ends a text file.)
TEST(FtpSessionText, LineEndsReachTheServerBare) {
    TempFolder root, local;
    LocalFtpServer server(root.path());
    ASSERT_TRUE(server.running());
    FtpSession ftp;
    ASSERT_TRUE(ftp.connect(loginFor(server))) << ftp.lastResponse().toStdString();
    QByteArray page;
    for (int i = 0; i < 20000; ++i) page += "<p>\x93\xfa\x8b\x4c</p>\r\n";
    const struct {
        const char* name;
        QByteArray sent, stored;
    } cases[] = {
        {"crlf.htm", "a\r\nb\r\n", "a\nb\n"},
        {"mixed.htm", "\r\na\rb\nc\r\r\nd", "\na\rb\nc\r\nd"},
        {"none.htm", "abc", "abc"},
        {"empty.htm", "", ""},
        {"crs.htm", "\r\r\rx", "\r\r\rx"},
        {"long.htm", page, QByteArray(page).replace("\r\n", "\n")},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        ASSERT_TRUE(ftp.putFile(local.write(name, c.sent), name, TransferType::Ascii)) << c.name;
        EXPECT_EQ(root.read(name), c.stored) << c.name;
    }
}

// Sizes as stored, asked after a page went up in ASCII mode (where some
// servers refuse SIZE): a name the server lacks, even the first, or one it
// cannot be sent, is unknown without hiding the others' sizes; a server
// without SIZE tells none.
TEST(FtpSessionSizes, SizesOfTheFilesAsStored) {
    for (const bool refuseSize : {false, true}) {
        SCOPED_TRACE(refuseSize ? "server without SIZE" : "server with SIZE");
        TempFolder root, local;
        root.write(QStringLiteral("日記.gif"), "GIF89a");
        QDir().mkpath(root.path() + QStringLiteral("folder.gif"));
        LocalFtpServer::Options options;
        options.refuseSize = refuseSize;
        LocalFtpServer server(root.path(), options);
        ASSERT_TRUE(server.running());
        FtpSession ftp;
        ASSERT_TRUE(ftp.connect(loginFor(server))) << ftp.lastResponse().toStdString();
        ASSERT_TRUE(ftp.putFile(local.write(QStringLiteral("p.htm"), "a\r\nb\r\n"), QStringLiteral("p.htm"),
                                TransferType::Ascii));
        QList<qint64> sizes;
        ASSERT_TRUE(ftp.fileSizes({QStringLiteral("none.gif"), QStringLiteral("日記.gif"), QStringLiteral("folder.gif"),
                                   QStringLiteral("🍣.gif"), QStringLiteral("p.htm")},
                                  sizes))
            << ftp.lastResponse().toStdString();
        EXPECT_EQ(sizes, (refuseSize ? QList<qint64>{-1, -1, -1, -1, -1} : QList<qint64>{-1, 6, -1, -1, 4}));
        // The session's transfer mode still follows the calls.
        ASSERT_TRUE(ftp.putFile(local.file(QStringLiteral("p.htm")), QStringLiteral("q.htm"), TransferType::Ascii));
        EXPECT_EQ(root.read(QStringLiteral("q.htm")), "a\nb\n");
    }
}

INSTANTIATE_TEST_SUITE_P(PassiveAndActive, FtpSessionTest, ::testing::Values(true, false));

// A server hangs up on a session left silent past its idle time-out (the
// user reading a box meanwhile); the next call logs on again, returns to the
// folder the session was in and goes on, with or without an idle call.
TEST(FtpSessionIdle, ACallAfterTheServerHungUpLogsOnAgainInTheSameFolder) {
    TempFolder root, local;
    LocalVsftpdServer::Options options;
    options.idleSeconds = 2;
    LocalVsftpdServer server(root.path(), options);
    ASSERT_TRUE(server.running());
    // vsftpd keeps a name's bytes as they came (CP932): an ASCII folder can
    // be looked at here.
    const QString folder = QStringLiteral("www/day 1#%");
    ASSERT_TRUE(QDir().mkpath(root.path() + folder));
    const QString page = local.write(QStringLiteral("〜¥−🍣.htm"), "<p>a</p>\r\n");

    FtpLogin login = loginFor(server);
    login.user = LocalVsftpdServer::user();
    // A session per call, all left silent together.
    const int kCalls = 4;
    FtpSession sessions[kCalls];
    int idleCalls = 0;
    for (int i = 0; i < kCalls; ++i) {
        if (i % 2) sessions[i].setIdleCallback([&idleCalls] { ++idleCalls; });
        ASSERT_TRUE(sessions[i].connect(login)) << sessions[i].lastResponse().toStdString();
        ASSERT_TRUE(sessions[i].setCurrentDirectory(folder)) << sessions[i].lastResponse().toStdString();
    }
    QThread::msleep(3500);

    EXPECT_TRUE(sessions[0].putFile(page, QStringLiteral("p&q.htm"), TransferType::Binary))
        << sessions[0].lastError() << " " << sessions[0].lastResponse().toStdString();
    EXPECT_EQ(root.read(folder + QStringLiteral("/p&q.htm")), QByteArray("<p>a</p>\r\n"));
    EXPECT_TRUE(sessions[1].createDirectory(QStringLiteral("RaravParts")))
        << sessions[1].lastError() << " " << sessions[1].lastResponse().toStdString();
    EXPECT_TRUE(QDir(root.path() + folder + QStringLiteral("/RaravParts")).exists());
    EXPECT_FALSE(sessions[2].findFirst(QStringLiteral("none.htm")));
    EXPECT_EQ(sessions[2].lastError(), Error::NoMoreFiles) << sessions[2].lastResponse().toStdString();
    EXPECT_TRUE(sessions[3].setCurrentDirectory(QStringLiteral("..")))
        << sessions[3].lastError() << " " << sessions[3].lastResponse().toStdString();
    EXPECT_EQ(sessions[3].currentDirectory(), QStringLiteral("www"));
    QStringList names;
    EXPECT_TRUE(sessions[3].listNames(names));
    EXPECT_EQ(names, QStringList{QStringLiteral("day 1#%")});
}

TEST(FtpSessionErrors, LogOnFailuresCarryTheirNumbers) {
    TempFolder root;
    LocalFtpServer server(root.path());
    ASSERT_TRUE(server.running());
    FtpSession ftp;

    FtpLogin wrong = loginFor(server);
    wrong.password = QStringLiteral("wrong");
    EXPECT_FALSE(ftp.connect(wrong));
    EXPECT_EQ(ftp.lastError(), Error::IncorrectPassword);
    EXPECT_TRUE(ftp.lastResponse().startsWith(QStringLiteral("530"))) << ftp.lastResponse().toStdString();

    FtpLogin unknown = loginFor(server);
    unknown.host = QStringLiteral("no-such-host.invalid");
    EXPECT_FALSE(ftp.connect(unknown));
    EXPECT_EQ(ftp.lastError(), Error::NameNotResolved);

    const int port = server.port();
    server.stop();
    FtpLogin refused = loginFor(server);
    refused.port = port;
    EXPECT_FALSE(ftp.connect(refused));
    EXPECT_EQ(ftp.lastError(), Error::CannotConnect);
}

// A password pasted with half an emoji goes to the server with U+FFFD where
// the half was, as the diary keeps such a text: a "?" there would be a
// character the user may have typed, and would log on to another account.
TEST(FtpSessionErrors, HalfASurrogatePairInThePasswordGoesAsTheReplacementCharacter) {
    for (const BrokenPair& c : brokenPairs()) {
        TempFolder root;
        LocalFtpServer::Options options;
        options.encoding = QStringLiteral("utf-8");
        options.password = c.kept;
        LocalFtpServer server(root.path(), options);
        ASSERT_TRUE(server.running());
        FtpSession ftp;
        FtpLogin login = loginFor(server);
        login.password = c.text;
        EXPECT_TRUE(ftp.connect(login)) << c.what << ": " << ftp.lastResponse().toStdString();
    }
}

TEST(HttpGet, ReadsInBlocksWithProgress) {
    TempFolder root;
    QByteArray body;
    for (int i = 0; i < 2500; ++i) body += char('a' + i % 26);
    root.write(QStringLiteral("update.txt"), body);
    LocalHttpServer server(root.path());
    ASSERT_TRUE(server.running());
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());

    QList<int> sizes;
    QByteArray got;
    qint64 lastProgress = 0;
    const HttpResult r = httpGet(
        base + QStringLiteral("update.txt"),
        [&](const QByteArray& block) {
            sizes << int(block.size());
            got += block;
            return true;
        },
        [&](qint64 received, qint64) { lastProgress = received; });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(got, body);
    EXPECT_EQ(sizes, (QList<int>{1024, 1024, 452}));
    EXPECT_EQ(lastProgress, 2500);

    const HttpResult stopped = httpGet(base + QStringLiteral("update.txt"), [](const QByteArray&) { return false; });
    EXPECT_FALSE(stopped.ok);

    const HttpResult missing = httpGet(base + QStringLiteral("none.txt"), [](const QByteArray&) { return true; });
    EXPECT_TRUE(missing.ok);
    EXPECT_EQ(missing.status, 404);

    const int port = server.port();
    server.stop();
    const HttpResult refused =
        httpGet(QStringLiteral("http://127.0.0.1:%1/update.txt").arg(port), [](const QByteArray&) { return true; });
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, Error::CannotConnect);
}

// A download from a secure address is never sent on to a plain one, where
// anyone on the way could hand over another descriptor or archive. Plain
// addresses may still go on to plain or secure ones, and none to another
// scheme. Each hop is asked as it comes, from the address it is at: no TLS
// server runs here, so the hops of a real server are plain ones, still
// followed, and one to another scheme is refused with that number.
TEST(HttpGet, ASecureDownloadIsNeverSentOnToAPlainAddress) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"https://a.example/u.txt", "http://b.example/u.txt", false},
        {"HTTPS://a.example/u.txt", "Http://a.example/u.txt", false},
        {"https://a.example/u.txt", "https://b.example/u.txt", true},
        {"https://a.example/u.txt", "ftp://b.example/u.txt", false},
        {"http://a.example/u.txt", "https://b.example/u.txt", true},
        {"http://a.example/u.txt", "http://b.example/u.txt", true},
        {"http://a.example/u.txt", "file:///etc/passwd", false},
    };
    for (const Case& c : cases) EXPECT_EQ(redirectAllowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;

    TempFolder root;
    root.write(QStringLiteral("update.txt"), "the descriptor");
    LocalHttpServer server(root.path());
    ASSERT_TRUE(server.running());
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    QByteArray got;
    const auto get = [&](const QString& path) {
        got.clear();
        return httpGet(base + path, [&got](const QByteArray& block) {
            got += block;
            return true;
        });
    };
    const HttpResult followed = get(QStringLiteral("redirect/3/update.txt"));
    EXPECT_TRUE(followed.ok);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(got, "the descriptor");
    const HttpResult toFtp = get(QStringLiteral("location/ftp%3A%2F%2F127.0.0.1%3A1%2Fupdate.txt"));
    EXPECT_FALSE(toFtp.ok);
    EXPECT_EQ(toFtp.error, Error::UnrecognizedScheme);
    EXPECT_TRUE(got.isEmpty());
}

// The address counts as opened when the server that will send the body
// answers: once, with that reply's status, never at a redirection followed.
TEST(HttpGet, OpenedIsToldOnceByTheFinalReply) {
    TempFolder root;
    root.write(QStringLiteral("update.txt"), "the descriptor");
    LocalHttpServer server(root.path());
    ASSERT_TRUE(server.running());
    struct Case {
        const char* path;
        QList<int> opened;
    };
    const Case cases[] = {
        {"update.txt", {200}},
        {"redirect/3/update.txt", {200}},
        {"redirect/1/status/404/update.txt", {404}},
        {"location/ftp%3A%2F%2F127.0.0.1%3A1%2Fupdate.txt", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpGetOptions options;
        QList<int> opened;
        options.opened = [&opened](int status) { opened << status; };
        httpGet(QStringLiteral("http://127.0.0.1:%1/%2").arg(server.port()).arg(QLatin1String(c.path)),
                [](const QByteArray&) { return true; }, {}, options);
        EXPECT_EQ(opened, c.opened);
    }
}

// Without libcurl the program still starts, and a transfer fails with a
// message naming the library instead of ending the program. The library is
// loaded at the first transfer, so the case runs in a child of this test
// program whose library path finds a broken libcurl.so.4 first.
TEST(InternetWithoutLibcurl, TransfersFailNamingTheLibrary) {
    if (qEnvironmentVariableIsSet("RARAV_TEST_BROKEN_CURL")) {
        FtpSession ftp;
        FtpLogin login;
        login.host = QStringLiteral("127.0.0.1");
        login.port = 1;
        EXPECT_FALSE(ftp.connect(login));
        EXPECT_NE(ftp.lastError(), Error::None);
        EXPECT_TRUE(ftp.lastResponse().contains(QStringLiteral("libcurl.so.4"))) << ftp.lastResponse().toStdString();
        const HttpResult r = httpGet(QStringLiteral("http://127.0.0.1:1/"), [](const QByteArray&) { return true; });
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(lastResponse().contains(QStringLiteral("libcurl を読み込めません"))) << lastResponse().toStdString();
        return;
    }
    TempFolder libs;
    libs.write(QStringLiteral("libcurl.so.4"), QByteArray("not a library"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RARAV_TEST_BROKEN_CURL"), QStringLiteral("1"));
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), libs.path());
    child.setProcessEnvironment(env);
    child.start(QFile::decodeName(program_invocation_name),
                {QStringLiteral("--gtest_filter=InternetWithoutLibcurl.TransfersFailNamingTheLibrary")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.constData();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}
