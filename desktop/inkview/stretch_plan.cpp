// Building the column plan of a shrink by at most two, the byte-at-a-time kernel for the chunks
// no window covers, and the choice of the vector kernel (see stretch_plan.h).
#include "desktop/inkview/stretch_plan.h"

namespace lmqdesk {

void build_shrink_columns(ShrinkColumns &p, int64_t n, int64_t m, int64_t d0, int64_t d1, int C,
                          int64_t sx_lo, size_t span) {
    const size_t vis = static_cast<size_t>(d1 - d0 + 1);
    p.out_bytes = vis * static_cast<size_t>(C);
    p.span = span;
    p.first.resize(p.out_bytes);
    p.last.resize(p.out_bytes);
    for (size_t k = 0; k < vis; ++k) {
        const int64_t d = d0 + static_cast<int64_t>(k);
        const int64_t s0 = n == m ? d : d * m / n, s1 = n == m ? d + 1 : (d + 1) * m / n;
        const uint32_t f = static_cast<uint32_t>((s0 - sx_lo) * C);
        const uint32_t l = static_cast<uint32_t>((s1 - 1 - sx_lo) * C);
        for (int ch = 0; ch < C; ++ch) {
            p.first[k * C + ch] = f + static_cast<uint32_t>(ch);
            p.last[k * C + ch] = l + static_cast<uint32_t>(ch);
        }
    }
    const size_t chunks = p.out_bytes / kChunkBytes; // a partial last chunk goes byte by byte
    p.window.assign(chunks, kNoWindow);
    p.mask.assign(chunks * kWindowBytes, 0x80);
    for (size_t c = 0; c < chunks; ++c) {
        const size_t q0 = c * kChunkBytes;
        const uint32_t start = p.first[q0];
        // Offsets grow with the output byte, so the chunk's last byte reads the farthest.
        const uint32_t reach = p.last[q0 + kChunkBytes - 1] - start;
        if (reach >= kWindowBytes || start + kWindowBytes > span) continue;
        p.window[c] = start;
        for (size_t i = 0; i < kChunkBytes; ++i) {
            p.mask[c * kWindowBytes + 2 * i] = static_cast<uint8_t>(p.first[q0 + i] - start);
            p.mask[c * kWindowBytes + 2 * i + 1] = static_cast<uint8_t>(p.last[q0 + i] - start);
        }
    }
}

void shrink_bytes(const ShrinkColumns &p, size_t q0, size_t q1, const uint8_t *ra,
                  const uint8_t *rb, uint8_t *out) {
    const uint32_t *first = p.first.data(), *last = p.last.data();
    if (rb) {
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

bool cpu_has(StretchVariant v) {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    if (v == StretchVariant::ssse3) return __builtin_cpu_supports("ssse3");
    if (v == StretchVariant::avx2) return __builtin_cpu_supports("avx2");
#endif
    return v == StretchVariant::portable;
}

} // namespace

bool stretch_variant_available(StretchVariant v) { return v == StretchVariant::best || cpu_has(v); }

void set_stretch_variant(StretchVariant v) {
    g_chosen = v == StretchVariant::best || cpu_has(v) ? v : StretchVariant::portable;
}

StretchVariant stretch_variant() {
    if (g_chosen != StretchVariant::best) return g_chosen;
    static const StretchVariant best = cpu_has(StretchVariant::avx2)    ? StretchVariant::avx2
                                       : cpu_has(StretchVariant::ssse3) ? StretchVariant::ssse3
                                                                        : StretchVariant::portable;
    return best;
}

ShrinkRowKernel shrink_row_kernel(StretchVariant v) {
#if defined(__x86_64__) || defined(__i386__)
    if (v == StretchVariant::avx2) return shrink_row_avx2;
    if (v == StretchVariant::ssse3) return shrink_row_ssse3;
#endif
    (void)v;
    return nullptr;
}

} // namespace lmqdesk
