#pragma once
// A test that runs its steps held to one processor and with every processor
// it was allowed: each is given back at the end, whatever the test asserted
// meanwhile, so that the tests after it run as before.
#include <sched.h>

class ProcessorSets {
public:
    ProcessorSets() : known_(sched_getaffinity(0, sizeof all_, &all_) == 0) {
        CPU_ZERO(&one_);
        CPU_SET(sched_getcpu(), &one_);
    }
    ~ProcessorSets() {
        if (known_) sched_setaffinity(0, sizeof all_, &all_);
    }
    ProcessorSets(const ProcessorSets&) = delete;
    ProcessorSets& operator=(const ProcessorSets&) = delete;

    bool known() const { return known_; }
    // Held to one processor, or given every one it was allowed.
    bool hold(bool toOne) { return sched_setaffinity(0, sizeof(cpu_set_t), toOne ? &one_ : &all_) == 0; }
    int allowed() const { return CPU_COUNT(&all_); }

private:
    cpu_set_t all_;
    cpu_set_t one_;
    bool known_;
};
