/*
 * Starts server processes for tests, learns the port each one listens on, and stops them. The FTP
 * and HTTP servers go through start, which runs python3 and reads the port from the script's own
 * output. vsftpd instead gets a port chosen up front and a config file written into a temporary
 * folder, then goes through startListening, which probes that port until it accepts. port_ stays 0
 * unless the server was seen ready, so running() is false after any failed step; stop kills the
 * process and resets port_.
 */
#include "tests/support/local_servers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

LocalServer::~LocalServer() { stop(); }

// The process is killed outright, and the wait keeps teardown to at most five seconds; port_ goes
// back to 0 so running() turns false.
void LocalServer::stop() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    port_ = 0;
}

void LocalServer::start(const QStringList& arguments, const QString& marker) {
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    // -u keeps Python's stdout unbuffered, so the port line arrives as soon as the script prints
    // it rather than when a buffer fills.
    process_.setArguments(QStringList{QStringLiteral("-u")} + arguments);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardErrorFile(qEnvironmentVariable("RARAV_TEST_SERVER_LOG", QProcess::nullDevice()));
    process_.start();
    if (!process_.waitForStarted(5000)) return;
    const QRegularExpression pattern(QRegularExpression::escape(marker) + QStringLiteral("\\s*(\\d+)"));
    // Output is gathered across reads because the marker and the number can come in separate
    // pieces, and the pattern is matched against all of it each time. With marker "PORT", output
    // "PORT 40123\n" gives port 40123. If ten seconds pass with no new output, or the process
    // ends, the loop stops and port_ stays 0.
    QByteArray seen;
    while (process_.waitForReadyRead(10000)) {
        seen += process_.readAllStandardOutput();
        const auto match = pattern.match(QString::fromUtf8(seen));
        if (match.hasMatch()) {
            port_ = match.captured(1).toInt();
            return;
        }
    }
}

// Port 0 lets the system choose a port. The probe closes when the function returns, so the port is
// free only at that moment, and another process could take it before the server binds it. Returns
// 0 when listening fails, and startListening treats that as no server.
int LocalServer::freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

void LocalServer::startListening(const QString& program, const QStringList& arguments, int port) {
    if (port <= 0) return;
    process_.setProgram(program);
    process_.setArguments(arguments);
    process_.setStandardOutputFile(qEnvironmentVariable("RARAV_TEST_SERVER_LOG", QProcess::nullDevice()));
    process_.setStandardErrorFile(qEnvironmentVariable("RARAV_TEST_SERVER_LOG", QProcess::nullDevice()));
    process_.start();
    if (!process_.waitForStarted(5000)) return;
    // Tries to connect every 20 ms for up to ten seconds, stopping early if the process exits;
    // port_ is set only after a connection succeeds.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (probe.waitForConnected(200)) {
            port_ = port;
            return;
        }
        QThread::msleep(20);
    }
}

LocalVsftpdServer::LocalVsftpdServer(const QString& root, const Options& options) {
    // The port is fixed here because vsftpd prints nothing that start could read the port from.
    const int port = options.port > 0 ? options.port : freePort();
    QStringList lines{
        "listen=YES", "listen_ipv6=NO", "listen_address=127.0.0.1", QStringLiteral("listen_port=%1").arg(port),
        "background=NO", "run_as_launching_user=YES", "seccomp_sandbox=NO",
        "anonymous_enable=YES", "local_enable=NO", "no_anon_password=YES", "anon_root=" + root,
        "write_enable=YES", "anon_upload_enable=YES", "anon_mkdir_write_enable=YES", "anon_other_write_enable=YES",
        "anon_umask=022", "ascii_upload_enable=NO", "ascii_download_enable=NO",
        "pasv_enable=YES", "pasv_address=127.0.0.1", "port_enable=YES",
        "xferlog_enable=NO", "dirmessage_enable=NO", "max_per_ip=0", "max_clients=0"};
    if (!options.refuse.isEmpty()) lines << "deny_file={" + options.refuse + "}";
    if (options.idleSeconds > 0) lines << QStringLiteral("idle_session_timeout=%1").arg(options.idleSeconds);
    const QString file = config_.filePath(QStringLiteral("vsftpd.conf"));
    QFile config(file);
    // If the config file cannot be opened or written, the server is never started and port_ stays
    // 0.
    if (!config.open(QIODevice::WriteOnly) || config.write((lines.join('\n') + '\n').toUtf8()) < 0) return;
    config.close();
    startListening(QStringLiteral("/usr/sbin/vsftpd"), {file}, port);
}

LocalFtpServer::LocalFtpServer(const QString& root, const Options& options) {
    QStringList args{QStringLiteral(RARAV_SOURCE_DIR "/tests/support/ftp_server.py"),
                     QStringLiteral("--root"), root,
                     QStringLiteral("--user"), options.user,
                     QStringLiteral("--password"), options.password,
                     QStringLiteral("--encoding"), options.encoding};
    if (!options.dropOn.isEmpty()) args << QStringLiteral("--drop") << options.dropOn;
    if (options.ignoreCase) args << QStringLiteral("--ignore-case");
    if (!options.slowOn.isEmpty()) args << QStringLiteral("--slow") << options.slowOn;
    if (!options.failWriteOn.isEmpty()) args << QStringLiteral("--fail-write") << options.failWriteOn;
    // refuseAfter and listAlso repeat their flag once per entry, so each item becomes its own pair
    // of arguments.
    for (const QString& refused : options.refuseAfter) args << QStringLiteral("--refuse-after") << refused;
    for (const QString& line : options.listAlso) args << QStringLiteral("--list-also") << line;
    if (options.idleSeconds > 0) args << QStringLiteral("--idle") << QString::number(options.idleSeconds);
    if (options.lateAfter > 0) args << QStringLiteral("--late-after") << QString::number(options.lateAfter);
    if (options.lateQuietly) args << QStringLiteral("--late-quietly");
    if (options.idleStaysOpen) args << QStringLiteral("--idle-stays-open");
    if (!options.cutDataOn.isEmpty()) args << QStringLiteral("--cut-data") << options.cutDataOn;
    if (options.refuseSize) args << QStringLiteral("--refuse-size");
    if (options.hangSize) args << QStringLiteral("--hang-size");
    if (options.port > 0) args << QStringLiteral("--port") << QString::number(options.port);
    start(args, QStringLiteral("PORT"));
}

qint64 LocalFtpServer::cutWhileSendingSize() {
    // The last figure of tcp_wmem is the most a send buffer grows to; the
    // server's fixed receive buffer and first read take well under the
    // megabyte added.
    qint64 sendBuffer = 4 << 20;
    QFile limits(QStringLiteral("/proc/sys/net/ipv4/tcp_wmem"));
    if (limits.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> figures = limits.readAll().simplified().split(' ');
        // For "4096 16384 6291456" the result is max(4194304, 6291456) + 1048576 = 7340032 bytes.
        // When the file is missing or holds other than three figures, the result is 4 MiB plus 1
        // MiB.
        if (figures.size() == 3) sendBuffer = qMax(sendBuffer, figures[2].toLongLong());
    }
    return sendBuffer + (1 << 20);
}

LocalHttpServer::LocalHttpServer(const QString& root) {
    start({QStringLiteral(RARAV_SOURCE_DIR "/tests/support/http_server.py"), QStringLiteral("--root"), root},
          QStringLiteral("PORT"));
}
