// The shrink row kernels for x86 processors with SSSE3 or AVX2 (chosen at run time, so the
// baseline build runs everywhere): per chunk of 8 output bytes one unaligned 16-byte load per
// source row, one byte shuffle that lays each output byte's first and last source component
// side by side, one multiply-add of the neighbours into 16-bit sums, then the rounding shift
// of the mean over the 2 or 4 components. AVX2 does four chunks per step; AVX-512 VBMI a wide
// chunk of 32 output bytes with one 64-byte load and one byte permute per source row. See
// stretch_plan.h.
#include "desktop/inkview/stretch_plan.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define LMQ_SSSE3 __attribute__((target("ssse3")))
#define LMQ_AVX2 __attribute__((target("avx2")))
#define LMQ_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))

namespace lmqdesk {

namespace {

// The sums first + last of the 8 output bytes of a chunk on one row, as 16-bit lanes.
LMQ_SSSE3 inline __m128i chunk_sums(const uint8_t *row, uint32_t start, const uint8_t *mask) {
    const __m128i win = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + start));
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i *>(mask));
    return _mm_maddubs_epi16(_mm_shuffle_epi8(win, m), _mm_set1_epi8(1));
}

// The 8 output values of chunk c as 16-bit lanes.
template <bool Two>
LMQ_SSSE3 inline __m128i chunk_values(const ShrinkColumns &p, size_t c, const uint8_t *ra,
                                      const uint8_t *rb) {
    const uint32_t start = p.window[c];
    const uint8_t *mask = p.mask.data() + c * kWindowBytes;
    const __m128i a = chunk_sums(ra, start, mask);
    if constexpr (Two) {
        const __m128i b = chunk_sums(rb, start, mask);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a, b), _mm_set1_epi16(2)), 2);
    } else {
        return _mm_srli_epi16(_mm_add_epi16(a, _mm_set1_epi16(1)), 1);
    }
}

// One step from chunk c: two chunks, one, or a chunk without a window byte by byte. Returns
// the next chunk.
template <bool Two>
LMQ_SSSE3 inline size_t sse_step(const ShrinkColumns &p, size_t c, size_t chunks,
                                 const uint8_t *ra, const uint8_t *rb, uint8_t *out) {
    const uint32_t *win = p.window.data();
    uint8_t *dst = out + c * kChunkBytes;
    if (win[c] == kNoWindow) {
        shrink_bytes(p, c * kChunkBytes, (c + 1) * kChunkBytes, ra, rb, out);
        return c + 1;
    }
    const __m128i r0 = chunk_values<Two>(p, c, ra, rb);
    if (c + 1 < chunks && win[c + 1] != kNoWindow) {
        const __m128i r1 = chunk_values<Two>(p, c + 1, ra, rb);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_packus_epi16(r0, r1));
        return c + 2;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i *>(dst), _mm_packus_epi16(r0, r0));
    return c + 1;
}

template <bool Two>
LMQ_SSSE3 void ssse3_row(const ShrinkColumns &p, const uint8_t *ra, const uint8_t *rb,
                         uint8_t *out) {
    const size_t chunks = p.window.size();
    for (size_t c = 0; c < chunks;) c = sse_step<Two>(p, c, chunks, ra, rb, out);
    shrink_bytes(p, chunks * kChunkBytes, p.out_bytes, ra, rb, out);
}

// Two chunks c, c + 1 of one row in the two lanes: their 16 sums.
LMQ_AVX2 inline __m256i pair_sums(const uint8_t *row, const uint32_t *win, const uint8_t *mask) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + win[0]));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + win[1]));
    const __m256i w = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(mask));
    return _mm256_maddubs_epi16(_mm256_shuffle_epi8(w, m), _mm256_set1_epi8(1));
}

template <bool Two>
LMQ_AVX2 inline __m256i pair_values(const ShrinkColumns &p, size_t c, const uint8_t *ra,
                                    const uint8_t *rb) {
    const uint32_t *win = p.window.data() + c;
    const uint8_t *mask = p.mask.data() + c * kWindowBytes;
    const __m256i a = pair_sums(ra, win, mask);
    if constexpr (Two) {
        const __m256i b = pair_sums(rb, win, mask);
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(a, b), _mm256_set1_epi16(2)), 2);
    } else {
        return _mm256_srli_epi16(_mm256_add_epi16(a, _mm256_set1_epi16(1)), 1);
    }
}

