// Page-sized buffers after the start-up allocator setting: usable, one block released with
// free() (the sanitizer build checks it leaks nothing), and, where the C library takes the
// setting, given back to the system when freed, so a freed page does not stay resident.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <gtest/gtest.h>

#include "image/ibitmap.h"

namespace {

// Resident bytes of this process (/proc/self/statm counts in pages of sysconf's size).
long long resident_bytes() {
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long long size = 0, resident = -1;
    if (std::fscanf(f, "%lld %lld", &size, &resident) != 2) resident = -1;
    std::fclose(f);
    return resident < 0 ? -1 : resident * sysconf(_SC_PAGESIZE);
}

TEST(PageMemory, PageBuffersAreUsableAndTheirMemoryGoesBackWhenFreed) {
    const bool taken = return_page_memory_when_freed();
    // A 1600 x 2400 page at depth 8 and 24, and a buffer just under the threshold.
    struct Case {
        int w, h, depth;
    };
    const Case cases[] = {{1600, 2400, 8}, {1600, 2400, 24}, {1000, 1000, 8}};
    resident_bytes(); // its own first call touches code that would count as freed memory
    for (const Case &c : cases) {
        // The first large block is given back even without the setting; the later ones show it.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.depth << " round " << round);
            // Something small and long-lived first, as a decoder's own allocations would be.
            void *small = std::malloc(4096);
            ibitmap *bm = new_ibitmap(c.w, c.h, c.depth);
            ASSERT_NE(bm, nullptr);
            ASSERT_EQ(bm->width, c.w);
            ASSERT_EQ(bm->height, c.h);
            ASSERT_EQ(bm->depth, c.depth);
            const size_t rows = size_t(bm->scanline) * bm->height;
            std::memset(bm->data, 0x5A, rows);
            EXPECT_EQ(bm->data[0], 0x5A);
            EXPECT_EQ(bm->data[rows - 1], 0x5A);
            const long long before = resident_bytes();
            std::free(bm);
            const long long after = resident_bytes();
            std::free(small);
            if (taken && rows + kBitmapHeaderBytes >= kOwnMappingBytes) {
                // All of the page but a few of the system's pages around its ends goes back.
                EXPECT_GE(before - after, static_cast<long long>(rows) - 4 * sysconf(_SC_PAGESIZE))
                    << "resident before " << before << ", after " << after;
            }
        }
    }
    if (!taken) std::printf("note: the C library here keeps its own allocator settings\n");
}

} // namespace

namespace {

// A recycled page block is what the next page of about its size gets, with its header
// rewritten; requests it does not fit get fresh memory and free it; small buffers are not kept.
TEST(PageMemory, RecycledPageBlockServesTheNextPageOfItsSize) {
    ibitmap *first = new_ibitmap(1600, 2400, 8);
    ASSERT_NE(first, nullptr);
    recycle_ibitmap(first);
    ibitmap *same = new_ibitmap(1600, 2400, 8);
    EXPECT_EQ(same, first);
    // A slightly smaller page of another shape still fits the block; every field is its own.
    recycle_ibitmap(same);
    ibitmap *narrower = new_ibitmap(1590, 2400, 8);
    ASSERT_EQ(narrower, first);
    EXPECT_EQ(narrower->width, 1590);
    EXPECT_EQ(narrower->scanline, ibitmap_scanline(1590, 8));
    std::memset(narrower->data, 0x11, size_t(narrower->scanline) * narrower->height);

    // Far smaller (it would keep many unused rows resident) and larger requests do not take it.
    recycle_ibitmap(narrower);
    ibitmap *small_page = new_ibitmap(800, 1200, 8);
    ASSERT_NE(small_page, nullptr);
    std::memset(small_page->data, 0x22, size_t(small_page->scanline) * small_page->height);
    ibitmap *colour = new_ibitmap(1600, 2400, 24);
    ASSERT_NE(colour, nullptr);
    std::memset(colour->data, 0x33, size_t(colour->scanline) * colour->height);

    // A small buffer is freed at once: recycling it must leave no spare for the next request.
    ibitmap *icon = new_ibitmap(10, 10, 8);
    recycle_ibitmap(icon);
    recycle_ibitmap(nullptr);
    std::free(small_page);
    recycle_ibitmap(colour);
    drop_recycled_ibitmap();
    drop_recycled_ibitmap();
}

} // namespace
