// The two passes of the reduction. The vertical pass keeps 6 fractional bits in 16-bit
// intermediates (windowed-sinc lobes go below 0 and above 255, so they must not be clamped
// between the passes); both passes accumulate in 32 bits, which the weights (14 bits, their
// absolute values adding up to at most 2) keep from overflow.
#include "image/downscale.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr int kMidBits = 6;

const uint8_t *row_of(const ibitmap &bm, int y) {
    return bm.data + static_cast<size_t>(y) * bm.scanline;
}
uint8_t *row_of(ibitmap &bm, int y) { return bm.data + static_cast<size_t>(y) * bm.scanline; }

constexpr int kShiftToMid = kWeightBits - kMidBits;

// No clamp: the weights of an output add up to at most 2 in absolute value (the tables
// refuse more), so |mid| stays below 2 x 255 x 64 = 32640.
int16_t to_mid(int32_t acc) {
    return static_cast<int16_t>((acc + (1 << (kShiftToMid - 1))) >> kShiftToMid);
}

// mid[x] = sum over taps of w[k] * rows[k][x], for the first n bytes of the rows. One pass over
// the row with every tap's source row read side by side, so nothing but the result is stored.
// The fixed-count tap loops are unrolled outright (compilers at -O2 keep them as loops, which
// on the reader's cores costs more in loop control than in arithmetic): every tap's row and
// weight then stay in registers.
template <int Taps>
void vertical_pass(const uint8_t *const *rows, const int16_t *w, int taps, int n, int16_t *mid) {
    if constexpr (Taps > 0) {
        const uint8_t *r[Taps];
        int32_t wk[Taps];
        for (int k = 0; k < Taps; ++k) r[k] = rows[k], wk[k] = w[k];
        for (int x = 0; x < n; ++x) {
            int32_t acc = 0;
#pragma GCC unroll 16
            for (int k = 0; k < Taps; ++k) acc += wk[k] * r[k][x];
            mid[x] = to_mid(acc);
        }
    } else {
        for (int x = 0; x < n; ++x) {
            int32_t acc = 0;
            for (int k = 0; k < taps; ++k) acc += int32_t{w[k]} * rows[k][x];
            mid[x] = to_mid(acc);
        }
    }
}

using VerticalPass = void (*)(const uint8_t *const *, const int16_t *, int, int, int16_t *);

uint8_t to_byte(int32_t acc) {
    constexpr int shift = kWeightBits + kMidBits;
    return static_cast<uint8_t>(std::clamp((acc + (1 << (shift - 1))) >> shift, 0, 255));
}

// The row passes read the tables through local pointers: the output is bytes, which may alias
// anything, so through the table's members every store would force them to be read again.
// Taps is a template argument for the usual counts, so the tap loop unrolls completely.
template <int Taps>
void horizontal_grey(const int16_t *mid, const int32_t *first, const int16_t *weights, int taps,
                     int dst_w, uint8_t *out) {
    const int n = Taps > 0 ? Taps : taps;
    for (int x = 0; x < dst_w; ++x) {
        const int16_t *m = mid + first[x];
        const int16_t *w = weights + static_cast<ptrdiff_t>(x) * n;
        int32_t acc = 0;
#pragma GCC unroll 16
        for (int k = 0; k < n; ++k) acc += int32_t{w[k]} * m[k];
        out[x] = to_byte(acc);
    }
}

template <int Taps>
void horizontal_bgr(const int16_t *mid, const int32_t *first, const int16_t *weights, int taps,
                    int dst_w, uint8_t *out) {
    const int n = Taps > 0 ? Taps : taps;
    for (int x = 0; x < dst_w; ++x) {
        const int16_t *m = mid + 3 * static_cast<ptrdiff_t>(first[x]);
        const int16_t *w = weights + static_cast<ptrdiff_t>(x) * n;
        int32_t a0 = 0, a1 = 0, a2 = 0;
#pragma GCC unroll 16
        for (int k = 0; k < n; ++k) {
            a0 += int32_t{w[k]} * m[3 * k];
            a1 += int32_t{w[k]} * m[3 * k + 1];
            a2 += int32_t{w[k]} * m[3 * k + 2];
        }
        out[3 * x] = to_byte(a0);
        out[3 * x + 1] = to_byte(a1);
        out[3 * x + 2] = to_byte(a2);
    }
}

