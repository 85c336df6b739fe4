// The natural name order over arbitrary name lists. The input is split at newlines into names
// (at most 48, so that the consistency check below stays cheap). Sorting must give back a
// permutation of the names; no name may sort before itself; and wherever the relation is a
// strict weak ordering on these names, no adjacent pair of the result may be out of order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "book/natural_order.h"

namespace {

constexpr size_t kMaxNames = 48;

std::vector<std::string> split_names(const uint8_t *data, size_t size) {
    std::vector<std::string> names(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            if (names.size() == kMaxNames) break;
            names.emplace_back();
        } else {
            names.back().push_back(static_cast<char>(data[i]));
        }
    }
    return names;
}

// Strict weak ordering on the set: irreflexive, asymmetric, transitive, and "neither before
// the other" transitive as well.
bool strict_weak_ordering(const std::vector<std::string> &v) {
    const size_t n = v.size();
    std::vector<char> less(n * n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) less[i * n + j] = page_name_less(v[i], v[j]);
    auto lt = [&](size_t i, size_t j) { return less[i * n + j] != 0; };
    auto eq = [&](size_t i, size_t j) { return !lt(i, j) && !lt(j, i); };
    for (size_t i = 0; i < n; ++i) {
        if (lt(i, i)) return false;
        for (size_t j = 0; j < n; ++j) {
            if (lt(i, j) && lt(j, i)) return false;
            for (size_t k = 0; k < n; ++k) {
                if (lt(i, j) && lt(j, k) && !lt(i, k)) return false;
                if (eq(i, j) && eq(j, k) && !eq(i, k)) return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::vector<std::string> names = split_names(data, size);
    for (const std::string &name : names)
        if (page_name_less(name, name)) std::abort();

    std::vector<std::string> sorted = names;
    sort_names(sorted);

    std::vector<std::string> a = names, b = sorted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) std::abort();

    if (strict_weak_ordering(names)) {
        for (size_t i = 1; i < sorted.size(); ++i)
            if (page_name_less(sorted[i], sorted[i - 1])) std::abort();
    }
    return 0;
}
