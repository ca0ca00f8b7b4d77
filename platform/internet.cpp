/*
 * Keeps each thread's last failure, loads libcurl at run time and maps its results to WinINet
 * numbers. library() opens the shared library once, on its first call, and returns a table of its
 * entry points. If the library or any entry is missing, or global setup fails, the table holds
 * stubs that report failure instead, and the loader's reason is kept for easy_strerror.
 * winInetError turns a libcurl code, together with the server's last reply code, into the numbers
 * callers check.
 */
#include "platform/internet.h"

#include "platform/internet_curl.h"

#include <QByteArray>
#include <dlfcn.h>

namespace Internet {

namespace {
// thread_local gives each thread its own copy, so a failure on one thread never overwrites
// another's.
thread_local int tlsError = 0;
thread_local QString tlsResponse;
}  // namespace

int lastError() { return tlsError; }
QString lastResponse() { return tlsResponse; }

// The response defaults to empty, so a new code without a reply also clears the text of an earlier
// one.
void setLastError(int code, const QString& response) {
    tlsError = code;
    tlsResponse = response;
}

namespace Curl {

namespace {

constexpr const char* kLibraryFile = "libcurl.so.4";
// Filled only by a failed load(). It lives at namespace scope because whyNotStarted hands out
// pointers into it.
QByteArray missing;

// What every entry does without the library: what libcurl answers when it
// could not start.
CURL* noHandle() { return nullptr; }
// The stubs answer as libcurl does when it cannot start: null handles, CURLE_FAILED_INIT or
// CURLM_BAD_HANDLE. A caller then fails with a code rather than calling through a null pointer.
CURLcode notStarted(CURL*) { return CURLE_FAILED_INIT; }
CURLcode notStartedWith(CURL*, CURLoption, ...) { return CURLE_FAILED_INIT; }
CURLcode noInfo(CURL*, CURLINFO, ...) { return CURLE_FAILED_INIT; }
void nothing(CURL*) {}
const char* whyNotStarted(CURLcode) { return missing.constData(); }
CURLM* noMulti() { return nullptr; }
CURLMcode multiNotStarted(CURLM*, CURL*) { return CURLM_BAD_HANDLE; }
CURLMcode multiNotRun(CURLM*, int*) { return CURLM_BAD_HANDLE; }
CURLMcode multiNotPolled(CURLM*, curl_waitfd*, unsigned int, int, int*) { return CURLM_BAD_HANDLE; }
CURLMsg* noMessage(CURLM*, int*) { return nullptr; }
// With no handle there is nothing to release, so cleanup reports success.
CURLMcode multiNotKept(CURLM*) { return CURLM_OK; }
curl_slist* noList(curl_slist*, const char*) { return nullptr; }
void noListToFree(curl_slist*) {}

// Every field is set, so no entry of the fallback table is ever null.
constexpr Library kWithout{.easy_init = noHandle,
                           .easy_setopt = notStartedWith,
                           .easy_perform = notStarted,
                           .easy_getinfo = noInfo,
                           .easy_reset = nothing,
                           .easy_cleanup = nothing,
                           .easy_strerror = whyNotStarted,
                           .multi_init = noMulti,
                           .multi_add_handle = multiNotStarted,
                           .multi_remove_handle = multiNotStarted,
                           .multi_perform = multiNotRun,
                           .multi_poll = multiNotPolled,
                           .multi_info_read = noMessage,
                           .multi_cleanup = multiNotKept,
                           .slist_append = noList,
                           .slist_free_all = noListToFree};

template <typename Entry>
bool take(void* handle, const char* name, Entry& entry) {
    entry = reinterpret_cast<Entry>(dlsym(handle, name));
    return entry != nullptr;
}

Library load() {
    // RTLD_NOW resolves all of the library's symbols here, so a broken library fails now rather
    // than at a later call. RTLD_LOCAL keeps its symbols out of other objects' lookups.
    void* const handle = dlopen(kLibraryFile, RTLD_NOW | RTLD_LOCAL);
    Library l{};
    // The && chain stops at the first missing entry. The partly filled table is then dropped in
    // favour of kWithout.
    const bool whole =
        handle && take(handle, "curl_easy_init", l.easy_init) && take(handle, "curl_easy_setopt", l.easy_setopt) &&
        take(handle, "curl_easy_perform", l.easy_perform) && take(handle, "curl_easy_getinfo", l.easy_getinfo) &&
        take(handle, "curl_easy_reset", l.easy_reset) && take(handle, "curl_easy_cleanup", l.easy_cleanup) &&
        take(handle, "curl_easy_strerror", l.easy_strerror) && take(handle, "curl_multi_init", l.multi_init) &&
        take(handle, "curl_multi_add_handle", l.multi_add_handle) &&
        take(handle, "curl_multi_remove_handle", l.multi_remove_handle) &&
        take(handle, "curl_multi_perform", l.multi_perform) && take(handle, "curl_multi_poll", l.multi_poll) &&
        take(handle, "curl_multi_info_read", l.multi_info_read) &&
        take(handle, "curl_multi_cleanup", l.multi_cleanup) &&
        take(handle, "curl_slist_append", l.slist_append) && take(handle, "curl_slist_free_all", l.slist_free_all);
    CURLcode (*globalInit)(long) = nullptr;
    // Global setup runs once, before any handle exists. The loaded table is used only if it
    // returns CURLE_OK.
    if (whole && take(handle, "curl_global_init", globalInit) && globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK) return l;
    // Null when the loader had no error, for example when only curl_global_init failed; the
    // message then names just the file.
    const char* why = dlerror();
    missing = QByteArray("libcurl を読み込めません。(") + kLibraryFile;
    if (why) missing += QByteArray(": ") + why;
    missing += ')';
    return kWithout;
}

}  // namespace

// The static is initialised on the first call only, with the initialisation guarded across
// threads. Every later call returns the same table.
const Library& library() {
    static const Library loaded = load();
    return loaded;
}

// libcurl's results in WinINet's numbers. A refusal by the server (a reply of
// 400 or more) is WinINet's "extended error", whose text is the reply itself.
int winInetError(int curlCode, int lastReplyCode) {
    // For example, CURLE_PARTIAL_FILE with reply 451 gives ExtendedError, and with reply 0 it
    // gives FtpDropped.
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
        return Error::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Error::NameNotResolved;
    case CURLE_COULDNT_CONNECT:
        return Error::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return Error::Timeout;
    case CURLE_LOGIN_DENIED:
        return Error::IncorrectPassword;
    case CURLE_URL_MALFORMAT:
        return Error::InvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return Error::UnrecognizedScheme;
    case CURLE_READ_ERROR:
        return Error::FileNotFound;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR:
        return 12017;  // operation cancelled
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return Error::ConnectionAborted;
    case CURLE_PARTIAL_FILE:
        // The data arrived and the server then refused it ("451 Failure
        // writing to local file." from a full disk): its reply says why,
        // where a dropped session would blame the connection.
        if (lastReplyCode >= 400) return Error::ExtendedError;
        return Error::FtpDropped;
    case CURLE_GOT_NOTHING:
        return Error::FtpDropped;
    default:
        // A code not listed above, such as a TLS failure with no reply (code 0), is reported as
        // FtpDropped.
        if (lastReplyCode >= 400) return Error::ExtendedError;
        return Error::FtpDropped;
    }
}

}  // namespace Curl
}  // namespace Internet
