#include "platform/first_use.h"

#include "platform/allocator.h"
#include "platform/background.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

// The heap is made ready on another thread while start-up goes on and
// allocates: what the main thread writes meanwhile into the blocks malloc
// hands out from that heap is never disturbed, and the kept threads stay.
TEST(FirstUse, PreparingTheHeapBesideTheStartUpDisturbsNoBlock) {
    Allocator::keepFreedMemoryForReuse();
    FirstUse::prepare();
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (int i = 0; i < 400; ++i) {
        const size_t size = size_t(64) << (i % 12);
        auto* b = static_cast<unsigned char*>(std::malloc(size));
        ASSERT_NE(b, nullptr);
        std::memset(b, i & 0xff, size);
        blocks.emplace_back(b, size);
    }
    FirstUse::waitUntilPrepared();
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto [b, size] = blocks[i];
        for (size_t k = 0; k < size; k += 61) ASSERT_EQ(b[k], i & 0xff) << "block " << i << " byte " << k;
        std::free(b);
    }
    // A thread started for the first operation is kept however long the
    // user pauses.
    EXPECT_LT(Background::diskWaits().expiryTimeout(), 0);
}

// The heap may give its free top back to the system while start-up goes on
// (a large block freed, a trim): the preparation, still reading the pages
// it took, ends the process neither then nor when it runs again.
TEST(FirstUse, AHeapGivenBackMeanwhileEndsNothing) {
    Allocator::keepFreedMemoryForReuse();
    for (int i = 0; i < 20; ++i) {
        FirstUse::prepare();
        malloc_trim(0);
        FirstUse::waitUntilPrepared();
    }
}
