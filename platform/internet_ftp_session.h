#pragma once
// An FTP session's state, shared by its commands (internet_ftp.cpp) and the
// driver that runs their transfers (internet_ftp_transfer.cpp); not for
// callers.
#include "platform/codepage.h"
#include "platform/internet.h"
#include "platform/internet_curl.h"

#include <QList>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Internet {

struct FtpSession::Impl {
    using Clock = std::chrono::steady_clock;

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
    Clock::time_point lastSent;  // when the last command went
    QByteArray partial;          // lines of a reply still coming
    QList<QByteArray> sizeReplies;  // the replies to SIZE in the current call, in order
    std::function<void()> idle;

    // The commands' side.
    void reset();
    void forgetReplies();
    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
    static size_t onWrite(char* data, size_t size, size_t count, void* target);
    QByteArray folderUrl(const QList<QByteArray>& path, bool isAbsolute) const;
    QByteArray folderUrl() const { return folderUrl(folders, absolute); }
    bool isCurrentFolder(const QByteArray& folder) const;
    static QByteArray encode(const QString& name);
    static bool unsafe(const QString& name);
    // Remote names go in CP932: one it cannot hold exactly would reach the
    // server as another name ("?" for what it lacks), perhaps over another file.
    static bool unsendable(const QString& name) { return unsafe(name) || !Codepage::holdsExactly(name); }
    static bool isFileName(const QString& name);
    bool finish(CURLcode rc);
    bool fail(int code);
    bool perform() { return finish(run()); }
    curl_slist* noopAfterSilence();
    bool resolve(const QString& folder, QList<QByteArray>& path, bool& isAbsolute);
    bool command(const QByteArray& text);

    // The transfers' side. The transfer thread, kept for the session, takes
    // over a transfer still running when the idle call falls due.
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;  // a transfer for the thread, or its end
    std::condition_variable finished;
    bool pending = false, done = false, stopping = false;
    CURLcode run();
    void serve();
    void stopWorker();

    curl_socket_t control = CURL_SOCKET_BAD;  // the control connection after the last transfer
    void dropIfClosed();
    void dropConnection();

    // The call's transfer as it goes: whether it was made again on a new
    // log-on, whether its handle is in the multi handle, and how it ended.
    bool retried = false, inFlight = false;
    CURLcode outcome = CURLE_OK;
    CURLcode transfer();
    void beginTransfer();
    bool advance(Clock::time_point until);
    bool drive(Clock::time_point until, CURLcode& rc);
    CURLcode endAttempt(CURLcode rc);
};

}  // namespace Internet
