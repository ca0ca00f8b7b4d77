#include "platform/allocator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The marks of the mapping that holds `p`, as /proc/self/smaps lists them.
QByteArray flagsOfMappingAt(const void* p) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return {};
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        const bool range = !line.isEmpty() && (std::isdigit(uchar(line[0])) || (line[0] >= 'a' && line[0] <= 'f'));
        if (range && dash > 0 && space > dash) {
            const std::uintptr_t from = line.left(dash).toULongLong(nullptr, 16);
            const std::uintptr_t to = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            inside = from <= at && at < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8);
        }
    }
    return {};
}

// A search page of megabytes is built in heap that was taken afresh: asked
// for huge pages, the kernel cleared 2 MB at every first touch, which after a
// pause cost more than the faults it saved. A large block freed is kept and
// handed out again, so a second page of that size pays for no new memory.
TEST(Allocator, LargeBlocksStayInTheHeapWithoutHugePages) {
    Allocator::keepFreedMemoryForReuse();

    const size_t pageSize = 12 * 1024 * 1024;
    char* page = static_cast<char*>(std::malloc(pageSize));
    ASSERT_NE(page, nullptr);
    std::memset(page, 0x5a, pageSize);
    EXPECT_FALSE(flagsOfMappingAt(page + pageSize / 2).contains(" hg")) << flagsOfMappingAt(page + pageSize / 2).constData();
    std::free(page);
    char* again = static_cast<char*>(std::malloc(pageSize));
    EXPECT_EQ(again, page);

    // Blocks small and large, freed out of order and taken again.
    void* blocks[64];
    for (int i = 0; i < 64; ++i) {
        blocks[i] = std::malloc(size_t(16) << (i % 21));
        ASSERT_NE(blocks[i], nullptr);
        std::memset(blocks[i], i, size_t(16) << (i % 21));
    }
    for (int i = 0; i < 64; i += 2) std::free(blocks[i]);
    for (int i = 0; i < 64; i += 2) blocks[i] = std::realloc(std::malloc(24), size_t(32) << (i % 19));
    for (void* b : blocks) std::free(b);
    std::free(again);
}

}  // namespace
