// The image buffer: its size rules and single allocation routine, the process-wide output
// depth limits, the grey formula and the pixel accessors. Sizes the 16-bit header cannot hold
// and blocks over the memory limit are refused here, before anything is allocated.
#include "image/ibitmap.h"

#include <cstdlib>

#include "image/decode_limits.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

int g_max_depth = 8;

// The spare block kept by recycle_ibitmap and its size in bytes.
ibitmap *g_spare = nullptr;
size_t g_spare_bytes = 0;

// A spare larger than the request by more than this share stays unused: its extra rows would
// stay resident for nothing.
constexpr size_t kSpareSlackDivisor = 8;

size_t block_bytes(const ibitmap *bm) {
    return size_t(kBitmapHeaderBytes) + size_t(bm->scanline) * size_t(bm->height);
}

// Scanline in 64 bits, so no product wraps whatever the arguments.
int64_t scanline_of(int64_t width, int64_t depth) {
    return ((width * depth + 31) / 8) & ~int64_t{3};
}

} // namespace

int ibitmap_scanline(int width, int depth) {
    if (width < 0 || width > kMaxBitmapSide || depth <= 0 || depth > 0xFFFF) return -1;
    int64_t line = scanline_of(width, depth);
    return line > kMaxScanline ? -1 : static_cast<int>(line);
}

const char *ibitmap_size_problem(int width, int height, int depth) {
    if (height < 0 || height > kMaxBitmapSide) return "too large for the image header";
    int line = ibitmap_scanline(width, depth);
    if (line < 0) return "too large for the image header";
    uint64_t bytes = uint64_t(kBitmapHeaderBytes) + uint64_t(line) * uint64_t(height);
    if (bytes > page_byte_limit()) return "over the memory limit";
    return nullptr;
}

bool ibitmap_size_ok(int width, int height, int depth) {
    return ibitmap_size_problem(width, height, depth) == nullptr;
}

ibitmap *new_ibitmap(int width, int height, int depth) {
    if (!ibitmap_size_ok(width, height, depth)) return nullptr;
    int line = ibitmap_scanline(width, depth);
    // Within the limit checked above, so the product fits size_t on 32-bit readers as well.
    size_t bytes = size_t(kBitmapHeaderBytes) + size_t(line) * size_t(height);
    ibitmap *bm = nullptr;
    if (g_spare && g_spare_bytes >= bytes &&
        g_spare_bytes - bytes <= g_spare_bytes / kSpareSlackDivisor) {
        bm = g_spare;
        g_spare = nullptr;
        g_spare_bytes = 0;
    } else {
        // A spare that does not fit goes first, so the two are never held together.
        if (bytes >= kOwnMappingBytes) drop_recycled_ibitmap();
        bm = static_cast<ibitmap *>(std::malloc(bytes));
        if (!bm) return nullptr;
    }
    bm->width = static_cast<uint16_t>(width);
    bm->height = static_cast<uint16_t>(height);
    bm->depth = static_cast<uint16_t>(depth);
    bm->scanline = static_cast<uint16_t>(line);
    return bm;
}

void recycle_ibitmap(ibitmap *bm) {
    if (!bm) return;
    const size_t bytes = block_bytes(bm);
    if (bytes < kOwnMappingBytes) {
        std::free(bm);
        return;
    }
    drop_recycled_ibitmap();
    g_spare = bm;
    g_spare_bytes = bytes;
}

void FreeBitmap::operator()(ibitmap *bm) const { recycle_ibitmap(bm); }

void drop_recycled_ibitmap() {
    std::free(g_spare);
    g_spare = nullptr;
    g_spare_bytes = 0;
}

bool return_page_memory_when_freed() {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    // A fixed threshold also ends the C library's raising of it after a free.
    return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes)) == 1;
#else
    return false;
#endif
}

int clamp_depth(int requested) {
    if (requested > g_max_depth) return g_max_depth;
    return requested > kMinDepth ? requested : kMinDepth;
}

void set_max_depth(int value) { g_max_depth = value > kMinDepth ? value : kMinDepth; }

int get_max_depth() { return g_max_depth; }

int rgb_to_grey(int red, int green, int blue) {
    return (306 * (red & 0xFF) + 601 * (green & 0xFF) + 117 * (blue & 0xFF) + 512) >> 10;
}

namespace {

bool outside(const ibitmap *bm, int x, int y) {
    return !bm || x < 0 || y < 0 || x >= bm->width || y >= bm->height;
}

} // namespace

int get_pixel_rgb(const ibitmap *bm, int x, int y, int *red, int *green, int *blue,
                  bool unchecked) {
    if (!unchecked && outside(bm, x, y)) return -1;
    const unsigned char *row = bm->data + size_t(y) * bm->scanline;
    switch (bm->depth) {
    case 4: {
        unsigned char b = row[x >> 1];
        int n = (x & 1) ? (b & 0x0F) : (b >> 4);
        *red = *green = *blue = n * 17;
        return 0;
    }
    case 8:
        *red = *green = *blue = row[x];
        return 0;
    case 24: {
        const unsigned char *p = row + size_t(x) * 3;
        *blue = p[0];
        *green = p[1];
        *red = p[2];
        return 0;
    }
    case 32: {
        const unsigned char *p = row + size_t(x) * 4;
        *blue = p[1];
        *green = p[2];
        *red = p[3];
        return 0;
    }
    default:
        *red = *green = *blue = 0;
        return -1;
    }
}

int get_pixel_grey(const ibitmap *bm, int x, int y, bool unchecked) {
    if (!unchecked && outside(bm, x, y)) return 0;
    const unsigned char *row = bm->data + size_t(y) * bm->scanline;
    switch (bm->depth) {
    case 4: {
        unsigned char b = row[x >> 1];
        return ((x & 1) ? (b & 0x0F) : (b >> 4)) * 17;
    }
    case 8:
        return row[x];
    case 24: {
        const unsigned char *p = row + size_t(x) * 3;
        return rgb_to_grey(p[2], p[1], p[0]);
    }
    case 32: {
        const unsigned char *p = row + size_t(x) * 4;
        return rgb_to_grey(p[3], p[2], p[1]);
    }
    default:
        return 0;
    }
}

int set_pixel_rgb(ibitmap *bm, int x, int y, int red, int green, int blue, bool unchecked) {
    if (!unchecked && outside(bm, x, y)) return -1;
    unsigned char *row = bm->data + size_t(y) * bm->scanline;
    switch (bm->depth) {
    case 4: {
        unsigned n = static_cast<unsigned>(rgb_to_grey(red, green, blue)) >> 4;
        unsigned char &b = row[x >> 1];
        b = (x & 1) ? static_cast<unsigned char>((b & 0xF0) | n)
                    : static_cast<unsigned char>((b & 0x0F) | (n << 4));
        return 0;
    }
    case 8:
        row[x] = static_cast<unsigned char>(rgb_to_grey(red, green, blue));
        return 0;
    case 24: {
        unsigned char *p = row + size_t(x) * 3;
        p[0] = static_cast<unsigned char>(blue);
        p[1] = static_cast<unsigned char>(green);
        p[2] = static_cast<unsigned char>(red);
        return 0;
    }
    case 32: {
        unsigned char *p = row + size_t(x) * 4;
        p[1] = static_cast<unsigned char>(blue);
        p[2] = static_cast<unsigned char>(green);
        p[3] = static_cast<unsigned char>(red);
        return 0;
    }
    default:
        return -1;
    }
}
