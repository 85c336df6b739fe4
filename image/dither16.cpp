// A pixel of value v with threshold rank t (0..63) gets level (240 v + offset(t)) / 4080:
// 240 v / 4080 is v / 17 in levels, and the offsets, spaced evenly below one level, decide
// which places of the pattern round up. Rows are processed with the eight offsets of their
// pattern row repeated along the row, so the inner loop is branch-free 16-bit arithmetic
// (the largest sum, 240 x 255 + 4048, fits) that the compiler vectorises; the division is
// done exactly by a shift and a division by 255 written as shifts, valid below 65535.
#include "image/dither16.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The recursive Bayer order: every 2 x 2 block holds one of each quarter, at every scale, so
// the pattern of any grey is as fine as 64 places allow.
constexpr uint8_t kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

constexpr int kStep = 240;   // 4080 / 17: one grey value
constexpr int kLevel = 4080; // one panel level
// Centred in its sixty-fourth of a level; the largest (4048) stays below one level, so a
// value on a level never rounds up.
constexpr int offset_of(int t) { return (t * kLevel + kLevel / 2) / 64; }

} // namespace

int dithered_level(int v, int x, int y) {
    return (v * kStep + offset_of(kBayer8[y & 7][x & 7])) / kLevel;
}

bool dither_to_16_levels(ibitmap &grey, int phase_x, int phase_y) {
    if (grey.depth != 8) return false;
    const int w = grey.width;
    // The offsets of the eight pattern rows laid out along a whole row, so the pixel loop is a
    // plain element-by-element loop.
    std::vector<uint16_t> offsets(static_cast<size_t>(w) * 8);
    for (int r = 0; r < 8; ++r)
        for (int x = 0; x < w; ++x)
            offsets[static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                static_cast<uint16_t>(offset_of(kBayer8[r][(unsigned(x) + unsigned(phase_x)) & 7u]));
    for (int y = 0; y < grey.height; ++y) {
        uint8_t *row = grey.data + static_cast<size_t>(y) * grey.scanline;
        const uint16_t *off = &offsets[((unsigned(y) + unsigned(phase_y)) & 7u) * static_cast<size_t>(w)];
        for (int x = 0; x < w; ++x) {
            const uint16_t s = static_cast<uint16_t>(row[x] * kStep + off[x]);
            const uint16_t u = static_cast<uint16_t>(s >> 4);                   // s / 16
            const uint16_t level = static_cast<uint16_t>((u + 1 + (u >> 8)) >> 8); // u / 255
            row[x] = static_cast<uint8_t>(level * 17);
        }
    }
    return true;
}
