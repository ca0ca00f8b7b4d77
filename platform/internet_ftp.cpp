#include "platform/codepage.h"
#include "platform/internet.h"
#include "platform/internet_curl.h"

#include <QFile>
#include <QList>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <thread>

namespace Internet {

namespace {

// How long a wait on the sockets may last at most: libcurl shortens it to
// its own next deadline, and any reply ends it at once.
constexpr int kPollWaitMs = 1000;
// How often the waiting caller gets its idle call while a transfer runs.
constexpr std::chrono::milliseconds kIdleEvery(50);

// Whether a control connection that has been silent since its last reply is
// still there: the server neither hung up nor spoke unasked (as with "421
// Timeout." before it hangs up).
bool stillOpen(curl_socket_t socket) {
    if (socket == CURL_SOCKET_BAD) return false;
    pollfd p{socket, POLLIN, 0};
    const int n = ::poll(&p, 1, 0);
    return n == 0;
}

// Pages keep CR LF on disk, but in ASCII mode libcurl puts a CR before every
// LF it sends: it is handed bare LF line ends so that each one crosses the
// wire as exactly one CR LF.
QByteArray bareLineEnds(const QByteArray& text) {
    // Copied a line at a time: the pages of a first upload come to
    // megabytes, which a byte at a time took longer than sending them.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* o = out.data();
    const char* s = text.constData();
    const char* const end = s + text.size();
    while (s < end) {
        const char* cr = static_cast<const char*>(std::memchr(s, '\r', size_t(end - s)));
        const char* const stop = cr ? cr : end;
        std::memcpy(o, s, size_t(stop - s));
        o += stop - s;
        s = stop;
        if (!cr) break;
        // A CR before an LF goes; a lone one stays.
        if (s + 1 < end && s[1] == '\n') ++s;
        else *o++ = *s++;
    }
    out.truncate(o - out.constData());
    return out;
}

struct Upload {
    QByteArray data;
    qsizetype sent = 0;
    static size_t onRead(char* buffer, size_t size, size_t count, void* self) {
        auto* u = static_cast<Upload*>(self);
        const size_t n = qMin(size * count, size_t(u->data.size() - u->sent));
        memcpy(buffer, u->data.constData() + u->sent, n);
        u->sent += qsizetype(n);
        return n;
    }
};

}  // namespace

struct FtpSession::Impl {
    CURL* curl = nullptr;
    CURLM* multi = nullptr;      // holds the control connection between transfers
    QByteArray lastCommand;      // the verb of the last command sent
    FtpLogin login;
    QByteArray base;             // "ftp://host:port/"
    QList<QByteArray> folders;   // percent-encoded CP932 segments below the log-on folder
    bool absolute = false;       // folders start at the server's root
    int error = 0;
    QString response;            // the last complete reply
    int replyCode = 0;           // code of the last reply received in the current call
    int firstReply = 0;          // code of the first reply received in the current call
    bool spokeFirst = false;     // a command went before any reply: the connection was kept from before
    unsigned exchanged = 0;      // command and reply lines seen, to tell a round that did something
    std::chrono::steady_clock::time_point lastSent;  // when the last command went
    QByteArray partial;          // lines of a reply still coming
    std::function<void()> idle;

