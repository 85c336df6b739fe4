// Clearing, stretching, lines and masks on the canvas (see draw.h).
#include "desktop/inkview/draw.h"

#include "desktop/inkview/stretch_plan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace lmqdesk {

namespace {

struct Clip {
    int x1, y1, x2, y2; // inclusive
};

Clip clip_of(const icanvas &c) {
    Clip k{std::max(c.clipx1, 0), std::max(c.clipy1, 0), std::min(c.clipx2, c.width - 1),
           std::min(c.clipy2, c.height - 1)};
    return k;
}

inline uint8_t *row_of(const icanvas &c, int y) {
    return c.addr + static_cast<size_t>(y) * static_cast<size_t>(c.scanline);
}

// One axis of a stretch: for each visible destination index, the source indices it reads and
// their weights (summing to 65536).
struct AxisTaps {
    std::vector<int> first;  // first source index
    std::vector<int> count;  // number of taps
    std::vector<int> offset; // into weight
    std::vector<uint32_t> weight;
    int src_lo = 0, src_hi = 0; // source indices used: [src_lo, src_hi)
};

constexpr uint32_t kOne = 65536;
constexpr size_t kCacheLine = 64;

// n destination pixels over m source pixels; destination indices d0..d1 inclusive.
void build_taps(AxisTaps &t, int64_t n, int64_t m, int64_t d0, int64_t d1) {
    size_t len = static_cast<size_t>(d1 - d0 + 1);
    t.first.resize(len);
    t.count.resize(len);
    t.offset.resize(len);
    t.weight.clear();
    t.src_lo = static_cast<int>(m);
    t.src_hi = 0;
    for (int64_t d = d0; d <= d1; ++d) {
        size_t k = static_cast<size_t>(d - d0);
        t.offset[k] = static_cast<int>(t.weight.size());
        int first, cnt;
        if (n == m) {
            first = static_cast<int>(d);
            cnt = 1;
            t.weight.push_back(kOne);
        } else if (n < m) {
            int64_t s0 = d * m / n, s1 = (d + 1) * m / n;
            first = static_cast<int>(s0);
            cnt = static_cast<int>(s1 - s0);
            uint32_t base = kOne / static_cast<uint32_t>(cnt);
            uint32_t extra = kOne % static_cast<uint32_t>(cnt);
            for (int i = 0; i < cnt; ++i) t.weight.push_back(base + (static_cast<uint32_t>(i) < extra));
        } else {
            // Centre of destination pixel d in source coordinates, 8 fraction bits.
            int64_t num = ((2 * d + 1) * m - n) * 256;
            int64_t s = num <= 0 ? 0 : num / (2 * n);
            int64_t i = s >> 8;
            uint32_t f = static_cast<uint32_t>(s & 255);
            if (i >= m - 1) {
                first = static_cast<int>(m - 1);
                cnt = 1;
                t.weight.push_back(kOne);
            } else if (f == 0) {
                first = static_cast<int>(i);
                cnt = 1;
                t.weight.push_back(kOne);
            } else {
                first = static_cast<int>(i);
                cnt = 2;
                t.weight.push_back((256 - f) * 256);
                t.weight.push_back(f * 256);
            }
        }
        t.first[k] = first;
        t.count[k] = cnt;
        t.src_lo = std::min(t.src_lo, first);
        t.src_hi = std::max(t.src_hi, first + cnt);
    }
}

// Source row, columns [x0, x1), into C channels per pixel (C 1: grey; C 3: blue, green, red).
template <int C>
void convert_row(const uint8_t *src, int depth, int x0, int x1, uint8_t *out) {
    switch (depth) {
    case 4:
        for (int x = x0; x < x1; ++x) {
            uint8_t b = src[x >> 1];
            uint8_t v = static_cast<uint8_t>(((x & 1) ? (b & 15) : (b >> 4)) * 17);
            for (int ch = 0; ch < C; ++ch) *out++ = v;
        }
        break;
    case 8:
        if (C == 1) {
            std::memcpy(out, src + x0, static_cast<size_t>(x1 - x0));
        } else {
            for (int x = x0; x < x1; ++x) {
                uint8_t v = src[x];
                for (int ch = 0; ch < C; ++ch) *out++ = v;
            }
        }
        break;
    case 24:
    case 32: {
        const int step = depth / 8, skip = depth == 32 ? 1 : 0;
        const uint8_t *p = src + static_cast<size_t>(x0) * step + skip;
        for (int x = x0; x < x1; ++x, p += step) {
            if (C == 1) {
                *out++ = static_cast<uint8_t>(grey_of(p[2], p[1], p[0]));
            } else {
                *out++ = p[0];
                *out++ = p[1];
                *out++ = p[2];
            }
        }
        break;
    }
    default:
        break;
    }
}

// Whether an axis of n destination over m source pixels keeps every tap count at 1 or 2 with
// equal weights (65536, or 32768 twice): equal size, or shrinking to at least half.
bool small_shrink_axis(int64_t n, int64_t m) { return n == m || (n < m && m <= 2 * n); }

// Source row sy converted to C channels over columns [x0, x1): the row itself where the
// layouts already agree, otherwise converted into buf.
template <int C>
const uint8_t *converted_row(const ibitmap *src, int depth, int sy, int x0, int x1, uint8_t *buf) {
    const uint8_t *s = src->data + static_cast<size_t>(sy) * src->scanline;
    if (C == 1 && depth == 8) return s + x0;
    if (C == 3 && depth == 24) return s + static_cast<size_t>(x0) * 3;
    convert_row<C>(s, depth, x0, x1, buf);
    return buf;
}

// Shrinking by at most two on both axes (the usual page fit). Every destination pixel is the
// plain sum of its 1, 2 or 4 source pixels, and with the weights above the rounded weighted
// sum (sum x 2^32 / count + 2^31) >> 32 equals (sum + count / 2) >> log2(count) exactly, so
// this gives the same bytes as the general path.
//
// Per destination row, both possible results of every source column are first computed in
// plain vector-friendly loops over its one or two source rows: "alone" (that column only) and
// "paired" (with the next column); for two rows "alone" is (a + b + 1) >> 1, the 2 x 1 box.
// Each destination pixel then only picks its byte from the one its column table names.
// Where the processor has a vector kernel (stretch_plan.h) the rows go through it instead: the
// same sums, gathered by byte shuffles; the loops below are the portable form.
template <int C>
void shrink_small(const icanvas &c, int64_t x, int64_t y, int64_t w, int64_t h, const ibitmap *src,
                  int64_t dx0, int64_t dx1, int64_t dy0, int64_t dy1) {
    const int depth = bitmap_depth(src);
    const int64_t bw = src->width, bh = src->height;
    const size_t vis_w = static_cast<size_t>(dx1 - dx0 + 1);
    const int sx_lo = static_cast<int>(w == bw ? dx0 : dx0 * bw / w);
    const int sx_hi = static_cast<int>(w == bw ? dx1 + 1 : (dx1 + 1) * bw / w);
    const size_t span = static_cast<size_t>(sx_hi - sx_lo) * C;
    const StretchVariant variant = stretch_variant();
    if (const ShrinkRowKernel kernel = shrink_row_kernel(variant)) {
        ShrinkColumns plan;
        build_shrink_columns(plan, w, bw, dx0, dx1, C, sx_lo, span,
                             variant == StretchVariant::avx512vbmi);
        std::vector<uint8_t> buf_a(span), buf_b(span);
        const size_t prefetch_lo = static_cast<size_t>(sx_lo) * static_cast<size_t>(depth) / 8;
        const size_t prefetch_hi = (static_cast<size_t>(sx_hi) * static_cast<size_t>(depth) + 7) / 8;
        for (int64_t d = dy0; d <= dy1; ++d) {
            const int64_t r0 = h == bh ? d : d * bh / h, r1 = h == bh ? d + 1 : (d + 1) * bh / h;
            const uint8_t *ra =
                converted_row<C>(src, depth, static_cast<int>(r0), sx_lo, sx_hi, buf_a.data());
            const uint8_t *rb =
                r1 - r0 == 2 ? converted_row<C>(src, depth, static_cast<int>(r0 + 1), sx_lo,
                                                sx_hi, buf_b.data())
                             : nullptr;
            // The page usually comes from memory, not the cache: ask for the rows two
            // destination rows ahead while this one is worked on.
            for (int64_t r = r1 + 2; r < r1 + 4 && r < bh; ++r) {
                const uint8_t *s = src->data + static_cast<size_t>(r) * src->scanline;
                for (size_t b = prefetch_lo; b < prefetch_hi; b += kCacheLine) __builtin_prefetch(s + b);
            }
            kernel(plan, ra, rb, row_of(c, static_cast<int>(y + d)) + static_cast<size_t>(x + dx0) * C);
        }
        return;
    }
    // Column table: where in the result row (alone, then paired) the first component of each
    // destination pixel lies.
    std::vector<uint32_t> pick_v(vis_w);
    for (size_t k = 0; k < vis_w; ++k) {
        const int64_t d = dx0 + static_cast<int64_t>(k);
        const int64_t s0 = w == bw ? d : d * bw / w, s1 = w == bw ? d + 1 : (d + 1) * bw / w;
        pick_v[k] = static_cast<uint32_t>((s0 - sx_lo) * C) +
                    (s1 - s0 == 2 ? static_cast<uint32_t>(span) : 0u);
    }
    std::vector<uint8_t> buf_a(span), buf_b(span), result_v(2 * span);
    const uint32_t *__restrict pick = pick_v.data();
    uint8_t *__restrict alone = result_v.data();
    uint8_t *__restrict paired = result_v.data() + span;
    // The last column has no next one inside the span (and is never picked paired).
    const size_t pairs = span - C;
    for (size_t j = pairs; j < span; ++j) paired[j] = 0;
    for (int64_t d = dy0; d <= dy1; ++d) {
        const int64_t r0 = h == bh ? d : d * bh / h, r1 = h == bh ? d + 1 : (d + 1) * bh / h;
        const uint8_t *__restrict ra =
            converted_row<C>(src, depth, static_cast<int>(r0), sx_lo, sx_hi, buf_a.data());
        if (r1 - r0 == 2) {
            const uint8_t *__restrict rb =
                converted_row<C>(src, depth, static_cast<int>(r0 + 1), sx_lo, sx_hi, buf_b.data());
            for (size_t j = 0; j < span; ++j)
                alone[j] = static_cast<uint8_t>((ra[j] + rb[j] + 1u) >> 1);
            for (size_t j = 0; j < pairs; ++j)
                paired[j] = static_cast<uint8_t>((ra[j] + rb[j] + ra[j + C] + rb[j + C] + 2u) >> 2);
        } else {
            for (size_t j = 0; j < span; ++j) alone[j] = ra[j];
            for (size_t j = 0; j < pairs; ++j)
                paired[j] = static_cast<uint8_t>((ra[j] + ra[j + C] + 1u) >> 1);
        }
        uint8_t *__restrict out =
            row_of(c, static_cast<int>(y + d)) + static_cast<size_t>(x + dx0) * C;
        const uint8_t *__restrict results = result_v.data();
        size_t k = 0;
        if constexpr (C == 1) {
            // Four independent picks per step: the loads overlap instead of waiting in line.
            for (; k + 4 <= vis_w; k += 4) {
                const uint32_t p0 = pick[k], p1 = pick[k + 1], p2 = pick[k + 2], p3 = pick[k + 3];
                out[k] = results[p0];
                out[k + 1] = results[p1];
                out[k + 2] = results[p2];
                out[k + 3] = results[p3];
            }
        }
        for (; k < vis_w; ++k)
            for (int ch = 0; ch < C; ++ch) out[k * C + ch] = results[pick[k] + ch];
    }
}

template <int C>
void stretch_impl(const icanvas &c, int64_t x, int64_t y, int64_t w, int64_t h, const ibitmap *src,
                  int64_t dx0, int64_t dx1, int64_t dy0, int64_t dy1) {
    const int depth = bitmap_depth(src);
    const int bw = src->width, bh = src->height;
    const size_t vis_w = static_cast<size_t>(dx1 - dx0 + 1);

    if (w == bw && h == bh) {
        // Equal size: every visible source pixel is converted straight into the canvas.
        for (int64_t d = dy0; d <= dy1; ++d) {
            const uint8_t *s = src->data + static_cast<size_t>(d) * src->scanline;
            uint8_t *out = row_of(c, static_cast<int>(y + d)) + static_cast<size_t>(x + dx0) * C;
            convert_row<C>(s, depth, static_cast<int>(dx0), static_cast<int>(dx1 + 1), out);
        }
        return;
    }

    if (small_shrink_axis(w, bw) && small_shrink_axis(h, bh)) {
        shrink_small<C>(c, x, y, w, h, src, dx0, dx1, dy0, dy1);
        return;
    }

    AxisTaps tx, ty;
    build_taps(tx, w, bw, dx0, dx1);
    build_taps(ty, h, bh, dy0, dy1);
    const int sx_lo = tx.src_lo, sx_hi = tx.src_hi;
    std::vector<uint8_t> conv(static_cast<size_t>(sx_hi - sx_lo) * C);
    // Horizontal results of two source rows (enlarging reads each row for several output rows).
    std::vector<uint32_t> hrow[2] = {std::vector<uint32_t>(vis_w * C), std::vector<uint32_t>(vis_w * C)};
    int hrow_src[2] = {-1, -1};
    int next_slot = 0;
    std::vector<uint64_t> acc(vis_w * C);

    auto horizontal = [&](int sy) -> const uint32_t * {
        for (int s = 0; s < 2; ++s)
            if (hrow_src[s] == sy) return hrow[s].data();
        int slot = next_slot;
        next_slot ^= 1;
        hrow_src[slot] = sy;
        const uint8_t *s = src->data + static_cast<size_t>(sy) * src->scanline;
        convert_row<C>(s, depth, sx_lo, sx_hi, conv.data());
        uint32_t *out = hrow[slot].data();
        const int *first = tx.first.data(), *count = tx.count.data(), *offset = tx.offset.data();
        const uint32_t *weight = tx.weight.data();
        const uint8_t *cv = conv.data();
        for (size_t k = 0; k < vis_w; ++k) {
            const uint8_t *p = cv + static_cast<size_t>(first[k] - sx_lo) * C;
            const uint32_t *wt = weight + offset[k];
            uint32_t sum[C] = {};
            for (int i = 0; i < count[k]; ++i, p += C)
                for (int ch = 0; ch < C; ++ch) sum[ch] += wt[i] * p[ch];
            for (int ch = 0; ch < C; ++ch) out[k * C + ch] = sum[ch];
        }
        return out;
    };

    for (int64_t d = dy0; d <= dy1; ++d) {
        size_t k = static_cast<size_t>(d - dy0);
        std::fill(acc.begin(), acc.end(), 0);
        const uint32_t *wt = ty.weight.data() + ty.offset[k];
        for (int i = 0; i < ty.count[k]; ++i) {
            const uint32_t *hr = horizontal(ty.first[k] + i);
            const uint64_t wy = wt[i];
            for (size_t j = 0; j < vis_w * C; ++j) acc[j] += wy * hr[j];
        }
        uint8_t *out = row_of(c, static_cast<int>(y + d)) + static_cast<size_t>(x + dx0) * C;
        for (size_t j = 0; j < vis_w * C; ++j)
            out[j] = static_cast<uint8_t>((acc[j] + (uint64_t{1} << 31)) >> 32);
    }
}

} // namespace

