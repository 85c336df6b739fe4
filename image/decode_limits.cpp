// The page limit of this machine, size refusals and allocation failures of the loaders,
// logged in one place with one wording.
#include "image/decode_limits.h"

#include <unistd.h>

#include <cstdio>

#include "image/ibitmap.h"
#include "platform/log.h"

namespace {

uint64_t physical_memory_bytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it cannot tell; the 0 returned here then leads
    // page_limit_for_memory to its minimum.
    if (pages <= 0 || page_size <= 0) return 0;
    return uint64_t(pages) * uint64_t(page_size); // both below 2^32 on a 32-bit reader
}

} // namespace

// Clamps the share at both ends: 100 MiB of memory would give 10 MiB and is raised to 16 MiB,
// while 512 MiB gives about 51 MiB and passes unchanged.
uint64_t page_limit_for_memory(uint64_t physical_bytes) {
    const uint64_t share = physical_bytes / kPageMemoryShare;
    if (share < kMinPageBytes) return kMinPageBytes;
    return share > kMaxImageBytes ? kMaxImageBytes : share;
}

uint64_t page_byte_limit() {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const uint64_t limit = page_limit_for_memory(physical_memory_bytes());
    return limit;
}

std::string decode_size_problem(const char *loader, uint64_t width, uint64_t height, int depth) {
    const char *problem = "too large for the image header";
    // The sides are compared in 64 bits before narrowing to int, as a width of 2^32 + 1 would
    // otherwise become 1. Larger sides keep the default wording.
    if (width <= uint64_t(kMaxBitmapSide) && height <= uint64_t(kMaxBitmapSide))
        problem = ibitmap_size_problem(int(width), int(height), depth);
    if (!problem) return {};
    char text[160];
    std::snprintf(text, sizeof text, "%llux%llu pixels at depth %d is %s",
                  static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                  depth, problem);
    log_printf("[%s] %s", loader, text);
    return text;
}

std::string allocation_failure(const char *loader, int width, int height, int depth) {
    char text[120];
    std::snprintf(text, sizeof text, "cannot allocate a %dx%d image of depth %d", width, height,
                  depth);
    log_printf("[%s] %s", loader, text);
    return text;
}