    void reset() {
        dropIfClosed();
        if (!curl) curl = Curl::library().easy_init();
        if (!multi) multi = Curl::library().multi_init();
        Curl::library().easy_reset(curl);
        forgetReplies();
        Curl::setopt(curl, CURLOPT_NOSIGNAL, 1L);
        Curl::setopt(curl, CURLOPT_USERNAME, login.user.toUtf8().constData());
        Curl::setopt(curl, CURLOPT_PASSWORD, login.password.toUtf8().constData());
        Curl::setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(login.connectTimeoutMs));
        Curl::setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, login.receiveTimeoutMs / 1000)));
        // A data connection that stalls as long as a reply may counts as a
        // time-out too, as WinINet's receive time-out did.
        Curl::setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        Curl::setopt(curl, CURLOPT_LOW_SPEED_TIME, long(qMax(1, login.receiveTimeoutMs / 1000)));
        Curl::setopt(curl, CURLOPT_PATH_AS_IS, 1L);
        Curl::setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
        if (!login.passive) Curl::setopt(curl, CURLOPT_FTPPORT, "-");
        Curl::setopt(curl, CURLOPT_VERBOSE, 1L);
        Curl::setopt(curl, CURLOPT_DEBUGFUNCTION, &Impl::onDebug);
        Curl::setopt(curl, CURLOPT_DEBUGDATA, this);
    }

    void forgetReplies() {
        replyCode = 0;
        firstReply = 0;
        spokeFirst = false;
        lastCommand.clear();
        partial.clear();
    }

    // Server replies arrive here line by line; a line "ddd text" closes a
    // reply, lines "ddd-text" and others continue it.
    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
        auto* d = static_cast<Impl*>(self);
        if (type == CURLINFO_HEADER_OUT || type == CURLINFO_HEADER_IN) ++d->exchanged;
        if (type == CURLINFO_HEADER_OUT) {
            const QByteArray line(data, qsizetype(size));
            d->lastCommand = line.left(line.indexOf(' ')).trimmed().toUpper();
            if (!d->firstReply) d->spokeFirst = true;
            d->lastSent = std::chrono::steady_clock::now();
            return 0;
        }
        if (type != CURLINFO_HEADER_IN) return 0;
        const QByteArray line(data, qsizetype(size));
        d->partial += line;
        if (line.size() >= 4 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1])) &&
            std::isdigit(uchar(line[2])) && line[3] == ' ') {
            d->replyCode = line.left(3).toInt();
            if (!d->firstReply) d->firstReply = d->replyCode;
            QByteArray reply = d->partial;
            while (reply.endsWith('\n') || reply.endsWith('\r')) reply.chop(1);
            d->response = Codepage::toUnicode(reply);
            d->partial.clear();
        }
        return 0;
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* target) {
        static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
        return size * count;
    }

    QByteArray folderUrl(const QList<QByteArray>& path, bool isAbsolute) const {
        QByteArray url = base;
        if (isAbsolute) url += "%2F";
        for (const QByteArray& f : path) url += f + '/';
        return url;
    }
    QByteArray folderUrl() const { return folderUrl(folders, absolute); }

    // Whether the folder part of a listed path is the current folder: "./",
    // the folders entered since the log-on, or the server's full path of
    // them (whose part above the log-on folder is not known here).
    bool isCurrentFolder(const QByteArray& folder) const {
        QList<QByteArray> parts;
        for (const QByteArray& part : folder.split('/')) {
            if (part == "..") return false;
            if (!part.isEmpty() && part != ".") parts << part;
        }
        QList<QByteArray> current;
        for (const QByteArray& f : folders) current << QByteArray::fromPercentEncoding(f);
        if (!folder.startsWith('/')) return parts.isEmpty() || parts == current;
        if (absolute) return parts == current;
        return parts.size() >= current.size() && parts.mid(parts.size() - current.size()) == current;
    }

    static QByteArray encode(const QString& name) {
        return Codepage::fromUnicode(name).toPercentEncoding();
    }
    static bool unsafe(const QString& name) {
        return name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')) || name.contains(QChar(0));
    }
    // Remote names go in CP932: one it cannot hold exactly would reach the
    // server as another name ("?" for what it lacks), perhaps over another file.
    static bool unsendable(const QString& name) { return unsafe(name) || !Codepage::holdsExactly(name); }
    // A file's name in the current folder: a path would reach another folder.
    static bool isFileName(const QString& name) {
        return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
               name != QLatin1String("..");
    }

    bool finish(CURLcode rc) {
        error = Curl::winInetError(rc, replyCode);
        // A refusal of the user name itself (an anonymous-only server, a
        // closed account) is not a wrong password: the server's reply says
        // what is wrong.
        if (error == Error::IncorrectPassword && lastCommand != "PASS" && !response.isEmpty())
            error = Error::ExtendedError;
        if (error == Error::None) return true;
        if (error != Error::ExtendedError && response.isEmpty())
            response = QString::fromUtf8(Curl::library().easy_strerror(rc));
        setLastError(error, response);
        return false;
    }
    bool fail(int code) {
        error = code;
        setLastError(error, response);
        return false;
    }

    // With an idle call the transfer runs on the session's transfer thread
    // and this one only waits, making the idle call now and then. Whatever
    // the idle call does for however long (a nested event loop, a modal box
    // opened from a menu) the transfer goes on and its replies are read in
    // time, so no box can make it time out. The thread lives as long as the
    // session: one started per transfer waited for the scheduler each time,
    // which on a busy machine cost more than the transfers of a whole site.
    // Nothing else touches the handles while it holds a transfer.
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;     // a transfer for the thread, or its end
    std::condition_variable finished;
    bool pending = false, done = false, stopping = false;
    CURLcode result = CURLE_OK;

    CURLcode run() {
        if (!idle) return transfer();
        std::unique_lock<std::mutex> lock(mutex);
        if (!worker.joinable()) worker = std::thread([this] { serve(); });
        pending = true;
        done = false;
        wake.notify_one();
        while (!finished.wait_for(lock, kIdleEvery, [this] { return done; })) {
            lock.unlock();
            idle();
            lock.lock();
        }
        return result;
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return pending || stopping; });
            if (stopping) return;
            pending = false;
            lock.unlock();
            const CURLcode rc = transfer();
            lock.lock();
            result = rc;
            done = true;
            finished.notify_one();
        }
    }

    void stopWorker() {
        if (!worker.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        worker.join();
        stopping = false;
    }

    // A server hangs up on a session that stays silent past its idle
    // time-out, as while the user reads a box. libcurl would send the next
    // command on that connection and wait for a reply that never comes: the
    // connection goes instead, and the next transfer connects and logs on
    // again. Every transfer names its folder from the log-on folder, so it
    // lands in the current folder as before.
    curl_socket_t control = CURL_SOCKET_BAD;  // the control connection after the last transfer
    void dropIfClosed() {
        if (!multi || control == CURL_SOCKET_BAD || stillOpen(control)) return;
        dropConnection();
    }
    void dropConnection() {
        if (multi) Curl::library().multi_cleanup(multi);
        multi = Curl::library().multi_init();
        control = CURL_SOCKET_BAD;
    }

    // The server's idle time-out can fire while the first command after a
    // silence is on its way, most of all over a slow line: the connection
    // looked open, but the server answers that command "421 Timeout." and
    // hangs up, or hangs up without a word. The call is then made once more
    // on a new log-on, as the server refused it before doing any of it. A new
    // connection refused at once ("421 Too many users") is an answer, and a
    // server that stays silent a whole reply time-out is not waited for twice.
    CURLcode transfer() {
        const CURLcode rc = transferOnce();
        const bool hungUp = firstReply == 421 || (firstReply == 0 && rc != CURLE_OPERATION_TIMEDOUT);
        if (rc == CURLE_OK || !spokeFirst || !hungUp) return rc;
        dropConnection();
        forgetReplies();
        return transferOnce();
    }

    CURLcode transferOnce() {
        if (Curl::library().multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
        CURLcode rc = CURLE_OK;
        int running = 1;
        while (running) {
            const unsigned before = exchanged;
            if (Curl::library().multi_perform(multi, &running) != CURLM_OK) {
                rc = CURLE_FAILED_INIT;
                break;
            }
            // libcurl reads what the server has sent, but handles one reply
            // a round and keeps the rest, where no socket wakes a wait: a
            // round that handled a line is followed by another at once.
            if (running && exchanged != before) continue;
            if (running && Curl::library().multi_poll(multi, nullptr, 0, kPollWaitMs, nullptr) != CURLM_OK) {
                rc = CURLE_FAILED_INIT;
                break;
            }
        }
        int queued = 0;
        while (CURLMsg* msg = Curl::library().multi_info_read(multi, &queued))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) rc = msg->data.result;
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (Curl::library().easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK) socket = CURL_SOCKET_BAD;
        control = socket;
        Curl::library().multi_remove_handle(multi, curl);
        return rc;
    }

    bool perform() { return finish(run()); }

    // libcurl gives a kept connection up as timed out, without sending a
    // thing, when the call's first command would only go after a wait (a
    // command in the current folder, a folder already entered) and the
    // session has been silent longer than the reply time-out, as while the
    // user reads a box. Such a call leads with a NOOP after a silence, which
    // also finds a connection the server dropped meanwhile. The list is the
    // caller's to free.
    curl_slist* noopAfterSilence() {
        const auto replyTime = std::chrono::seconds(qMax(1, login.receiveTimeoutMs / 1000));
        if (std::chrono::steady_clock::now() - lastSent < replyTime / 2) return nullptr;
        curl_slist* list = Curl::library().slist_append(nullptr, "NOOP");
        Curl::setopt(curl, CURLOPT_QUOTE, list);
        return list;
    }

    // The folder path that folder leads to from the current one, checked on
    // the server: curl enters each level with CWD, so a missing one fails.
    bool resolve(const QString& folder, QList<QByteArray>& path, bool& isAbsolute) {
        if (unsendable(folder)) return fail(Error::InvalidOperation);
        path = folders;
        isAbsolute = absolute;
        if (folder.startsWith(QLatin1Char('/'))) {
            path.clear();
            isAbsolute = true;
        }
        for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (part == QLatin1String(".")) continue;
            if (part == QLatin1String("..") && !path.isEmpty() && path.last() != "..") {
                path.removeLast();
                continue;
            }
            path.append(encode(part));
        }
        reset();
        Curl::setopt(curl, CURLOPT_URL, folderUrl(path, isAbsolute).constData());
        Curl::setopt(curl, CURLOPT_NOBODY, 1L);
        curl_slist* noop = noopAfterSilence();
        const bool ok = perform();
        Curl::library().slist_free_all(noop);
        return ok;
    }

    // A command sent in the current folder after curl has entered it.
    bool command(const QByteArray& text) {
        reset();
        curl_slist* list = Curl::library().slist_append(nullptr, text.constData());
        Curl::setopt(curl, CURLOPT_URL, folderUrl().constData());
        Curl::setopt(curl, CURLOPT_NOBODY, 1L);
        Curl::setopt(curl, CURLOPT_POSTQUOTE, list);
        curl_slist* noop = noopAfterSilence();
        const bool ok = perform();
        Curl::library().slist_free_all(noop);
        Curl::library().slist_free_all(list);
        return ok;
    }
};

