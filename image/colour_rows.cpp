// One plain loop a row for each layout, so the compiler keeps the per-pixel work branch-free.
#include "image/colour_rows.h"

#include "image/ibitmap.h"

namespace {

// c over white by a: c * a + 255 * (255 - a), divided by 255 and rounded.
inline int over_white(int c, int a) {
    const int v = c * a + 255 * (255 - a) + 127;
    return (v + (v >> 8)) >> 8;
}

// Studio-swing luma to 0..255, rounded; values outside 16..235 saturate.
struct StudioTable {
    uint8_t v[256];
    // The v() initialiser zeroes the array first, which constexpr constructors require before
    // C++20.
    constexpr StudioTable() : v() {
        for (int y = 0; y < 256; ++y) {
            // Both sides of the division are doubled so that adding 219, half of 438, rounds to
            // nearest. For y = 126 this is (110 * 510 + 219) / 438 = 128; y = 236 gives 256, which
            // saturates below.
            const int full = ((y - 16) * 255 * 2 + 219) / (219 * 2);
            // Low inputs are caught by y, because full can be negative there and the cast would
            // wrap it: y = 0 gives -18, which would become 238.
            v[y] = static_cast<uint8_t>(y <= 16 ? 0 : full > 255 ? 255 : full);
        }
    }
};
constexpr StudioTable kStudio;

} // namespace

void store_luma_row(ibitmap *bm, int y, const uint8_t *luma, const uint8_t *alpha,
                    LumaRange range) {
    uint8_t *row = bm->data + static_cast<size_t>(y) * bm->scanline;
    const int width = bm->width;
    // Null means full range, where samples pass through unchanged.
    const uint8_t *table = range == LumaRange::studio ? kStudio.v : nullptr;
    for (int x = 0; x < width; ++x) {
        // Stretching must precede blending, since over_white takes 255 as white; studio white 235
        // then stays 255 at every alpha.
        const int grey = table ? table[luma[x]] : luma[x];
        row[x] = static_cast<uint8_t>(alpha ? over_white(grey, alpha[x]) : grey);
    }
}

void store_colour_row(ibitmap *bm, int y, const uint8_t *src, ColourLayout layout) {
    uint8_t *row = bm->data + static_cast<size_t>(y) * bm->scanline;
    const int width = bm->width;
    // Any depth but 8 is written as three bytes a pixel, so the row must then hold 3 * width
    // bytes.
    const bool grey = bm->depth == 8;
    switch (layout) {
    case ColourLayout::rgb:
        for (int x = 0; x < width; ++x, src += 3) {
            if (grey) {
                row[x] = static_cast<uint8_t>(rgb_to_grey(src[0], src[1], src[2]));
            } else {
                row[3 * x] = src[2];
                row[3 * x + 1] = src[1];
                row[3 * x + 2] = src[0];
            }
        }
        break;
    case ColourLayout::bgr:
        for (int x = 0; x < width; ++x, src += 3) {
            if (grey) {
                row[x] = static_cast<uint8_t>(rgb_to_grey(src[2], src[1], src[0]));
            } else {
                row[3 * x] = src[0];
                row[3 * x + 1] = src[1];
                row[3 * x + 2] = src[2];
            }
        }
        break;
    case ColourLayout::rgba:
        for (int x = 0; x < width; ++x, src += 4) {
            const int a = src[3];
            // Each channel is blended before the grey conversion, so a pixel with alpha 0 ends up
            // white whatever colour its bytes hold.
            const int r = over_white(src[0], a), g = over_white(src[1], a),
                      b = over_white(src[2], a);
            if (grey) {
                row[x] = static_cast<uint8_t>(rgb_to_grey(r, g, b));
            } else {
                row[3 * x] = static_cast<uint8_t>(b);
                row[3 * x + 1] = static_cast<uint8_t>(g);
                row[3 * x + 2] = static_cast<uint8_t>(r);
            }
        }
        break;
    }
}