using HorizontalPass = void (*)(const int16_t *, const int32_t *, const int16_t *, int, int,
                                uint8_t *);

template <int... Counts>
HorizontalPass pick_horizontal(int taps, bool colour, std::integer_sequence<int, Counts...>) {
    HorizontalPass chosen = colour ? horizontal_bgr<0> : horizontal_grey<0>;
    ((taps == Counts ? (chosen = colour ? horizontal_bgr<Counts> : horizontal_grey<Counts>) : chosen), ...);
    return chosen;
}

template <int... Counts>
VerticalPass pick_vertical(int taps, std::integer_sequence<int, Counts...>) {
    VerticalPass chosen = vertical_pass<0>;
    ((taps == Counts ? (chosen = vertical_pass<Counts>) : chosen), ...);
    return chosen;
}

// Specialised up to 14 taps: area reductions to a tenth, Lanczos 3 to about 0.46, Lanczos 2
// to about 0.33; anything wider runs the generic loops.
using Specialised = std::integer_sequence<int, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14>;

} // namespace

DownscaleStatus downscale_into(const ibitmap &src, ibitmap &dst, ScaleFilter filter) {
    return downscale_part_into(src, dst.width, dst.height, 0, 0, dst, filter);
}

DownscaleStatus downscale_part_into(const ibitmap &src, int full_w, int full_h, int x, int y,
                                    ibitmap &dst, ScaleFilter filter) {
    if ((src.depth != 8 && src.depth != 24) || dst.depth != src.depth) return DownscaleStatus::refused;
    if (src.width < 1 || src.height < 1 || full_w < 1 || full_h < 1 || full_w > src.width ||
        full_h > src.height || dst.width < 1 || dst.height < 1 || x < 0 || y < 0 ||
        x > full_w - dst.width || y > full_h - dst.height)
        return DownscaleStatus::refused;
    const int channels = src.depth / 8;
    try {
        AxisWeights h, v;
        if (!make_axis_weights(src.width, full_w, filter, h, x, dst.width) ||
            !make_axis_weights(src.height, full_h, filter, v, y, dst.height))
            return DownscaleStatus::refused;
        // Only the source columns the outputs read go through the vertical pass (the first
        // source pixel grows with the output); their offsets become relative to the first.
        const int col_lo = h.first.front(), col_hi = h.first.back() + h.taps;
        for (int32_t &f : h.first) f -= col_lo;
        const int row_bytes = (col_hi - col_lo) * channels; // at most 3 x 65535: fits int
        const size_t skip = static_cast<size_t>(col_lo) * static_cast<size_t>(channels);
        std::vector<int16_t> mid(static_cast<size_t>(row_bytes));
        std::vector<const uint8_t *> rows(static_cast<size_t>(v.taps));
        const HorizontalPass across = pick_horizontal(h.taps, channels == 3, Specialised{});
        const VerticalPass down = pick_vertical(v.taps, Specialised{});
        for (int oy = 0; oy < dst.height; ++oy) {
            const int16_t *w = &v.weights[static_cast<size_t>(oy) * static_cast<size_t>(v.taps)];
            for (int k = 0; k < v.taps; ++k)
                rows[static_cast<size_t>(k)] = row_of(src, v.first[static_cast<size_t>(oy)] + k) + skip;
            down(rows.data(), w, v.taps, row_bytes, mid.data());
            across(mid.data(), h.first.data(), h.weights.data(), h.taps, dst.width, row_of(dst, oy));
        }
    } catch (const std::bad_alloc &) {
        return DownscaleStatus::no_memory;
    }
    return DownscaleStatus::ok;
}