FtpSession::FtpSession() : d(std::make_unique<Impl>()) {}

FtpSession::~FtpSession() { close(); }

bool FtpSession::connect(const FtpLogin& login) {
    close();
    d->login = login;
    d->folders.clear();
    d->absolute = false;
    QString host = login.host.trimmed();
    if (host.isEmpty() || host.contains(QLatin1Char('/')) || Impl::unsafe(host)) return d->fail(Error::InvalidUrl);
    if (!host.contains(QLatin1Char(':'))) host += QStringLiteral(":%1").arg(login.port);
    d->base = "ftp://" + host.toUtf8() + '/';
    d->reset();
    Curl::setopt(d->curl, CURLOPT_URL, d->base.constData());
    Curl::setopt(d->curl, CURLOPT_NOBODY, 1L);
    return d->perform();
}

bool FtpSession::findFirst(const QString& name) {
    if (Impl::unsendable(name)) return d->fail(Error::InvalidOperation);
    d->reset();
    QByteArray listing;
    const QByteArray request = "LIST " + Codepage::fromUnicode(name);
    Curl::setopt(d->curl, CURLOPT_URL, d->folderUrl().constData());
    Curl::setopt(d->curl, CURLOPT_CUSTOMREQUEST, request.constData());
    Curl::setopt(d->curl, CURLOPT_WRITEFUNCTION, &Impl::onWrite);
    Curl::setopt(d->curl, CURLOPT_WRITEDATA, &listing);
    const CURLcode rc = d->run();
    // A name the server does not know is refused with 450 or 550; an empty
    // folder lists nothing. Both are WinINet's "no more files".
    if (rc != CURLE_OK && (d->replyCode == 450 || d->replyCode == 550)) return d->fail(Error::NoMoreFiles);
    if (!d->finish(rc)) return false;
    if (listing.trimmed().isEmpty()) return d->fail(Error::NoMoreFiles);
    return true;
}

