#include "platform/first_use.h"

#include "platform/background.h"

#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <link.h>
#include <memory>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace FirstUse {

namespace {

// The threads a save uses at once: its feeds beside the page, and the syncs
// and closes that run together.
constexpr int kThreads = 6;
// Each kept thread's own arena, faulted in before its first real step.
constexpr std::size_t kThreadHeapBytes = 1u << 20;

// The steps prepare() started that have not ended yet.
std::atomic<int> preparing{0};

void ended() {
    if (preparing.fetch_sub(1) == 1) preparing.notify_all();
}

// Heap memory that malloc has taken from the system but not yet touched.
// The block stays taken until its pages are faulted in, and is freed only
// then: free, the heap could give its top back to the system meanwhile (a
// trim), and the read of a page given back ends the process. Freed, it
// stays in the heap (the trim threshold keeps it) for the first operations.
struct HeapRange {
    void* block = nullptr;
    void* start = nullptr;
    std::size_t length = 0;
};

HeapRange reserveHeap(std::size_t bytes) {
    void* block = std::malloc(bytes);
    if (!block) return {};
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
    if (end <= begin) return {block, nullptr, 0};
    return {block, reinterpret_cast<void*>(begin), end - begin};
}

// A virtual machine that keeps page tables of its own for the guest's fills
// them in only at a page's first touch, several microseconds each, however
// often the page was used before (by another process, or faulted in by the
// system): a read of one byte of every page does it ahead.
void readEveryPage(std::uintptr_t from, std::uintptr_t to) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (std::uintptr_t at = from & ~(page - 1); at < to; at += page)
        (void)__atomic_load_n(reinterpret_cast<const char*>(at), __ATOMIC_RELAXED);
}

void faultIn(const HeapRange& range) {
#ifdef MADV_POPULATE_WRITE
    // Fails harmlessly on a kernel without it (before 5.14).
    if (range.length) ::madvise(range.start, range.length, MADV_POPULATE_WRITE);
#endif
    const auto start = reinterpret_cast<std::uintptr_t>(range.start);
    readEveryPage(start, start + range.length);
    std::free(range.block);
}

// The code of the objects that hold one of the addresses: code run for the
// first time costs a fault per page in such a machine, as memory does.
struct CodeObjects {
    std::vector<std::uintptr_t> addresses;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> code;  // from, to
};

// Code that cannot be read (mapped to be run only) is passed over: a read
// of it would end the process.
int findCodeOf(dl_phdr_info* info, std::size_t, void* wanted) {
    auto& objects = *static_cast<CodeObjects*>(wanted);
    const auto holds = [info](std::uintptr_t a) {
        for (int i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& ph = info->dlpi_phdr[i];
            const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
            if (ph.p_type == PT_LOAD && a >= begin && a < begin + ph.p_memsz) return true;
        }
        return false;
    };
    if (std::none_of(objects.addresses.begin(), objects.addresses.end(), holds)) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X) || !(ph.p_flags & PF_R)) continue;
        objects.code.emplace_back(info->dlpi_addr + ph.p_vaddr, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
    }
    return 0;
}

// The code a save, a search or a log run spends its time in: the program's
// own, Qt's core, SQLite and the C and C++ runtimes. The windows' libraries,
// many times their size, run at start-up already. Read after the loader's
// list is let go: while it is held, every library the window loads
// meanwhile waits, and a fault that reads the disk takes milliseconds.
// These objects stay loaded for the process's life.
void touchOperationsCode() {
    CodeObjects wanted{{reinterpret_cast<std::uintptr_t>(&prepare), reinterpret_cast<std::uintptr_t>(&qVersion),
                        reinterpret_cast<std::uintptr_t>(&sqlite3_libversion),
                        reinterpret_cast<std::uintptr_t>(&std::malloc),
                        reinterpret_cast<std::uintptr_t>(&abi::__cxa_demangle)},
                       {}};
    dl_iterate_phdr(findCodeOf, &wanted);
    for (const auto& [from, to] : wanted.code) readEveryPage(from, to);
}

// Runs on a kept thread until every one of them has started, so that each
// start() below finds no idle thread and starts one more; bounded, so a
// pool that cannot start them all never holds its threads.
void startedTogether(const std::shared_ptr<std::atomic<int>>& arrived) {
    void* own = std::malloc(kThreadHeapBytes);
    if (own) {
        std::memset(own, 0, kThreadHeapBytes);
        std::free(own);
    }
    arrived->fetch_add(1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (arrived->load() < kThreads && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

void prepare() {
    const HeapRange heap = reserveHeap(kPreparedHeapBytes);
    QThreadPool& pool = Background::diskWaits();
    // The program's kept threads stay however long the user pauses: a
    // thread started again pays its event dispatcher and its memory arena
    // anew, in the step the user waits for. Only the program asks for this;
    // the updater, which runs for moments, keeps the pool's own expiry.
    pool.setExpiryTimeout(-1);
    const auto arrived = std::make_shared<std::atomic<int>>(0);
    preparing.fetch_add(kThreads);
    pool.start([heap, arrived] {
        faultIn(heap);
        startedTogether(arrived);
        ended();
    });
    pool.start([arrived] {
        touchOperationsCode();
        startedTogether(arrived);
        ended();
    });
    for (int i = 2; i < kThreads; ++i)
        pool.start([arrived] {
            startedTogether(arrived);
            ended();
        });
}

void waitUntilPrepared() {
    for (int n; (n = preparing.load()) != 0;) preparing.wait(n);
}

}  // namespace FirstUse
