// The editor icons, drawn once into static storage on first use. 4-bit pixels, two to a byte,
// the left pixel in the high nibble; 0 is black and 15 white.
//
// Section mark: a dark rounded tab with a white bar across it, like a divider in a binder.
// Item mark: a grey ring around a dark dot, the bullet of a list.
#include "ui/icons.h"

#include <cstring>

namespace {

constexpr int kSide = kConfigIconSide;
constexpr int kBytes = kConfigIconScanline * kSide;

struct IconStorage {
    alignas(ibitmap) unsigned char bytes[sizeof(ibitmap) + kBytes];
};

IconStorage g_section, g_item;

void put(unsigned char *rows, int x, int y, int level) {
    unsigned char &b = rows[y * kConfigIconScanline + x / 2];
    if (x % 2 == 0) b = static_cast<unsigned char>((b & 0x0F) | (level << 4));
    else b = static_cast<unsigned char>((b & 0xF0) | level);
}

ibitmap *init_header(IconStorage &storage) {
    ibitmap header{};
    header.width = kSide;
    header.height = kSide;
    header.depth = kConfigIconDepthField;
    header.scanline = kConfigIconScanline;
    std::memcpy(storage.bytes, &header, sizeof header);
    std::memset(storage.bytes + sizeof(ibitmap), 0xFF, kBytes); // white
    return reinterpret_cast<ibitmap *>(storage.bytes);
}

const ibitmap *draw_section() {
    ibitmap *bm = init_header(g_section);
    unsigned char *rows = g_section.bytes + sizeof(ibitmap);
    const int x0 = 8, x1 = 46, y0 = 10, y1 = 44, r = 6;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Round the four corners.
            int cx = x < x0 + r ? x0 + r : x > x1 - r ? x1 - r : x;
            int cy = y < y0 + r ? y0 + r : y > y1 - r ? y1 - r : y;
            int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy > r * r) continue;
            bool bar = y >= 24 && y <= 30 && x >= x0 + 7 && x <= x1 - 7;
            put(rows, x, y, bar ? 15 : 2);
        }
    }
    return bm;
}

const ibitmap *draw_item() {
    ibitmap *bm = init_header(g_item);
    unsigned char *rows = g_item.bytes + sizeof(ibitmap);
    const int c = kSide / 2;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            int d2 = (x - c) * (x - c) + (y - c) * (y - c);
            if (d2 <= 7 * 7) put(rows, x, y, 1);
            else if (d2 >= 12 * 12 && d2 <= 15 * 15) put(rows, x, y, 8);
        }
    }
    return bm;
}

} // namespace

const ibitmap *section_icon() {
    static const ibitmap *icon = draw_section();
    return icon;
}

const ibitmap *item_icon() {
    static const ibitmap *icon = draw_item();
    return icon;
}