bool FtpSession::deleteFile(const QString& name) {
    if (Impl::unsendable(name) || !Impl::isFileName(name)) return d->fail(Error::InvalidOperation);
    return d->command("DELE " + Codepage::fromUnicode(name));
}

bool FtpSession::createDirectory(const QString& name) {
    if (Impl::unsendable(name)) return d->fail(Error::InvalidOperation);
    return d->command("MKD " + Codepage::fromUnicode(name));
}

bool FtpSession::removeDirectory(const QString& name) {
    if (Impl::unsendable(name)) return d->fail(Error::InvalidOperation);
    return d->command("RMD " + Codepage::fromUnicode(name));
}

bool FtpSession::setCurrentDirectory(const QString& folder) {
    QList<QByteArray> path;
    bool isAbsolute = false;
    if (!d->resolve(folder, path, isAbsolute)) return false;
    d->folders = path;
    d->absolute = isAbsolute;
    return true;
}

bool FtpSession::folderExists(const QString& folder) {
    QList<QByteArray> path;
    bool isAbsolute = false;
    return d->resolve(folder, path, isAbsolute);
}

bool FtpSession::putFile(const QString& localPath, const QString& remoteName, TransferType type) {
    if (Impl::unsendable(remoteName) || !Impl::isFileName(remoteName)) return d->fail(Error::InvalidOperation);
    QFile file(localPath);
    Upload upload;
    if (file.open(QIODevice::ReadOnly)) upload.data = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        d->response.clear();
        return d->fail(Error::FileNotFound);
    }
    if (type == TransferType::Ascii) upload.data = bareLineEnds(upload.data);
    d->reset();
    const QByteArray url = d->folderUrl() + Impl::encode(remoteName);
    Curl::setopt(d->curl, CURLOPT_URL, url.constData());
    Curl::setopt(d->curl, CURLOPT_UPLOAD, 1L);
    Curl::setopt(d->curl, CURLOPT_READFUNCTION, &Upload::onRead);
    Curl::setopt(d->curl, CURLOPT_READDATA, &upload);
    Curl::setopt(d->curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    Curl::setopt(d->curl, CURLOPT_TRANSFERTEXT, type == TransferType::Ascii ? 1L : 0L);
    return d->perform();
}

