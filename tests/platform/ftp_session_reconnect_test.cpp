// A session whose server went away or spoke unasked while it was silent:
// the next call logs on again where the session was, or fails at once with
// the reason, and nothing is left running behind it.
#include "platform/internet.h"
#include "tests/support/local_servers.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using namespace Internet;

namespace {

// Names the server and the log-on must carry as they are, reconnect or not.
const QString kUser = QStringLiteral("q\"<&\\u");
const QString kPassword = QStringLiteral("p \"<&\\ w:@/");
const QString kFolder = QStringLiteral("w \"<&\\ #%;type=a");

FtpLogin loginTo(int port, bool passive) {
    FtpLogin login;
    login.host = QStringLiteral("127.0.0.1");
    login.port = port;
    login.user = kUser;
    login.password = kPassword;
    login.passive = passive;
    login.connectTimeoutMs = 5000;
    login.receiveTimeoutMs = 5000;
    return login;
}

LocalFtpServer::Options pyOptions() {
    LocalFtpServer::Options o;
    o.user = kUser;
    o.password = kPassword;
    return o;
}

int threadCount() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }
int fileCount() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size()); }

std::string said(const FtpSession& s) {
    return std::to_string(s.lastError()) + " " + s.lastResponse().toStdString();
}

}  // namespace

// Servers that hang up on a silent session, say "421" and keep the
// connection, or hang up just as the next command comes (as over a slow
// line), in both transfer modes and with or without an idle call: each kind
// of call, made first after the silence, logs on again and lands in the
// folder the session was in.
TEST(FtpSessionReconnect, EveryCallAfterASilenceTheServerEndedLandsInTheSameFolder) {
    const struct {
        const char* name;
        bool vsftpd, staysOpen, late, quietly, passive;
    } kinds[] = {
        {"vsftpd passive", true, false, false, false, true},
        {"vsftpd active", true, false, false, false, false},
        {"pyftpdlib active", false, false, false, false, false},
        {"pyftpdlib says 421 and stays", false, true, false, false, true},
        {"pyftpdlib says 421 as the command comes", false, false, true, false, false},
        {"pyftpdlib hangs up without a word as the command comes", false, false, true, true, true},
    };
    enum Call { Put, List, Find, MakeFolder, Delete, Up, Exists, Count };
    struct Case {
        TempFolder root;
        QString folder;   // below the server's root
        QString entered;  // as the session names it
        std::unique_ptr<LocalServer> server;
        FtpSession sessions[2 * Count];
    };
    TempFolder local;
    const QString page = local.write(QStringLiteral("p.htm"), "<p>a</p>\r\n");
    Case cases[std::size(kinds)];
    for (size_t k = 0; k < std::size(kinds); ++k) {
        const auto& kind = kinds[k];
        Case& c = cases[k];
        SCOPED_TRACE(kind.name);
        // vsftpd keeps a name's bytes as they came (CP932): its folder is
        // one that reads the same in UTF-8.
        c.folder = kind.vsftpd ? kFolder : QStringLiteral("日記 \"<&\\ #%");
        // vsftpd, run by the tests' user, shows the machine's whole tree:
        // there the folder is also entered from the server's root.
        c.entered = (kind.vsftpd && !kind.passive ? c.root.path() : QString()) + c.folder;
        ASSERT_TRUE(QDir().mkpath(c.root.path() + c.folder + QStringLiteral("/sub")));
        c.root.write(c.folder + QStringLiteral("/old.htm"), "x");
        if (kind.vsftpd) {
            LocalVsftpdServer::Options o;
            o.idleSeconds = 1;
            c.server = std::make_unique<LocalVsftpdServer>(c.root.path(), o);
        } else {
            LocalFtpServer::Options o = pyOptions();
            o.lateQuietly = kind.quietly;
            if (kind.late) o.lateAfter = 1;
            else o.idleSeconds = 1;
            o.idleStaysOpen = kind.staysOpen;
            c.server = std::make_unique<LocalFtpServer>(c.root.path(), o);
        }
        ASSERT_TRUE(c.server->running());
        FtpLogin login = loginTo(c.server->port(), kind.passive);
        if (kind.vsftpd) login.user = LocalVsftpdServer::user();
        for (int i = 0; i < 2 * Count; ++i) {
            if (i % 2) c.sessions[i].setIdleCallback([] {});
            ASSERT_TRUE(c.sessions[i].connect(login)) << said(c.sessions[i]);
            ASSERT_TRUE(c.sessions[i].setCurrentDirectory(c.entered)) << said(c.sessions[i]);
        }
    }
    QThread::msleep(1800);
    for (size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(kinds[k].name);
        const TempFolder& root = cases[k].root;
        const QString& folder = cases[k].folder;
        const QString& entered = cases[k].entered;
        for (int i = 0; i < 2 * Count; ++i) {
            FtpSession& s = cases[k].sessions[i];
            SCOPED_TRACE(i);
            QStringList names;
            switch (Call(i / 2)) {
            case Put:
                EXPECT_TRUE(s.putFile(page, QStringLiteral("p%1.htm").arg(i), TransferType::Ascii)) << said(s);
                EXPECT_TRUE(QFile::exists(root.path() + folder + QStringLiteral("/p%1.htm").arg(i)));
                break;
            case List:
                EXPECT_TRUE(s.listNames(names)) << said(s);
                EXPECT_TRUE(names.contains(QStringLiteral("old.htm"))) << names.join(' ').toStdString();
                break;
            case Find:
                EXPECT_TRUE(s.findFirst(QStringLiteral("old.htm"))) << said(s);
                break;
            case MakeFolder:
                EXPECT_TRUE(s.createDirectory(QStringLiteral("new%1").arg(i))) << said(s);
                EXPECT_TRUE(QDir(root.path() + folder + QStringLiteral("/new%1").arg(i)).exists());
                break;
            case Delete:
                root.write(folder + QStringLiteral("/d%1.htm").arg(i), "x");
                EXPECT_TRUE(s.deleteFile(QStringLiteral("d%1.htm").arg(i))) << said(s);
                EXPECT_FALSE(QFile::exists(root.path() + folder + QStringLiteral("/d%1.htm").arg(i)));
                break;
            case Up:
                EXPECT_TRUE(s.setCurrentDirectory(QStringLiteral(".."))) << said(s);
                EXPECT_EQ(s.currentDirectory(), entered.left(qMax<qsizetype>(0, entered.lastIndexOf('/'))));
                EXPECT_TRUE(s.findFirst(folder)) << said(s);
                break;
            case Exists:
                EXPECT_TRUE(s.folderExists(QStringLiteral("sub"))) << said(s);
                EXPECT_EQ(s.currentDirectory(), entered);
                break;
            case Count:
                break;
            }
        }
    }
}

