// The fixed-point weights of a separable downscale along one axis: for every output pixel, the
// first source pixel it reads and one weight per tap, all outputs padded to the same tap count
// so that the scaling loops run a fixed number of steps without bounds checks. Weights of one
// output add up to exactly kWeightOne, so a flat area keeps its level.
#pragma once

#include <cstdint>
#include <vector>

// Area: each output pixel is the mean of the source area it covers (fractional edges weighed
// by their share). Lanczos 2 and 3: windowed sinc stretched by the reduction, so it filters
// out what the smaller picture cannot hold instead of folding it back as moire.
enum class ScaleFilter { area, lanczos2, lanczos3 };

inline constexpr int kWeightBits = 14;
inline constexpr int kWeightOne = 1 << kWeightBits;
// The most the absolute weights of one output may add up to; a table that would exceed it is
// refused.
inline constexpr int kMaxWeightMagnitude = 2 * kWeightOne;

struct AxisWeights {
    int taps = 0;                // weights per output pixel
    std::vector<int32_t> first;  // per output pixel: first source pixel read
    std::vector<int16_t> weights; // per output pixel: taps weights, kWeightOne in sum
};

// Largest number of weights one axis may hold (outputs x taps); a reduction that would need
// more is refused instead of allocating without bound.
inline constexpr uint64_t kMaxAxisWeights = uint64_t{1} << 24;

// The weights for reducing src_len pixels to dst_len (1 <= dst_len <= src_len), for the
// count output pixels from first_out on (entry 0 of the table is output first_out; count -1:
// all); false, with the table left empty, when the sizes or the range are out of bounds or the
// table would be too large.
bool make_axis_weights(int src_len, int dst_len, ScaleFilter filter, AxisWeights &out,
                       int first_out = 0, int count = -1);

// The filter's weight of source pixel i for output pixel o, before normalisation (the plain
// definition the tables are built from; also what the tests compare the scaling with).
double filter_weight(ScaleFilter filter, int src_len, int dst_len, int o, int i);
// Source pixels with a possibly non-zero weight for output o: [*lo, *hi).
void filter_span(ScaleFilter filter, int src_len, int dst_len, int o, int *lo, int *hi);
