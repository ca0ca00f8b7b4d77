#pragma once
// Real servers on 127.0.0.1 for network tests, started on a free port and
// stopped when the object goes out of scope.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class LocalServer {
public:
    LocalServer() = default;
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;
    int port() const { return port_; }
    bool running() const { return port_ > 0; }
    void stop();

protected:
    // Runs python3 with arguments and reads the port from the line of its
    // output that marks it (the text before the number).
    void start(const QStringList& arguments, const QString& marker);
    // Runs a server that prints nothing, told to listen on port, and waits
    // until it accepts connections there.
    void startListening(const QString& program, const QStringList& arguments, int port);
    // A port on 127.0.0.1 that nothing listens on at the moment.
    static int freePort();

private:
    QProcess process_;
    int port_ = 0;
};

// pyftpdlib with one user; the root folder is the user's home.
class LocalFtpServer : public LocalServer {
public:
    struct Options {
        QString user = QStringLiteral("quillby");
        QString password = QStringLiteral("secret");
        QString encoding = QStringLiteral("cp932");
        QString dropOn;  // a file name whose upload makes the server hang up
        bool ignoreCase = false;  // names match in any letter case, as on Windows
        QString slowOn;  // a file name whose upload the server answers half a second late
        QString failWriteOn;  // a file name the server receives, then answers 451 as on a full disk
        // "name" or "name:code": the server receives the whole file, keeps
        // its first half and answers with that code (426 unless given).
        QStringList refuseAfter;
        QStringList listAlso;  // lines the server adds to every name listing
        double idleSeconds = 0;  // says "421" to a client silent this long and hangs up (0: never)
        bool idleStaysOpen = false;  // says "421" but keeps the connection
        double lateAfter = 0;  // answers the first command after a silence this long with "421" and hangs up
        bool lateQuietly = false;  // hangs up then without a word
        QString cutDataOn;  // a file name whose data connection the server closes after the first bytes
        bool refuseSize = false;  // answers SIZE "502", as a server without the command
        bool hangSize = false;  // never answers SIZE, and every other command as usual
        int port = 0;  // where to listen (0: a free port), to come back where a stopped server was
    };
    LocalFtpServer(const QString& root, const Options& options);
    explicit LocalFtpServer(const QString& root) : LocalFtpServer(root, Options()) {}
    // A size of file that the server of cutDataOn cuts while the client is
    // still sending it (the client fails the write), however late the server
    // gets to read: more than this system lets a client's send buffer and
    // the server's data connection hold. A smaller file can sit there whole
    // before the cut, and the client then hears of the cut as the server's
    // "426" reply instead.
    static qint64 cutWhileSendingSize();
};

// vsftpd, which stores what it receives in ASCII mode as it arrived, so that
// uploaded bytes can be compared with the local files. It runs as the user
// who starts it, which allows anonymous log-ons only: any password will do.
class LocalVsftpdServer : public LocalServer {
public:
    struct Options {
        QString refuse;  // a file name the server refuses to store
        int idleSeconds = 0;  // hangs up on a client silent this long (0: never)
        int port = 0;  // where to listen (0: a free port)
    };
    LocalVsftpdServer(const QString& root, const Options& options);
    explicit LocalVsftpdServer(const QString& root) : LocalVsftpdServer(root, Options()) {}
    static QString user() { return QStringLiteral("anonymous"); }

private:
    QTemporaryDir config_;
};

// Python's http.server serving a folder; an address below "/status/NNN/" is
// answered with that status and a short error page.
class LocalHttpServer : public LocalServer {
public:
    explicit LocalHttpServer(const QString& root);
};