// A session silent longer than its reply time-out, on a server that keeps
// it: a call whose first command would go only after a wait (a command in
// the current folder, the folder it is in) is not given up as timed out.
TEST(FtpSessionReconnect, ACallAfterASilenceLongerThanTheReplyTimeOutGoesThrough) {
    TempFolder root;
    const QString folder = QStringLiteral("日記 \"<&\\ #%");
    ASSERT_TRUE(QDir().mkpath(root.path() + folder + QStringLiteral("/gone")));
    LocalFtpServer server(root.path(), pyOptions());
    ASSERT_TRUE(server.running());
    FtpLogin login = loginTo(server.port(), true);
    login.receiveTimeoutMs = 1000;
    enum Call { MakeFolder, Delete, RemoveFolder, Exists, Enter, Count };
    FtpSession sessions[2 * Count];
    for (int i = 0; i < 2 * Count; ++i) {
        if (i % 2) sessions[i].setIdleCallback([] {});
        ASSERT_TRUE(sessions[i].connect(login)) << said(sessions[i]);
        ASSERT_TRUE(sessions[i].setCurrentDirectory(folder)) << said(sessions[i]);
    }
    root.write(folder + QStringLiteral("/d2.htm"), "x");
    root.write(folder + QStringLiteral("/d3.htm"), "x");
    QThread::msleep(1300);
    for (int i = 0; i < 2 * Count; ++i) {
        FtpSession& s = sessions[i];
        SCOPED_TRACE(i);
        switch (Call(i / 2)) {
        case MakeFolder:
            EXPECT_TRUE(s.createDirectory(QStringLiteral("new%1").arg(i))) << said(s);
            break;
        case Delete:
            EXPECT_TRUE(s.deleteFile(QStringLiteral("d%1.htm").arg(i))) << said(s);
            break;
        case RemoveFolder:
            // The second session finds the folder the first removed.
            EXPECT_EQ(s.removeDirectory(QStringLiteral("gone")), i % 2 == 0) << said(s);
            if (i % 2) {
                EXPECT_TRUE(s.lastResponse().startsWith(QStringLiteral("550"))) << said(s);
            }
            break;
        case Exists:
            EXPECT_TRUE(s.folderExists(QStringLiteral("."))) << said(s);
            break;
        case Enter:
            EXPECT_TRUE(s.setCurrentDirectory(QStringLiteral("."))) << said(s);
            EXPECT_EQ(s.currentDirectory(), folder);
            break;
        case Count:
            break;
        }
    }
    EXPECT_EQ(QDir(root.path() + folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("new0"), QStringLiteral("new1")}));
    EXPECT_EQ(QDir(root.path() + folder).entryList(QDir::Files), QStringList());
}

