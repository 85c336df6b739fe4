// Row-at-a-time grey conversion: plain loops per depth, the same arithmetic as the checked
// pixel accessor (nibble x 17 for 4-bit, the weighted sum for colour).
#include "view/grey_rows.h"

#include <cstring>

namespace {

inline uint8_t weighted_grey(unsigned red, unsigned green, unsigned blue) {
    return static_cast<uint8_t>((306u * red + 601u * green + 117u * blue + 512u) >> 10);
}

} // namespace

const uint8_t *grey_row(const ibitmap *bm, int y, uint8_t *scratch) {
    const int width = bm->width;
    const unsigned char *row = bm->data + static_cast<size_t>(y) * bm->scanline;
    switch (bm->depth) {
    case 8:
        return row;
    case 4:
        for (int x = 0; x + 1 < width; x += 2) {
            const unsigned byte = row[x >> 1];
            scratch[x] = static_cast<uint8_t>((byte >> 4) * 17u);
            scratch[x + 1] = static_cast<uint8_t>((byte & 15u) * 17u);
        }
        if (width & 1) scratch[width - 1] = static_cast<uint8_t>((row[width >> 1] >> 4) * 17u);
        return scratch;
    case 24:
        for (int x = 0; x < width; ++x, row += 3) scratch[x] = weighted_grey(row[2], row[1], row[0]);
        return scratch;
    case 32:
        for (int x = 0; x < width; ++x, row += 4) scratch[x] = weighted_grey(row[3], row[2], row[1]);
        return scratch;
    default:
        std::memset(scratch, 0, static_cast<size_t>(width));
        return scratch;
    }
}
