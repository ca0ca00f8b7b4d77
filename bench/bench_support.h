#pragma once
// What every benchmark program shares.
#include "platform/allocator.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QUuid>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace BenchSupport {

// The programs keep freed memory for reuse from the start of main(); so do
// the benchmarks that time their code.
inline void tuneAllocator() { Allocator::keepFreedMemoryForReuse(); }

// The slowest run beside the median, so that a stall cannot hide.
inline double slowest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

// Each repetition is one whole operation, timed once: the median and the
// slowest of `runs` of them are reported.
template <int runs>
void wholeRuns(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(runs)->ComputeStatistics("slowest", slowest)
        ->ReportAggregatesOnly(true);
}

// Waits until everything written so far is on the disk. A user's operation
// starts on a disk that has long been written back: without this, a timed
// run would wait behind the writeback of what the benchmark made before it
// (the diary, or the 25 MB of pages of a previous archive run), since every
// flush it makes waits for the disk's whole cache.
inline void writtenBack() { ::sync(); }

// Moves a folder out of the way under root/set-aside/ instead of deleting it:
// a file system that has just freed hundreds of inodes searches long for new
// ones, which would charge the next timed run for the benchmark's own
// clean-up. The files go with the temporary folder at the end.
inline void setAside(const QString& folder, const QString& root) {
    QDir().mkpath(root + QStringLiteral("/set-aside"));
    QDir().rename(folder, root + QStringLiteral("/set-aside/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// The machine kept busy while it lives: as many CPU-bound processes as there
// are processors, as a build or a video call leaves a user's machine. A
// program that starts a thread or waits on a clock slice pays for it here.
class BusyMachine {
public:
    explicit BusyMachine(bool busy) {
        if (!busy) return;
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i) {
            char sh[] = "/bin/sh", c[] = "-c", loop[] = "while :; do :; done";
            char* argv[] = {sh, c, loop, nullptr};
            pid_t pid = 0;
            if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) == 0) spinners_.push_back(pid);
        }
        // Long enough for the load to be felt by the scheduler.
        ::usleep(300 * 1000);
    }
    ~BusyMachine() {
        for (pid_t pid : spinners_) ::kill(pid, SIGKILL);
        for (pid_t pid : spinners_) ::waitpid(pid, nullptr, 0);
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::vector<pid_t> spinners_;
};

// The one-minute load average, reported beside each figure.
inline double loadAverage() {
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace BenchSupport
