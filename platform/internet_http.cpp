#include "platform/internet.h"
#include "platform/codepage.h"
#include "platform/internet_curl.h"

#include <QUrl>

namespace Internet {

namespace {

QString schemeOf(const QString& address) { return QUrl(address).scheme().toLower(); }

struct HttpTransfer {
    const std::function<bool(const QByteArray&)>* onBlock;
    const std::function<void(qint64, qint64)>* progress;
    const HttpGetOptions* options;
    CURL* curl = nullptr;
    int blockSize;
    QByteArray pending;
    qint64 received = 0;
    bool stopped = false;
    bool opened = false;
    int refusedRedirect = 0;  // why a hop was not followed
    QByteArray location;  // where the reply whose headers arrive sends the client

    bool deliver(bool all) {
        while (pending.size() >= blockSize || (all && !pending.isEmpty())) {
            const QByteArray block = pending.left(blockSize);
            pending.remove(0, block.size());
            if (*onBlock && !(*onBlock)(block)) {
                stopped = true;
                return false;
            }
        }
        return true;
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<HttpTransfer*>(self);
        t->pending.append(data, qsizetype(size * count));
        t->received += qint64(size * count);
        return t->deliver(false) ? size * count : 0;
    }

    static int onProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* t = static_cast<HttpTransfer*>(self);
        if (*t->progress) (*t->progress)(qint64(now), total > 0 ? qint64(total) : -1);
        if (t->options->cancelled && t->options->cancelled->load()) {
            t->stopped = true;
            return 1;
        }
        return 0;
    }

    // The blank line that ends a reply's headers; a redirection that will be
    // followed is not yet the reply.
    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<HttpTransfer*>(self);
        const size_t length = size * count;
        // libcurl tells the address it follows only once it has followed it:
        // each reply's own Location is kept to check the hop before.
        const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
        if (line.startsWith("HTTP/")) t->location.clear();
        if (line.size() > 9 && line.left(9).compare("location:", Qt::CaseInsensitive) == 0)
            t->location = line.mid(9).trimmed();
        const bool end = (length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n');
        if (!end) return length;
        long status = 0;
        Curl::library().easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
        // libcurl tells no redirect address while it follows on by itself:
        // the reply's own Location says that another reply is to come.
        const bool followed = status >= 300 && status < 400 && !t->location.isEmpty();
        if (!t->opened && status >= 200 && !followed) {
            t->opened = true;
            if (t->options->opened) t->options->opened(int(status));
        }
        // Asked at every hop, not only of the first address: a plain one may
        // send the client to a secure one, which then sends it on to another
        // plain one.
        if (followed) {
            char* current = nullptr;
            Curl::library().easy_getinfo(t->curl, CURLINFO_EFFECTIVE_URL, &current);
            const QUrl from = QUrl::fromEncoded(QByteArray(current ? current : ""));
            const QString to = from.resolved(QUrl::fromEncoded(t->location)).toString();
            if (!redirectAllowed(from.toString(), to)) {
                t->refusedRedirect = schemeOf(to) == QLatin1String("http") ? Error::HttpsToHttpOnRedirect
                                                                           : Error::UnrecognizedScheme;
                return 0;
            }
        }
        return length;
    }
};

}  // namespace

bool redirectAllowed(const QString& from, const QString& to) {
    const QString target = schemeOf(to);
    if (schemeOf(from) == QLatin1String("https")) return target == QLatin1String("https");
    return target == QLatin1String("http") || target == QLatin1String("https");
}

HttpResult httpGet(const QString& url, const std::function<bool(const QByteArray& block)>& onBlock,
                   const std::function<void(qint64 received, qint64 total)>& progress,
                   const HttpGetOptions& options) {
    HttpResult result;
    CURL* curl = Curl::library().easy_init();
    HttpTransfer transfer{&onBlock, &progress, &options, curl, qMax(1, options.blockSize), {}, 0, false, false, 0, {}};
    const QByteArray address = Codepage::utf8Bytes(url);
    const QByteArray agent = Codepage::utf8Bytes(options.agent);
    Curl::setopt(curl, CURLOPT_URL, address.constData());
    Curl::setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl::setopt(curl, CURLOPT_USERAGENT, agent.constData());
    Curl::setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // Older libraries follow without end: a server sending the client round
    // in circles, each hop answered at once, would hold the caller for ever.
    Curl::setopt(curl, CURLOPT_MAXREDIRS, 30L);
    // A reply may send a download on to another web address only: libcurl
    // would follow to ftp: as well, and the file came from a server of
    // another kind than the one asked; such a change of scheme fails. From a
    // secure address, only to another: the header check refuses each hop
    // first, and the library holds to the same should it follow on without
    // asking. Libraries before 7.85 know the option only by its older number.
    const bool secure = schemeOf(url) == QLatin1String("https");
    constexpr auto kRedirProtocolsBeforeStr = CURLoption(CURLOPTTYPE_LONG + 182);
    if (Curl::setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https") != CURLE_OK)
        Curl::setopt(curl, kRedirProtocolsBeforeStr, long(secure ? CURLPROTO_HTTPS : CURLPROTO_HTTP | CURLPROTO_HTTPS));
    Curl::setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    Curl::setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl::setopt(curl, CURLOPT_LOW_SPEED_TIME, long(qMax(1, options.receiveTimeoutMs / 1000)));
    // Always the server's copy, as the reload flag asked of WinINet.
    curl_slist* headers = Curl::library().slist_append(nullptr, "Cache-Control: no-cache");
    Curl::setopt(curl, CURLOPT_HTTPHEADER, headers);
    Curl::setopt(curl, CURLOPT_WRITEFUNCTION, &HttpTransfer::onWrite);
    Curl::setopt(curl, CURLOPT_WRITEDATA, &transfer);
    Curl::setopt(curl, CURLOPT_NOPROGRESS, 0L);
    Curl::setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
    Curl::setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    Curl::setopt(curl, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    Curl::setopt(curl, CURLOPT_HEADERDATA, &transfer);
    const CURLcode rc = Curl::library().easy_perform(curl);
    long status = 0;
    Curl::library().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    Curl::library().easy_cleanup(curl);
    Curl::library().slist_free_all(headers);
    result.status = int(status);
    if (rc == CURLE_OK) transfer.deliver(true);
    result.received = transfer.received;
    result.ok = rc == CURLE_OK && !transfer.stopped;
    if (!result.ok) {
        result.error = transfer.refusedRedirect
                           ? transfer.refusedRedirect
                           : Curl::winInetError(transfer.stopped ? CURLE_ABORTED_BY_CALLBACK : rc, 0);
        setLastError(result.error, QString::fromUtf8(Curl::library().easy_strerror(rc)));
    }
    return result;
}

}  // namespace Internet
