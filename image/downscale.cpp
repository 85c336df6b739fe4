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
        int16_t wk[Taps];
        for (int k = 0; k < Taps; ++k) r[k] = rows[k], wk[k] = w[k];
        for (int x = 0; x < n; ++x) {
            int32_t acc = 0;
            // 16 by 16 bits into 32: the widening multiply vector units have.
#pragma GCC unroll 16
            for (int k = 0; k < Taps; ++k) acc += int32_t{wk[k]} * static_cast<int16_t>(r[k][x]);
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

// The same value for the vector lanes: the sum, scaled back, is within +-1020 (|mid| < 32640,
// weights at most 2 in magnitude), so the clamp can work on 16 bits, which vector units have
// minimum and maximum instructions for (a scalar core clamps 32 bits in one instruction).
uint8_t lane_to_byte(int32_t acc) {
    constexpr int shift = kWeightBits + kMidBits;
    const auto v = static_cast<int16_t>((acc + (1 << (shift - 1))) >> shift);
    return static_cast<uint8_t>(std::clamp<int16_t>(v, 0, 255));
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

// Grey pictures go through the horizontal pass kBand output rows at a time: their vertical
// results are laid side by side (column by column, one lane per row), so each tap of an output
// pixel is one load of kBand neighbouring values times one weight, a plain loop over the lanes
// that the compiler vectorises, instead of a gather per row that it cannot.
// Only where there is a vector unit: on a scalar core the two transpositions cost more than the
// gathers they save, and rows go one at a time.
constexpr int kBand = 16;
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__ARM_NEON__) || defined(__aarch64__)
constexpr bool kBandsPay = true;
#else
constexpr bool kBandsPay = false;
#endif

// across[x * kBand + r] = mid[r * stride + x] for the first n values of the kBand rows: one base
// pointer and a stride, so the compiler can prove the rows apart and vectorise the transposition.
void interleave_band(const int16_t *__restrict mid, ptrdiff_t stride, int n,
                     int16_t *__restrict across) {
    for (int x = 0; x < n; ++x)
        for (int r = 0; r < kBand; ++r) across[static_cast<ptrdiff_t>(x) * kBand + r] = mid[r * stride + x];
}

// tile[x * kBand + r] = output pixel x of the band's row r. Each lane is the sum of its own row
// only, so the result does not depend on how rows are grouped; lanes of rows past the
// picture's end are computed from stale values and never stored.
template <int Taps>
void horizontal_grey_band(const int16_t *__restrict across, const int32_t *__restrict first,
                          const int16_t *__restrict weights, int taps, int dst_w,
                          uint8_t *__restrict tile) {
    if constexpr (Taps > 0) {
        for (int x = 0; x < dst_w; ++x) {
            const int16_t *m = across + static_cast<ptrdiff_t>(first[x]) * kBand;
            int16_t wk[Taps];
            for (int k = 0; k < Taps; ++k) wk[k] = weights[static_cast<ptrdiff_t>(x) * Taps + k];
            uint8_t *t = tile + static_cast<ptrdiff_t>(x) * kBand;
            for (int r = 0; r < kBand; ++r) {
                int32_t acc = 0;
#pragma GCC unroll 16
                for (int k = 0; k < Taps; ++k) acc += int32_t{wk[k]} * m[k * kBand + r];
                t[r] = lane_to_byte(acc);
            }
        }
    } else {
        for (int x = 0; x < dst_w; ++x) {
            const int16_t *m = across + static_cast<ptrdiff_t>(first[x]) * kBand;
            const int16_t *w = weights + static_cast<ptrdiff_t>(x) * taps;
            for (int r = 0; r < kBand; ++r) {
                int32_t acc = 0;
                for (int k = 0; k < taps; ++k) acc += int32_t{w[k]} * m[k * kBand + r];
                tile[static_cast<ptrdiff_t>(x) * kBand + r] = lane_to_byte(acc);
            }
        }
    }
}

// The band's first n_rows rows from the tile into the picture. A whole band goes in one pass
// over the tile; the rows are distinct rows of the picture, which gcc is told, as it cannot
// prove it, so that it vectorises the transposition (clang's equivalent hint fails to apply
// here and only warns, so clang gets the plain loop).
void store_band(const uint8_t *__restrict tile, int dst_w, uint8_t *const *out, int n_rows) {
    if (n_rows == kBand) {
        uint8_t *o[kBand];
        for (int r = 0; r < kBand; ++r) o[r] = out[r];
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC ivdep
#endif
        for (int x = 0; x < dst_w; ++x)
            for (int r = 0; r < kBand; ++r) o[r][x] = tile[static_cast<ptrdiff_t>(x) * kBand + r];
        return;
    }
    for (int r = 0; r < n_rows; ++r) {
        uint8_t *row = out[r];
        for (int x = 0; x < dst_w; ++x) row[x] = tile[static_cast<ptrdiff_t>(x) * kBand + r];
    }
}

using BandPass = void (*)(const int16_t *, const int32_t *, const int16_t *, int, int,
                          uint8_t *);

template <int... Counts>
HorizontalPass pick_horizontal(int taps, bool colour, std::integer_sequence<int, Counts...>) {
    HorizontalPass chosen = colour ? horizontal_bgr<0> : horizontal_grey<0>;
    ((taps == Counts ? (chosen = colour ? horizontal_bgr<Counts> : horizontal_grey<Counts>) : chosen), ...);
    return chosen;
}

template <int... Counts>
BandPass pick_band(int taps, std::integer_sequence<int, Counts...>) {
    BandPass chosen = horizontal_grey_band<0>;
    ((taps == Counts ? (chosen = horizontal_grey_band<Counts>) : chosen), ...);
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
        std::vector<const uint8_t *> rows(static_cast<size_t>(v.taps));
        const VerticalPass down = pick_vertical(v.taps, Specialised{});
        const auto vertical = [&](int oy, int16_t *mid) {
            const int16_t *w = &v.weights[static_cast<size_t>(oy) * static_cast<size_t>(v.taps)];
            for (int k = 0; k < v.taps; ++k)
                rows[static_cast<size_t>(k)] = row_of(src, v.first[static_cast<size_t>(oy)] + k) + skip;
            down(rows.data(), w, v.taps, row_bytes, mid);
        };
        if (channels == 1 && kBandsPay) {
            std::vector<int16_t> mid(static_cast<size_t>(row_bytes) * kBand);
            std::vector<int16_t> across(static_cast<size_t>(row_bytes) * kBand);
            std::vector<uint8_t> tile(static_cast<size_t>(dst.width) * kBand);
            uint8_t *out[kBand];
            const BandPass pass = pick_band(h.taps, Specialised{});
            for (int oy = 0; oy < dst.height; oy += kBand) {
                const int n_rows = std::min(kBand, dst.height - oy);
                for (int r = 0; r < n_rows; ++r) {
                    vertical(oy + r, &mid[static_cast<size_t>(r) * static_cast<size_t>(row_bytes)]);
                    out[r] = row_of(dst, oy + r);
                }
                interleave_band(mid.data(), row_bytes, row_bytes, across.data());
                pass(across.data(), h.first.data(), h.weights.data(), h.taps, dst.width, tile.data());
                store_band(tile.data(), dst.width, out, n_rows);
            }
        } else {
            std::vector<int16_t> mid(static_cast<size_t>(row_bytes));
            const HorizontalPass pass = pick_horizontal(h.taps, channels == 3, Specialised{});
            for (int oy = 0; oy < dst.height; ++oy) {
                vertical(oy, mid.data());
                pass(mid.data(), h.first.data(), h.weights.data(), h.taps, dst.width, row_of(dst, oy));
            }
        }
    } catch (const std::bad_alloc &) {
        return DownscaleStatus::no_memory;
    }
    return DownscaleStatus::ok;
}
