#pragma once
// What the first save, log run or search of a process would otherwise pay
// while the user waits: the threads kept for the disk waits (each starts its
// own event dispatcher and memory arena) and the page faults of fresh heap
// memory, a few microseconds each in a virtual machine. Both are prepared at
// start-up, off the main thread, while the window is being made.
#include <cstddef>

namespace FirstUse {

// The heap prepared for the first operations: a save of a month and its
// feeds takes about a megabyte, a search page's buffers a few.
constexpr std::size_t kPreparedHeapBytes = 8u << 20;

// Call once, early in start-up, after Allocator::keepFreedMemoryForReuse().
// From then on the kept threads never expire.
// Returns at once; nothing waits for the preparation, and an operation that
// comes first only shares the processor with it.
void prepare();

// Returns once what prepare() started is done. The program never waits for
// it: its window takes far longer to appear. A process that makes no window
// (a benchmark, a test) waits here to stand where the user's first click
// stands.
void waitUntilPrepared();

}  // namespace FirstUse
