#include "platform/file_threads.h"

#include "platform/background.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace FileThreads {

namespace {

// Descriptors waiting for their close, at most: far below any limit a
// process runs under, and more than a save ever has in flight.
constexpr int kMaxWaitingCloses = 32;

// Threads that sync at once, the caller's among them. Measured on the syncs
// of a save (nine pages and their folder): three took about two thirds of
// the time of one after another, on two cores as on eight, and more did no
// better in a fresh process, where each thread's start is paid.
constexpr int kSyncThreads = 3;

// Plain atomics, which the end of the process leaves in place for a close
// still running on the pool.
std::atomic<int> waitingCloses{0};

struct Batch {
    const std::function<bool(int)>* task;
    int count;
    std::atomic<int> helpers;  // still to be started
    std::atomic<int> next{0};
    std::atomic<int> left;
    std::atomic<bool> ok{true};
    Batch(const std::function<bool(int)>* t, int n, int h) : task(t), count(n), helpers(h), left(n) {}
};

// Takes tasks until none is left. A helper started after the caller took
// the last one finds none and never touches the caller's task.
void work(const std::shared_ptr<Batch>& b) {
    for (int i; (i = b->next.fetch_add(1)) < b->count;) {
        if (!(*b->task)(i)) b->ok = false;
        if (b->left.fetch_sub(1) == 1) b->left.notify_all();
    }
}

// A helper starts the next one before it works, so that the caller pays for
// one start at most where the pool has to start threads.
void help(std::shared_ptr<Batch> b) {
    Background::diskWaits().start([b] {
        if (--b->helpers > 0 && b->next.load() < b->count) help(b);
        work(b);
    });
}

// The closes put off while a ClosesPutOff lasts, at most kMaxWaitingCloses;
// never destroyed, as the atomics above.
struct PutOff {
    std::mutex lock;
    int scopes = 0;        // under lock
    std::vector<int> fds;  // under lock
};
PutOff& putOff() {
    static PutOff* const state = new PutOff;
    return *state;
}

// Closes fds on one pool thread: each thread woken costs the caller more
// than a close. Where too many wait already, they are closed here.
void startCloses(std::vector<int> fds) {
    const int count = int(fds.size());
    if (count == 0) return;
    if (waitingCloses.fetch_add(count) >= kMaxWaitingCloses) {
        waitingCloses.fetch_sub(count);
        for (const int fd : fds) ::close(fd);
        return;
    }
    Background::diskWaits().start([fds = std::move(fds), count] {
        for (const int fd : fds) ::close(fd);
        if (waitingCloses.fetch_sub(count) == count) waitingCloses.notify_all();
    });
}

void startPutOff() {
    std::vector<int> fds;
    {
        const std::lock_guard<std::mutex> lock(putOff().lock);
        fds.swap(putOff().fds);
    }
    startCloses(std::move(fds));
}

}  // namespace

void closeLater(int fd) {
    {
        PutOff& p = putOff();
        const std::lock_guard<std::mutex> lock(p.lock);
        if (p.scopes > 0 && p.fds.size() < size_t(kMaxWaitingCloses)) {
            p.fds.push_back(fd);
            return;
        }
    }
    startCloses({fd});
}

ClosesPutOff::ClosesPutOff() {
    const std::lock_guard<std::mutex> lock(putOff().lock);
    ++putOff().scopes;
}

ClosesPutOff::~ClosesPutOff() {
    {
        const std::lock_guard<std::mutex> lock(putOff().lock);
        if (--putOff().scopes > 0) return;
    }
    startPutOff();
}

void waitUntilClosed() {
    startPutOff();
    for (int n; (n = waitingCloses.load()) != 0;) waitingCloses.wait(n);
}

bool runTogether(int count, const std::function<bool(int)>& task) {
    if (count <= 1) return count < 1 || task(0);
    const auto b = std::make_shared<Batch>(&task, count, std::min(count, kSyncThreads) - 1);
    help(b);
    // The caller works too: no task waits for a thread to start.
    work(b);
    for (int n; (n = b->left.load()) != 0;) b->left.wait(n);
    return b->ok;
}

bool freedOnLocalDisk(int fd) {
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0xF2F52010:  // F2FS
    case 0x2FC12FC1:  // ZFS
    case 0x794C7630:  // overlay (a container's), over one of these
        return true;
    default:
        return false;
    }
}

}  // namespace FileThreads
