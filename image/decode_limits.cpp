// Size refusals and allocation failures of the loaders, logged in one place with one wording.
#include "image/decode_limits.h"

#include "platform/log.h"
#include "image/ibitmap.h"

bool decode_size_ok(const char *loader, const char *path, uint64_t width, uint64_t height,
                    int depth) {
    const char *problem = "too large for the image header";
    if (width <= uint64_t(kMaxBitmapSide) && height <= uint64_t(kMaxBitmapSide))
        problem = ibitmap_size_problem(int(width), int(height), depth);
    if (!problem) return true;
    log_printf("[%s] File %s: %llux%llu pixels at depth %d is %s", loader, path,
               static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
               depth, problem);
    return false;
}

void log_allocation_failure(const char *loader, const char *path, int width, int height,
                            int depth) {
    log_printf("[%s] File %s: cannot allocate a %dx%d image of depth %d", loader, path, width,
               height, depth);
}