int bitmap_depth(const ibitmap *bm) { return bm->depth & 0xff; }

bool usable_bitmap(const ibitmap *bm) {
    // Small values, positive or negative, are markers (the panel's loading icon is -12).
    intptr_t v = reinterpret_cast<intptr_t>(bm);
    if (v > -4096 && v < 4096) return false;
    int d = bitmap_depth(bm);
    if (d != 4 && d != 8 && d != 24 && d != 32) return false;
    if (bm->width == 0 || bm->height == 0) return false;
    uint32_t need = (static_cast<uint32_t>(bm->width) * static_cast<uint32_t>(d) + 7) / 8;
    return bm->scanline >= need;
}

void fill_rect(const icanvas &c, int x, int y, int w, int h, Rgb colour) {
    Clip k = clip_of(c);
    int64_t x0 = std::max<int64_t>(x, k.x1), x1 = std::min<int64_t>(int64_t{x} + w - 1, k.x2);
    int64_t y0 = std::max<int64_t>(y, k.y1), y1 = std::min<int64_t>(int64_t{y} + h - 1, k.y2);
    if (w <= 0 || h <= 0 || x0 > x1 || y0 > y1) return;
    if (c.depth == 8) {
        uint8_t g = static_cast<uint8_t>(grey_of(colour));
        for (int64_t yy = y0; yy <= y1; ++yy)
            std::memset(row_of(c, static_cast<int>(yy)) + x0, g, static_cast<size_t>(x1 - x0 + 1));
    } else {
        uint8_t b = colour & 255, gr = (colour >> 8) & 255, r = (colour >> 16) & 255;
        for (int64_t yy = y0; yy <= y1; ++yy) {
            uint8_t *p = row_of(c, static_cast<int>(yy)) + x0 * 3;
            for (int64_t xx = x0; xx <= x1; ++xx, p += 3) {
                p[0] = b;
                p[1] = gr;
                p[2] = r;
            }
        }
    }
}