// The server stopped between two calls: while it is away the call fails at
// once as a connection that cannot be made, and once it is back on its port
// (with the user's password changed meanwhile, or not) the session goes on
// in its folder or says the password is wrong. A password outside CP932
// goes to a UTF-8 server as it did at the first log-on.
TEST(FtpSessionReconnect, AServerStoppedAndStartedAgainBetweenCalls) {
    const struct {
        bool withIdle;
        const char* encoding;
        QString password, folder;
    } cases[] = {
        {false, "cp932", kPassword, QStringLiteral("日記 \"<&\\ #%")},
        {true, "utf8", QStringLiteral("〜¥−🍣 \"<&\\"), kFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        TempFolder root, local;
        const QString& folder = c.folder;
        ASSERT_TRUE(QDir().mkpath(root.path() + folder));
        const QString page = local.write(QStringLiteral("p.htm"), "<p>a</p>\r\n");
        LocalFtpServer::Options o = pyOptions();
        o.encoding = QString::fromLatin1(c.encoding);
        o.password = c.password;
        auto server = std::make_unique<LocalFtpServer>(root.path(), o);
        ASSERT_TRUE(server->running());
        const int port = server->port();
        FtpSession ftp;
        if (c.withIdle) ftp.setIdleCallback([] {});
        FtpLogin login = loginTo(port, true);
        login.password = c.password;
        ASSERT_TRUE(ftp.connect(login)) << said(ftp);
        ASSERT_TRUE(ftp.setCurrentDirectory(folder)) << said(ftp);
        ASSERT_TRUE(ftp.putFile(page, QStringLiteral("a.htm"), TransferType::Ascii)) << said(ftp);

        server.reset();
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(ftp.putFile(page, QStringLiteral("b.htm"), TransferType::Ascii));
        EXPECT_EQ(ftp.lastError(), Error::CannotConnect) << said(ftp);
        EXPECT_LT(clock.elapsed(), 3000);

        o.port = port;
        server = std::make_unique<LocalFtpServer>(root.path(), o);
        ASSERT_TRUE(server->running());
        EXPECT_TRUE(ftp.putFile(page, QStringLiteral("c.htm"), TransferType::Ascii)) << said(ftp);
        EXPECT_TRUE(QFile::exists(root.path() + folder + QStringLiteral("/c.htm")));

        server.reset();
        o.password = QStringLiteral("changed");
        server = std::make_unique<LocalFtpServer>(root.path(), o);
        ASSERT_TRUE(server->running());
        EXPECT_FALSE(ftp.putFile(page, QStringLiteral("d.htm"), TransferType::Ascii));
        EXPECT_EQ(ftp.lastError(), Error::IncorrectPassword) << said(ftp);
        EXPECT_FALSE(QFile::exists(root.path() + folder + QStringLiteral("/d.htm")));
    }
}

// A data connection the server cuts in the middle of a file fails that file
// at once, and the next file goes up in the same folder.
TEST(FtpSessionReconnect, AFileWhoseDataConnectionTheServerCutsFailsAloneAndAtOnce) {
    for (const bool withIdle : {false, true}) {
        SCOPED_TRACE(withIdle);
        TempFolder root, local;
        ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("www")));
        LocalFtpServer::Options o = pyOptions();
        o.cutDataOn = QStringLiteral("big.gif");
        LocalFtpServer server(root.path(), o);
        ASSERT_TRUE(server.running());
        FtpSession ftp;
        if (withIdle) ftp.setIdleCallback([] {});
        ASSERT_TRUE(ftp.connect(loginTo(server.port(), true))) << said(ftp);
        ASSERT_TRUE(ftp.setCurrentDirectory(QStringLiteral("www"))) << said(ftp);
        const QString big = local.write(QStringLiteral("big.gif"), QByteArray(8 << 20, 'x'));
        const QString page = local.write(QStringLiteral("p.htm"), "<p>a</p>\r\n");
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(ftp.putFile(big, QStringLiteral("big.gif"), TransferType::Binary));
        EXPECT_NE(ftp.lastError(), Error::None);
        EXPECT_NE(ftp.lastError(), Error::Timeout) << said(ftp);
        EXPECT_LT(clock.elapsed(), 3000) << said(ftp);
        EXPECT_TRUE(ftp.putFile(page, QStringLiteral("p.htm"), TransferType::Ascii)) << said(ftp);
        EXPECT_TRUE(QFile::exists(root.path() + QStringLiteral("www/p.htm")));
    }
}

