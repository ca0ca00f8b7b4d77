#include "platform/internet_ftp_session.h"

#include <algorithm>
#include <poll.h>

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

}  // namespace

// With an idle call, a transfer still running when the idle call falls due
// goes on on the session's transfer thread, and this one only waits, making
// the idle call now and then. Whatever the idle call does for however long (a
// nested event loop, a modal box opened from a menu) the transfer goes on and
// its replies are read in time, so no box can make it time out. Most
// transfers of a site end well before the first idle call and never change
// threads: on a busy machine each hand-over waited for the scheduler, twice a
// file, as long as the file took to send. The thread lives as long as the
// session. Nothing else touches the handles while it holds a transfer.
CURLcode FtpSession::Impl::run() {
    if (!idle) return transfer();
    beginTransfer();
    if (advance(Clock::now() + kIdleEvery)) return outcome;
    std::unique_lock<std::mutex> lock(mutex);
    if (!worker.joinable()) worker = std::thread([this] { serve(); });
    pending = true;
    done = false;
    wake.notify_one();
    do {
        lock.unlock();
        idle();
        lock.lock();
    } while (!finished.wait_for(lock, kIdleEvery, [this] { return done; }));
    return outcome;
}

void FtpSession::Impl::serve() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return pending || stopping; });
        if (stopping) return;
        pending = false;
        lock.unlock();
        advance(Clock::time_point::max());
        lock.lock();
        done = true;
        finished.notify_one();
    }
}

void FtpSession::Impl::stopWorker() {
    if (!worker.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    worker.join();
    stopping = false;
}

// A server hangs up on a session that stays silent past its idle time-out,
// as while the user reads a box. libcurl would send the next command on that
// connection and wait for a reply that never comes: the connection goes
// instead, and the next transfer connects and logs on again. Every transfer
// names its folder from the log-on folder, so it lands in the current folder
// as before.
void FtpSession::Impl::dropIfClosed() {
    if (!multi || control == CURL_SOCKET_BAD || stillOpen(control)) return;
    dropConnection();
}

void FtpSession::Impl::dropConnection() {
    if (multi) Curl::library().multi_cleanup(multi);
    multi = Curl::library().multi_init();
    control = CURL_SOCKET_BAD;
}

CURLcode FtpSession::Impl::transfer() {
    beginTransfer();
    advance(Clock::time_point::max());
    return outcome;
}

void FtpSession::Impl::beginTransfer() {
    retried = false;
    inFlight = false;
    outcome = CURLE_OK;
}

// The server's idle time-out can fire while the first command after a
// silence is on its way, most of all over a slow line: the connection
// looked open, but the server answers that command "421 Timeout." and
// hangs up, or hangs up without a word. The call is then made once more
// on a new log-on, as the server refused it before doing any of it. A new
// connection refused at once ("421 Too many users") is an answer, and a
// server that stays silent a whole reply time-out is not waited for twice.
//
// Runs the call's transfer, with its one retry, until it ends (true, its
// code in outcome) or the time `until` comes with it still running (false);
// a later call, on this thread or another, goes on from there.
bool FtpSession::Impl::advance(Clock::time_point until) {
    for (;;) {
        if (!inFlight) {
            if (Curl::library().multi_add_handle(multi, curl) != CURLM_OK) {
                outcome = CURLE_FAILED_INIT;
                return true;
            }
            inFlight = true;
        }
        CURLcode rc = CURLE_OK;
        if (!drive(until, rc)) return false;
        inFlight = false;
        rc = endAttempt(rc);
        const bool hungUp = firstReply == 421 || (firstReply == 0 && rc != CURLE_OPERATION_TIMEDOUT);
        if (rc == CURLE_OK || retried || !spokeFirst || !hungUp) {
            outcome = rc;
            return true;
        }
        retried = true;
        dropConnection();
        forgetReplies();
    }
}

// Rounds of the multi handle until the transfer ends (true) or the time
// `until` comes (false); rc is set when the multi handle itself fails.
bool FtpSession::Impl::drive(Clock::time_point until, CURLcode& rc) {
    int running = 1;
    for (;;) {
        const unsigned before = exchanged;
        if (Curl::library().multi_perform(multi, &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            return true;
        }
        if (!running) return true;
        const Clock::time_point now = Clock::now();
        if (now >= until) return false;
        // libcurl reads what the server has sent, but handles one reply
        // a round and keeps the rest, where no socket wakes a wait: a
        // round that handled a line is followed by another at once.
        if (exchanged != before) continue;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        const int wait = int(std::clamp<long long>(left, 1, kPollWaitMs));
        if (Curl::library().multi_poll(multi, nullptr, 0, wait, nullptr) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            return true;
        }
    }
}

// The attempt's result, once its handle has left the multi handle, which
// keeps the control connection for the next call.
CURLcode FtpSession::Impl::endAttempt(CURLcode rc) {
    int queued = 0;
    while (CURLMsg* msg = Curl::library().multi_info_read(multi, &queued))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) rc = msg->data.result;
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (Curl::library().easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK) socket = CURL_SOCKET_BAD;
    control = socket;
    Curl::library().multi_remove_handle(multi, curl);
    return rc;
}

}  // namespace Internet
