// Building the column plan of a shrink by at most two, the byte-at-a-time kernel for the chunks
// no window covers, and the choice of the vector kernel (see stretch_plan.h).
#include "desktop/inkview/stretch_plan.h"

namespace lmqdesk {

namespace {

// The window and shuffle mask of every chunk of chunk_bytes output bytes read from windows of
// window_bytes (a partial last chunk gets none: it goes byte by byte).
void place_windows(const ShrinkColumns &p, size_t chunk_bytes, size_t window_bytes,
                   std::vector<uint32_t> &window, std::vector<uint8_t> &mask) {
    const size_t chunks = p.out_bytes / chunk_bytes;
    window.assign(chunks, kNoWindow);
    // The byte shuffle writes 0 for an index of 0x80. A placed chunk overwrites all of its
    // entries, two per output byte, so the filler stays only where there is no window.
    mask.assign(chunks * window_bytes, 0x80);
    for (size_t c = 0; c < chunks; ++c) {
        const size_t q0 = c * chunk_bytes;
        const uint32_t start = p.first[q0];
        // Offsets grow with the output byte, so the chunk's last byte reads the farthest.
        const uint32_t reach = p.last[q0 + chunk_bytes - 1] - start;
        // An offset past the window cannot be put in the mask, and a load past span would leave
        // the row. Halving with C = 4 reaches 15 and fits 16 bytes; with C = 3 output byte 7 reads
        // offset 16, so that chunk gets no window.
        if (reach >= window_bytes || start + window_bytes > p.span) continue;
        window[c] = start;
        for (size_t i = 0; i < chunk_bytes; ++i) {
            mask[c * window_bytes + 2 * i] = static_cast<uint8_t>(p.first[q0 + i] - start);
            mask[c * window_bytes + 2 * i + 1] = static_cast<uint8_t>(p.last[q0 + i] - start);
        }
    }
}

} // namespace

void build_shrink_columns(ShrinkColumns &p, int64_t n, int64_t m, int64_t d0, int64_t d1, int C,
                          int64_t sx_lo, size_t span, bool wide) {
    const size_t vis = static_cast<size_t>(d1 - d0 + 1);
    p.out_bytes = vis * static_cast<size_t>(C);
    p.span = span;
    p.first.resize(p.out_bytes);
    p.last.resize(p.out_bytes);
    for (size_t k = 0; k < vis; ++k) {
        const int64_t d = d0 + static_cast<int64_t>(k);
        // Destination column d covers source columns s0 .. s1 - 1. For n = 3, m = 5 these are 0,
        // then 1 .. 2, then 3 .. 4; m <= 2 n keeps it to two columns, so first and last name them
        // all.
        const int64_t s0 = n == m ? d : d * m / n, s1 = n == m ? d + 1 : (d + 1) * m / n;
        const uint32_t f = static_cast<uint32_t>((s0 - sx_lo) * C);
        const uint32_t l = static_cast<uint32_t>((s1 - 1 - sx_lo) * C);
        for (int ch = 0; ch < C; ++ch) {
            p.first[k * C + ch] = f + static_cast<uint32_t>(ch);
            p.last[k * C + ch] = l + static_cast<uint32_t>(ch);
        }
    }
    // Planned even when wide is set, because the wide kernel falls back to these chunks where a
    // wide window is missing and for the tail of the row.
    place_windows(p, kChunkBytes, kWindowBytes, p.window, p.mask);
    if (wide) place_windows(p, kWideChunkBytes, kWideWindowBytes, p.wide_window, p.wide_mask);
}

void shrink_bytes(const ShrinkColumns &p, size_t q0, size_t q1, const uint8_t *ra,
                  const uint8_t *rb, uint8_t *out) {
    const uint32_t *first = p.first.data(), *last = p.last.data();
    if (rb) {
        // Where first equals last the byte is counted twice, which leaves the mean unchanged. The
        // rounding matches the vector kernels, so it does not show which path made a byte: 10, 11,
        // 12, 12 give (45 + 2) >> 2 = 11.
        for (size_t q = q0; q < q1; ++q)
            out[q] = static_cast<uint8_t>(
                (ra[first[q]] + ra[last[q]] + rb[first[q]] + rb[last[q]] + 2u) >> 2);
    } else {
        for (size_t q = q0; q < q1; ++q)
            out[q] = static_cast<uint8_t>((ra[first[q]] + ra[last[q]] + 1u) >> 1);
    }
}

namespace {

StretchVariant g_chosen = StretchVariant::best;

// False for best, which is a request to choose and not a processor feature; callers test for it
// separately.
bool cpu_has(StretchVariant v) {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    if (v == StretchVariant::ssse3) return __builtin_cpu_supports("ssse3");
    if (v == StretchVariant::avx2) return __builtin_cpu_supports("avx2");
    if (v == StretchVariant::avx512vbmi)
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
#endif
    return v == StretchVariant::portable;
}

} // namespace

bool stretch_variant_available(StretchVariant v) { return v == StretchVariant::best || cpu_has(v); }

void set_stretch_variant(StretchVariant v) {
    // A variant the processor lacks becomes portable, so stretch_variant() never returns one that
    // cannot run here.
    g_chosen = v == StretchVariant::best || cpu_has(v) ? v : StretchVariant::portable;
}

StretchVariant stretch_variant() {
    if (g_chosen != StretchVariant::best) return g_chosen;
    // Tested from widest to narrowest, once; later calls reuse the result.
    static const StretchVariant best =
        cpu_has(StretchVariant::avx512vbmi) ? StretchVariant::avx512vbmi
        : cpu_has(StretchVariant::avx2)     ? StretchVariant::avx2
        : cpu_has(StretchVariant::ssse3)    ? StretchVariant::ssse3
                                            : StretchVariant::portable;
    return best;
}

// best gives null as well, so resolve it through stretch_variant() first.
ShrinkRowKernel shrink_row_kernel(StretchVariant v) {
#if defined(__x86_64__) || defined(__i386__)
    if (v == StretchVariant::avx512vbmi) return shrink_row_avx512vbmi;
    if (v == StretchVariant::avx2) return shrink_row_avx2;
    if (v == StretchVariant::ssse3) return shrink_row_ssse3;
#endif
    (void)v;
    return nullptr;
}

} // namespace lmqdesk