bool FtpSession::listNames(QStringList& names) {
    names.clear();
    d->reset();
    QByteArray listing;
    Curl::setopt(d->curl, CURLOPT_URL, d->folderUrl().constData());
    Curl::setopt(d->curl, CURLOPT_DIRLISTONLY, 1L);
    Curl::setopt(d->curl, CURLOPT_WRITEFUNCTION, &Impl::onWrite);
    Curl::setopt(d->curl, CURLOPT_WRITEDATA, &listing);
    const CURLcode rc = d->run();
    // Some servers refuse to list an empty folder.
    if (rc != CURLE_OK && (d->replyCode == 450 || d->replyCode == 550)) return true;
    if (!d->finish(rc)) return false;
    for (const QByteArray& line : listing.split('\n')) {
        QByteArray name = line.trimmed();
        // A few servers answer NLST with paths of the folder listed; a path
        // through another folder names no file here, and taking its last
        // part would let a file that is not here pass for one that is.
        const qsizetype slash = name.lastIndexOf('/');
        if (slash >= 0) {
            if (!d->isCurrentFolder(name.left(slash + 1))) continue;
            name = name.mid(slash + 1);
        }
        if (!name.isEmpty() && name != "." && name != "..") names << Codepage::toUnicode(name);
    }
    return true;
}

void FtpSession::close() {
    d->stopWorker();
    d->control = CURL_SOCKET_BAD;
    if (d->curl) {
        if (d->multi) Curl::library().multi_remove_handle(d->multi, d->curl);
        Curl::library().easy_cleanup(d->curl);
        d->curl = nullptr;
    }
    if (d->multi) {
        Curl::library().multi_cleanup(d->multi);
        d->multi = nullptr;
    }
}

int FtpSession::lastError() const { return d->error; }
QString FtpSession::lastResponse() const { return d->response; }

QString FtpSession::currentDirectory() const {
    QStringList parts;
    for (const QByteArray& f : d->folders) parts << Codepage::toUnicode(QByteArray::fromPercentEncoding(f));
    return (d->absolute ? QStringLiteral("/") : QString()) + parts.join(QLatin1Char('/'));
}

void FtpSession::setIdleCallback(std::function<void()> idle) { d->idle = std::move(idle); }

}  // namespace Internet