// Sessions one after another, some left until their server hung up, some
// closed while silent, two of them after a transfer long enough to go on on
// the session's own thread: none leaves a thread or an open file behind, and
// a close after the server went takes no time.
TEST(FtpSessionReconnect, SessionsOneAfterAnotherLeaveNothingRunning) {
    TempFolder root, local, slowRoot;
    LocalVsftpdServer::Options o;
    o.idleSeconds = 1;
    LocalVsftpdServer server(root.path(), o);
    ASSERT_TRUE(server.running());
    LocalFtpServer::Options slowOptions = pyOptions();
    slowOptions.slowOn = QStringLiteral("slow.htm");
    LocalFtpServer slow(slowRoot.path(), slowOptions);
    ASSERT_TRUE(slow.running());
    FtpLogin login = loginTo(server.port(), true);
    login.user = LocalVsftpdServer::user();
    const QString page = local.write(QStringLiteral("p.htm"), "<p>a</p>\r\n");
    {
        FtpSession warm;
        warm.setIdleCallback([] {});
        ASSERT_TRUE(warm.connect(login));
        ASSERT_TRUE(warm.putFile(page, QStringLiteral("p.htm"), TransferType::Ascii));
    }
    const int threads = threadCount(), files = fileCount();
    std::vector<std::unique_ptr<FtpSession>> silent;
    for (int i = 0; i < 20; ++i) {
        auto s = std::make_unique<FtpSession>();
        int idleCalls = 0;
        s->setIdleCallback([&idleCalls] { ++idleCalls; });
        const bool slowly = i == 1 || i == 3;
        ASSERT_TRUE(s->connect(slowly ? loginTo(slow.port(), true) : login)) << said(*s);
        ASSERT_TRUE(s->putFile(page, slowly ? QStringLiteral("slow.htm") : QStringLiteral("p%1.htm").arg(i), TransferType::Ascii)) << said(*s);
        if (slowly) {
            EXPECT_GT(idleCalls, 0);
        }
        s->setIdleCallback([] {});
        if (i % 2) silent.push_back(std::move(s));
    }
    // A kept session holds at most its one transfer thread.
    EXPECT_GE(threadCount(), threads + 2);
    EXPECT_LE(threadCount(), threads + 10);
    QThread::msleep(1600);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i) silent[i]->close();
    EXPECT_LT(clock.elapsed(), 1000);
    for (int i = 5; i < 10; ++i) EXPECT_TRUE(silent[i]->putFile(page, QStringLiteral("q%1.htm").arg(i), TransferType::Ascii)) << said(*silent[i]);
    silent.clear();
    EXPECT_EQ(threadCount(), threads);
    EXPECT_EQ(fileCount(), files);
}
