// Brightness, contrast and gamma folded into one level map, and its application to a decoded
// page. ModifyImage is one pass over the rows with an inner loop per depth; each loop gives
// exactly what reading every pixel with get_pixel_rgb and writing the mapped components back
// with set_pixel_rgb gives (grey buffers map their level directly, because the grey of three
// equal components is that component). Padding bits of a row are never touched.
#include "image/adjustments.h"

#include <cmath>
#include <cstddef>

#include "platform/log.h"

namespace {

constexpr int kLevelRange = 255;

int adjusted_level(int i, int b, int c, double g) {
    int v = (259 * (c + 255) * (i + b - 128)) / (255 * (259 - c));
    v += 128;
    if (v < 0) v = 0;
    double out = std::pow(v / 255.0, 1.0 / g) * 255.0 + 0.5;
    // Also catches what an extreme gamma gives (infinity) before it is turned into an integer.
    if (!(out < 255.0)) return 255;
    return static_cast<int>(out);
}

// 4-bit rows: every byte holds two pixels, so one 256-entry table maps both nibbles at once.
struct NibbleMaps {
    unsigned char nibble[16];
    unsigned char pair[256];
};

void build_nibble_maps(const uint8_t *levels, NibbleMaps &maps) {
    for (int n = 0; n < 16; ++n)
        maps.nibble[n] = static_cast<unsigned char>(levels[n * 17] >> 4);
    for (int v = 0; v < 256; ++v)
        maps.pair[v] =
            static_cast<unsigned char>((maps.nibble[v >> 4] << 4) | maps.nibble[v & 0x0F]);
}

void map_grey4(const NibbleMaps &maps, unsigned char *row, int width) {
    int full = width / 2;
    for (int i = 0; i < full; ++i)
        row[i] = maps.pair[row[i]];
    if (width & 1) // the last pixel is a high nibble; the low one is padding
        row[full] =
            static_cast<unsigned char>((maps.nibble[row[full] >> 4] << 4) | (row[full] & 0x0F));
}

void map_bytes(const uint8_t *levels, unsigned char *row, size_t count) {
    for (size_t i = 0; i < count; ++i)
        row[i] = levels[row[i]];
}

void map_rgb32(const uint8_t *levels, unsigned char *row, int width) {
    // Byte 0 of each pixel is not a component and stays as it is.
    for (int x = 0; x < width; ++x) {
        unsigned char *p = row + size_t(x) * 4;
        p[1] = levels[p[1]];
        p[2] = levels[p[2]];
        p[3] = levels[p[3]];
    }
}

} // namespace

bool build_adjustment_table(AdjustmentTable &table, int brightness, int contrast, double gamma) {
    if (brightness < -kLevelRange || brightness > kLevelRange) brightness = 0;
    if (contrast < -kLevelRange || contrast > kLevelRange) contrast = 0;
    if (gamma < 0 || std::isnan(gamma)) gamma = 1.0;
    table.enabled = brightness != 0 || contrast != 0 || gamma != 1.0;
    bool changed = false;
    for (int i = 0; i < 256; ++i) {
        auto out = static_cast<uint8_t>(adjusted_level(i, brightness, contrast, gamma));
        if (table.levels[i] != out) {
            table.levels[i] = out;
            changed = true;
        }
    }
    return changed;
}

void ModifyImage(const AdjustmentTable &table, ibitmap *bm) {
    if (!bm) return;
    log_printf("ModifyImage: depth = %d, bytes = %d", bm->depth,
               bm->depth >= 8 ? bm->depth / 8 : bm->depth);
    if (!table.enabled) return;
    const uint8_t *levels = table.levels;
    const int width = bm->width;
    NibbleMaps maps;
    if (bm->depth == 4) build_nibble_maps(levels, maps);
    for (int y = 0; y < bm->height; ++y) {
        unsigned char *row = bm->data + size_t(y) * bm->scanline;
        switch (bm->depth) {
        case 4:
            map_grey4(maps, row, width);
            break;
        case 8:
            map_bytes(levels, row, size_t(width));
            break;
        case 24:
            map_bytes(levels, row, size_t(width) * 3);
            break;
        case 32:
            map_rgb32(levels, row, width);
            break;
        default:
            return; // depths the accessors do not handle stay unchanged
        }
    }
}