template <bool Two>
LMQ_AVX2 void avx2_row(const ShrinkColumns &p, const uint8_t *ra, const uint8_t *rb,
                       uint8_t *out) {
    const size_t chunks = p.window.size();
    const uint32_t *win = p.window.data();
    size_t c = 0;
    while (c < chunks) {
        if (c + 4 <= chunks && win[c] != kNoWindow && win[c + 1] != kNoWindow &&
            win[c + 2] != kNoWindow && win[c + 3] != kNoWindow) {
            const __m256i r01 = pair_values<Two>(p, c, ra, rb);
            const __m256i r23 = pair_values<Two>(p, c + 2, ra, rb);
            // The pack interleaves the lanes (chunks 0, 2 | 1, 3): put them back in order.
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(r01, r23), 0xd8);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + c * kChunkBytes), packed);
            c += 4;
        } else {
            c = sse_step<Two>(p, c, chunks, ra, rb, out);
        }
    }
    shrink_bytes(p, chunks * kChunkBytes, p.out_bytes, ra, rb, out);
}

// The 32 sums first + last of a wide chunk on one row, as 16-bit lanes.
LMQ_AVX512 inline __m512i wide_sums(const uint8_t *row, uint32_t start, const uint8_t *mask) {
    const __m512i win = _mm512_loadu_si512(row + start);
    const __m512i m = _mm512_loadu_si512(mask);
    // (The zero-masked forms: gcc 12 warns about the undefined pass-through of the plain ones.)
    const __m512i pairs = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, m, win);
    return _mm512_maddubs_epi16(pairs, _mm512_set1_epi8(1));
}

template <bool Two>
LMQ_AVX512 void avx512_row(const ShrinkColumns &p, const uint8_t *ra, const uint8_t *rb,
                           uint8_t *out) {
    constexpr size_t kPerWide = kWideChunkBytes / kChunkBytes;
    const size_t chunks = p.window.size();
    const size_t wide = p.wide_window.size();
    size_t c = 0;
    for (size_t w = 0; w < wide; ++w) {
        const uint32_t start = p.wide_window[w];
        if (start == kNoWindow) {
            const size_t end = (w + 1) * kPerWide;
            while (c < end) c = sse_step<Two>(p, c, end, ra, rb, out);
            continue;
        }
        const uint8_t *mask = p.wide_mask.data() + w * kWideWindowBytes;
        __m512i v = wide_sums(ra, start, mask);
        if constexpr (Two) {
            v = _mm512_add_epi16(v, wide_sums(rb, start, mask));
            v = _mm512_srli_epi16(_mm512_add_epi16(v, _mm512_set1_epi16(2)), 2);
        } else {
            v = _mm512_srli_epi16(_mm512_add_epi16(v, _mm512_set1_epi16(1)), 1);
        }
        // Every mean fits a byte: narrowing keeps it exactly.
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + w * kWideChunkBytes),
                            _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, v));
        c = (w + 1) * kPerWide;
    }
    while (c < chunks) c = sse_step<Two>(p, c, chunks, ra, rb, out);
    shrink_bytes(p, chunks * kChunkBytes, p.out_bytes, ra, rb, out);
}

} // namespace

void shrink_row_ssse3(const ShrinkColumns &p, const uint8_t *ra, const uint8_t *rb, uint8_t *out) {
    if (rb)
        ssse3_row<true>(p, ra, rb, out);
    else
        ssse3_row<false>(p, ra, nullptr, out);
}

void shrink_row_avx2(const ShrinkColumns &p, const uint8_t *ra, const uint8_t *rb, uint8_t *out) {
    if (rb)
        avx2_row<true>(p, ra, rb, out);
    else
        avx2_row<false>(p, ra, nullptr, out);
}

void shrink_row_avx512vbmi(const ShrinkColumns &p, const uint8_t *ra, const uint8_t *rb,
                           uint8_t *out) {
    if (rb)
        avx512_row<true>(p, ra, rb, out);
    else
        avx512_row<false>(p, ra, nullptr, out);
}

} // namespace lmqdesk

#endif