void fill_canvas(const icanvas &c, Rgb colour) {
    if (c.depth == 8 || (colour & 0xffffff) == 0xffffff || (colour & 0xffffff) == 0) {
        uint8_t v = static_cast<uint8_t>(c.depth == 8 ? grey_of(colour) : (colour & 255));
        std::memset(c.addr, v, static_cast<size_t>(c.scanline) * static_cast<size_t>(c.height));
        return;
    }
    icanvas all = c;
    all.clipx1 = all.clipy1 = 0;
    all.clipx2 = c.width - 1;
    all.clipy2 = c.height - 1;
    fill_rect(all, 0, 0, c.width, c.height, colour);
}

void frame_rect(const icanvas &c, int x, int y, int w, int h, Rgb colour) {
    if (w <= 0 || h <= 0) return;
    fill_rect(c, x, y, w, 1, colour);
    fill_rect(c, x, y + h - 1, w, 1, colour);
    fill_rect(c, x, y, 1, h, colour);
    fill_rect(c, x + w - 1, y, 1, h, colour);
}

void draw_line(const icanvas &c, int x1, int y1, int x2, int y2, Rgb colour) {
    Clip k = clip_of(c);
    uint8_t g = static_cast<uint8_t>(grey_of(colour));
    uint8_t b = colour & 255, gr = (colour >> 8) & 255, r = (colour >> 16) & 255;
    int64_t dx = std::llabs(int64_t{x2} - x1), dy = -std::llabs(int64_t{y2} - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    int64_t x = x1, y = y1;
    // Lines far outside the canvas are walked only as far as needed: bound the step count.
    for (int64_t steps = 0; steps <= dx - dy; ++steps) {
        if (x >= k.x1 && x <= k.x2 && y >= k.y1 && y <= k.y2) {
            uint8_t *p = row_of(c, static_cast<int>(y));
            if (c.depth == 8) {
                p[x] = g;
            } else {
                p[x * 3] = b;
                p[x * 3 + 1] = gr;
                p[x * 3 + 2] = r;
            }
        }
        if (x == x2 && y == y2) break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void stretch_bitmap(const icanvas &c, int x, int y, int w, int h, const ibitmap *src) {
    if (!usable_bitmap(src) || w <= 0 || h <= 0 || !c.addr) return;
    Clip k = clip_of(c);
    int64_t dx0 = std::max<int64_t>(int64_t{k.x1} - x, 0);
    int64_t dx1 = std::min<int64_t>(int64_t{k.x2} - x, int64_t{w} - 1);
    int64_t dy0 = std::max<int64_t>(int64_t{k.y1} - y, 0);
    int64_t dy1 = std::min<int64_t>(int64_t{k.y2} - y, int64_t{h} - 1);
    if (dx0 > dx1 || dy0 > dy1) return;
    if (c.depth == 8)
        stretch_impl<1>(c, x, y, w, h, src, dx0, dx1, dy0, dy1);
    else
        stretch_impl<3>(c, x, y, w, h, src, dx0, dx1, dy0, dy1);
}

void blend_mask(const icanvas &c, int x, int y, const uint8_t *mask, int mask_w, int mask_h,
                int mask_pitch, Rgb colour) {
    Clip k = clip_of(c);
    const int cr = (colour >> 16) & 255, cg = (colour >> 8) & 255, cb = colour & 255;
    const int grey = grey_of(colour);
    for (int my = 0; my < mask_h; ++my) {
        int64_t yy = int64_t{y} + my;
        if (yy < k.y1 || yy > k.y2) continue;
        uint8_t *row = row_of(c, static_cast<int>(yy));
        const uint8_t *m = mask + static_cast<size_t>(my) * mask_pitch;
        int mx0 = static_cast<int>(std::max<int64_t>(0, int64_t{k.x1} - x));
        int mx1 = static_cast<int>(std::min<int64_t>(mask_w - 1, int64_t{k.x2} - x));
        for (int mx = mx0; mx <= mx1; ++mx) {
            int a = m[mx];
            if (!a) continue;
            int64_t xx = int64_t{x} + mx;
            if (c.depth == 8) {
                uint8_t &p = row[xx];
                p = static_cast<uint8_t>((p * (255 - a) + grey * a + 127) / 255);
            } else {
                uint8_t *p = row + xx * 3;
                p[0] = static_cast<uint8_t>((p[0] * (255 - a) + cb * a + 127) / 255);
                p[1] = static_cast<uint8_t>((p[1] * (255 - a) + cg * a + 127) / 255);
                p[2] = static_cast<uint8_t>((p[2] * (255 - a) + cr * a + 127) / 255);
            }
        }
    }
}

ibitmap *new_white_bitmap(int w, int h, int depth) {
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return nullptr;
    if (depth != 4 && depth != 8 && depth != 24 && depth != 32) return nullptr;
    uint64_t scan = ((static_cast<uint64_t>(w) * depth + 31) / 32) * 4;
    if (scan > 65535) return nullptr;
    uint64_t bytes = sizeof(ibitmap) + scan * static_cast<uint64_t>(h);
    if (bytes > (uint64_t{1} << 30)) return nullptr;
    auto *bm = static_cast<ibitmap *>(std::malloc(static_cast<size_t>(bytes)));
    if (!bm) return nullptr;
    bm->width = static_cast<uint16_t>(w);
    bm->height = static_cast<uint16_t>(h);
    bm->depth = static_cast<uint16_t>(depth);
    bm->scanline = static_cast<uint16_t>(scan);
    std::memset(bm->data, 0xff, static_cast<size_t>(scan * static_cast<uint64_t>(h)));
    return bm;
}

ibitmap *bitmap_from_canvas(const icanvas &c, int x, int y, int w, int h) {
    ibitmap *bm = new_white_bitmap(w, h, c.depth);
    if (!bm) return nullptr;
    const int bpp = c.depth / 8;
    int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(int64_t{x} + w, c.width);
    if (x0 >= x1) return bm;
    for (int row = 0; row < h; ++row) {
        int64_t sy = int64_t{y} + row;
        if (sy < 0 || sy >= c.height) continue;
        std::memcpy(bm->data + static_cast<size_t>(row) * bm->scanline + (x0 - x) * bpp,
                    row_of(c, static_cast<int>(sy)) + x0 * bpp, static_cast<size_t>((x1 - x0) * bpp));
    }
    return bm;
}

} // namespace lmqdesk
