// The column plan of a stretch that shrinks each axis by at most two (the usual page fit), and
// the row kernels that apply it. Each output byte is the rounded mean of the same component of
// one or two neighbouring source pixels (first and last) on one or two source rows. The vector
// kernels gather those bytes with byte shuffles: the output row is cut into chunks of 8 bytes,
// each read from one 16-byte window of the converted source row through a shuffle mask that
// places the first and last component of every output byte side by side. Chunks whose window
// would not fit (or would reach past the row) are done one byte at a time. Processors with byte
// permutes across a whole 64-byte register (AVX-512 VBMI) take 32 output bytes at a time from
// one 64-byte window ("wide" chunks, each made of four chunks); a wide chunk whose window would
// not fit goes chunk by chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "desktop/inkview/draw.h"

namespace lmqdesk {

inline constexpr size_t kChunkBytes = 8;
inline constexpr size_t kWindowBytes = 16;
inline constexpr uint32_t kNoWindow = 0xffffffffu;
inline constexpr size_t kWideChunkBytes = 32;
inline constexpr size_t kWideWindowBytes = 64;

struct ShrinkColumns {
    size_t out_bytes = 0; // output bytes of a row: visible width x components
    size_t span = 0;      // bytes of the converted source row a kernel may read
    // Per output byte: the offsets in the converted row of its first and last source component
    // (equal when the output pixel covers one source column).
    std::vector<uint32_t> first, last;
    // Per chunk of kChunkBytes output bytes: the window's offset, or kNoWindow; and the
    // chunk's shuffle mask (kWindowBytes bytes: first, last of output byte 0, then of 1, ...).
    std::vector<uint32_t> window;
    std::vector<uint8_t> mask;
    // The same per wide chunk of kWideChunkBytes output bytes (kWideWindowBytes mask bytes).
    std::vector<uint32_t> wide_window;
    std::vector<uint8_t> wide_mask;
};

// The plan for an axis of n destination over m source pixels (m <= 2 n), destination indices
// d0 .. d1, C components per pixel. Source column offsets are relative to source column
// sx_lo, the first one the visible destination reads. The wide chunks are planned only when
// wide is set (for the kernel that reads them).
void build_shrink_columns(ShrinkColumns &p, int64_t n, int64_t m, int64_t d0, int64_t d1, int C,
                          int64_t sx_lo, size_t span, bool wide);

// Output bytes [q0, q1) of a row one at a time: one source row ra (rb null) or two.
void shrink_bytes(const ShrinkColumns &p, size_t q0, size_t q1, const uint8_t *ra,
                  const uint8_t *rb, uint8_t *out);

// A whole output row; rb null for a single source row.
using ShrinkRowKernel = void (*)(const ShrinkColumns &p, const uint8_t *ra, const uint8_t *rb,
                                 uint8_t *out);

// The kernel of a vector variant, null for the portable one or one this build or processor
// does not have.
ShrinkRowKernel shrink_row_kernel(StretchVariant v);

// Vector kernels (defined where the target has them).
#if defined(__x86_64__) || defined(__i386__)
void shrink_row_ssse3(const ShrinkColumns &p, const uint8_t *ra, const uint8_t *rb, uint8_t *out);
void shrink_row_avx2(const ShrinkColumns &p, const uint8_t *ra, const uint8_t *rb, uint8_t *out);
void shrink_row_avx512vbmi(const ShrinkColumns &p, const uint8_t *ra, const uint8_t *rb,
                           uint8_t *out);
#endif

} // namespace lmqdesk
