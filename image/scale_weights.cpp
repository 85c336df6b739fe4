// Per-axis weights of the downscale: computed once in floating point from the filter's
// definition, normalised, then rounded to 14-bit integers with the rounding error given to the
// largest weight, so the sum is exact.
#include "image/scale_weights.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double lanczos(double x, int lobes) {
    x = std::fabs(x);
    if (x < 1e-9) return 1.0;
    if (x >= lobes) return 0.0;
    const double px = kPi * x;
    return lobes * std::sin(px) * std::sin(px / lobes) / (px * px);
}

int lobes_of(ScaleFilter f) { return f == ScaleFilter::lanczos2 ? 2 : 3; }

} // namespace

void filter_span(ScaleFilter filter, int src_len, int dst_len, int o, int *lo, int *hi) {
    const double ratio = static_cast<double>(src_len) / dst_len;
    double a, b;
    if (filter == ScaleFilter::area) {
        a = o * ratio;
        b = (o + 1) * ratio;
    } else {
        const double centre = (o + 0.5) * ratio - 0.5;
        const double reach = lobes_of(filter) * ratio;
        a = centre - reach;
        b = centre + reach + 1.0;
    }
    *lo = std::clamp(static_cast<int>(std::floor(a)), 0, src_len);
    *hi = std::clamp(static_cast<int>(std::ceil(b)), *lo, src_len);
}

double filter_weight(ScaleFilter filter, int src_len, int dst_len, int o, int i) {
    const double ratio = static_cast<double>(src_len) / dst_len;
    if (filter == ScaleFilter::area) {
        // Share of source pixel [i, i + 1) inside the output's footprint [o, o + 1) x ratio.
        const double a = std::max(static_cast<double>(i), o * ratio);
        const double b = std::min(static_cast<double>(i + 1), (o + 1) * ratio);
        return b > a ? b - a : 0.0;
    }
    const double centre = (o + 0.5) * ratio - 0.5;
    return lanczos((i - centre) / ratio, lobes_of(filter));
}

bool make_axis_weights(int src_len, int dst_len, ScaleFilter filter, AxisWeights &out,
                       int first_out, int count) {
    out = AxisWeights{};
    if (src_len < 1 || dst_len < 1 || dst_len > src_len) return false;
    if (count < 0) count = dst_len - first_out;
    if (first_out < 0 || count < 1 || first_out > dst_len - count) return false;
    const int end_out = first_out + count;
    int taps = 1;
    for (int o = first_out; o < end_out; ++o) {
        int lo, hi;
        filter_span(filter, src_len, dst_len, o, &lo, &hi);
        taps = std::max(taps, hi - lo);
    }
    if (static_cast<uint64_t>(taps) * static_cast<uint64_t>(count) > kMaxAxisWeights) return false;

    AxisWeights t;
    t.taps = taps;
    t.first.resize(static_cast<size_t>(count));
    t.weights.assign(static_cast<size_t>(count) * static_cast<size_t>(taps), 0);
    std::vector<double> w(static_cast<size_t>(taps));
    for (int o = first_out; o < end_out; ++o) {
        const size_t entry = static_cast<size_t>(o - first_out);
        int lo, hi;
        filter_span(filter, src_len, dst_len, o, &lo, &hi);
        // Every output reads `taps` pixels from `first`; near the far edge the window moves
        // left and the extra leading taps keep weight 0.
        const int first = std::min(lo, src_len - taps);
        t.first[entry] = first;
        double sum = 0.0;
        std::fill(w.begin(), w.end(), 0.0);
        for (int i = lo; i < hi; ++i) {
            w[static_cast<size_t>(i - first)] = filter_weight(filter, src_len, dst_len, o, i);
            sum += w[static_cast<size_t>(i - first)];
        }
        int16_t *q = &t.weights[entry * static_cast<size_t>(taps)];
        int total = 0, largest = 0;
        for (int k = 0; k < taps; ++k) {
            q[k] = static_cast<int16_t>(std::lround(w[static_cast<size_t>(k)] / sum * kWeightOne));
            total += q[k];
            if (q[k] > q[largest]) largest = k;
        }
        q[largest] = static_cast<int16_t>(q[largest] + (kWeightOne - total));
        // The scaling passes rely on this bound to keep their sums in range; only absurd
        // reductions (hundreds of thousands of taps, each rounded) could exceed it.
        int64_t magnitude = 0;
        for (int k = 0; k < taps; ++k) magnitude += q[k] < 0 ? -q[k] : q[k];
        if (magnitude > kMaxWeightMagnitude) return false;
    }
    out = std::move(t);
    return true;
}
