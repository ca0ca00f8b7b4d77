#include "platform/internet_ftp_session.h"

#include "platform/files.h"

#include <cstring>

namespace Internet {

namespace {

// How long a server may leave SIZE unanswered (at most the reply time-out).
constexpr int kSizeWaitMs = 5000;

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
void FtpSession::Impl::reset() {
    dropIfClosed();
    if (!curl) curl = Curl::library().easy_init();
    if (!multi) multi = Curl::library().multi_init();
    Curl::library().easy_reset(curl);
    forgetReplies();
    Curl::setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl::setopt(curl, CURLOPT_USERNAME, Codepage::utf8Bytes(login.user).constData());
    Curl::setopt(curl, CURLOPT_PASSWORD, Codepage::utf8Bytes(login.password).constData());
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

void FtpSession::Impl::forgetReplies() {
    replyCode = 0;
    firstReply = 0;
    spokeFirst = false;
    lastCommand.clear();
    partial.clear();
    sizeReplies.clear();
}

// Server replies arrive here line by line; a line "ddd text" closes a
// reply, lines "ddd-text" and others continue it.
int FtpSession::Impl::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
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
        if (d->lastCommand == "SIZE") d->sizeReplies << reply;
        d->partial.clear();
    }
    return 0;
}

size_t FtpSession::Impl::onWrite(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

QByteArray FtpSession::Impl::folderUrl(const QList<QByteArray>& path, bool isAbsolute) const {
    QByteArray url = base;
    if (isAbsolute) url += "%2F";
    for (const QByteArray& f : path) url += f + '/';
    return url;
}

// Whether the folder part of a listed path is the current folder: "./",
// the folders entered since the log-on, or the server's full path of
// them (whose part above the log-on folder is not known here).
bool FtpSession::Impl::isCurrentFolder(const QByteArray& folder) const {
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

QByteArray FtpSession::Impl::encode(const QString& name) {
    return Codepage::fromUnicode(name).toPercentEncoding();
}

bool FtpSession::Impl::unsafe(const QString& name) {
    return name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')) || name.contains(QChar(0));
}

// A file's name in the current folder: a path would reach another folder.
bool FtpSession::Impl::isFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

bool FtpSession::Impl::finish(CURLcode rc) {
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

bool FtpSession::Impl::fail(int code) {
    error = code;
    setLastError(error, response);
    return false;
}

// libcurl gives a kept connection up as timed out, without sending a
// thing, when the call's first command would only go after a wait (a
// command in the current folder, a folder already entered) and the
// session has been silent longer than the reply time-out, as while the
// user reads a box. Such a call leads with a NOOP after a silence, which
// also finds a connection the server dropped meanwhile. The list is the
// caller's to free.
curl_slist* FtpSession::Impl::noopAfterSilence() {
    const auto replyTime = std::chrono::seconds(qMax(1, login.receiveTimeoutMs / 1000));
    if (std::chrono::steady_clock::now() - lastSent < replyTime / 2) return nullptr;
    curl_slist* list = Curl::library().slist_append(nullptr, "NOOP");
    Curl::setopt(curl, CURLOPT_QUOTE, list);
    return list;
}

// The folder path that folder leads to from the current one, checked on
// the server: curl enters each level with CWD, so a missing one fails.
bool FtpSession::Impl::resolve(const QString& folder, QList<QByteArray>& path, bool& isAbsolute) {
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
bool FtpSession::Impl::command(const QByteArray& text) {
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
    d->base = "ftp://" + Codepage::utf8Bytes(host) + '/';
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
    // A page or part another program made a FIFO, or a link to a device,
    // would hold the upload, or send nothing as the page, or never end.
    Upload upload;
    if (!Files::readFile(localPath, upload.data)) {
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

// libcurl asks for the first name's size itself, after setting binary mode
// if the connection is in ASCII mode: some servers refuse SIZE in ASCII mode,
// others count the line ends as they would send them. The other names follow
// in the same call as commands that may fail, so the whole list costs one
// exchange a name. A name the server lacks ends the call at the first name,
// and the rest are asked again. A server that leaves SIZE unanswered is
// waited for a few seconds at most, and then tells no sizes, as one that
// knows no such command: what the caller wants them for never needs them.
// The connection, which may yet bring the late reply in place of the next
// one, goes, and the next call logs on again.
bool FtpSession::fileSizes(const QStringList& names, QList<qint64>& sizes) {
    sizes = QList<qint64>(names.size(), -1);
    QList<qsizetype> asked;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (!Impl::unsendable(names[i]) && Impl::isFileName(names[i])) asked << i;
    while (!asked.isEmpty()) {
        d->reset();
        curl_slist* rest = nullptr;
        for (qsizetype k = 1; k < asked.size(); ++k)
            rest = Curl::library().slist_append(rest, ("*SIZE " + Codepage::fromUnicode(names[asked[k]])).constData());
        const QByteArray url = d->folderUrl() + Impl::encode(names[asked.first()]);
        Curl::setopt(d->curl, CURLOPT_URL, url.constData());
        Curl::setopt(d->curl, CURLOPT_NOBODY, 1L);
        Curl::setopt(d->curl, CURLOPT_TRANSFERTEXT, 0L);
        Curl::setopt(d->curl, CURLOPT_PREQUOTE, rest);
        Curl::setopt(d->curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     long(qMax(1, qMin(d->login.receiveTimeoutMs, kSizeWaitMs) / 1000)));
        // libcurl hands what it learnt on as HTTP-like header lines in the
        // body, which would otherwise reach standard output.
        QByteArray headers;
        Curl::setopt(d->curl, CURLOPT_WRITEFUNCTION, &Impl::onWrite);
        Curl::setopt(d->curl, CURLOPT_WRITEDATA, &headers);
        curl_slist* noop = d->noopAfterSilence();
        const CURLcode rc = d->run();
        Curl::library().slist_free_all(noop);
        Curl::library().slist_free_all(rest);
        const qsizetype answered = qMin(d->sizeReplies.size(), asked.size());
        for (qsizetype k = 0; k < answered; ++k) {
            const QByteArray& reply = d->sizeReplies[k];
            const QByteArray last = reply.mid(reply.lastIndexOf('\n') + 1);
            bool number = false;
            const qint64 size = last.mid(4).trimmed().toLongLong(&number);
            if (last.startsWith("213 ") && number && size >= 0) sizes[asked[k]] = size;
        }
        if (rc == CURLE_OPERATION_TIMEDOUT && d->lastCommand == "SIZE") {
            d->dropConnection();
            return d->finish(CURLE_OK);
        }
        if (rc == CURLE_OK || answered != 1 || !d->sizeReplies.first().startsWith("550")) return d->finish(rc);
        asked.removeFirst();
    }
    return d->finish(CURLE_OK);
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
