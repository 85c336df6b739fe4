// Natural order of names: runs of digits compare by value, a common "." or "," after equal
// numbers compares the following digits as a decimal fraction, letters compare without regard
// to case (A-Z folded only), folder entries (ending in "/") come before everything else, and
// of two names that compare equal so far the longer one (more leading zeros) comes first.
//
// The relation is not a strict weak ordering for every set of names, so the sort used here
// must stay within the list whatever it answers: a merge sort never compares outside its
// range, unlike the unguarded insertion steps of an introsort.
#include "book/natural_order.h"

#include <algorithm>
#include <cstdint>

namespace {

inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
inline bool ends_with_slash(const std::string &s) { return !s.empty() && s.back() == '/'; }

// Value of the digit run starting at pos, wrapping modulo 2^32; pos moves past the run.
uint32_t read_number(const std::string &s, size_t &pos) {
    uint32_t value = 0;
    while (pos < s.size() && is_digit(static_cast<unsigned char>(s[pos]))) {
        value = value * 10u + static_cast<uint32_t>(s[pos] - '0');
        ++pos;
    }
    return value;
}

} // namespace

bool page_name_less(const std::string &x, const std::string &y) {
    const bool x_folder = ends_with_slash(x);
    const bool y_folder = ends_with_slash(y);
    if (x_folder != y_folder) return x_folder;

    const size_t nx = x.size(), ny = y.size();
    size_t p = 0, q = 0;
    while (p < nx) {
        if (q >= ny) return false;
        const unsigned char a = static_cast<unsigned char>(x[p]);
        const unsigned char b = static_cast<unsigned char>(y[q]);
        if (is_digit(a) && is_digit(b)) {
            const uint32_t vx = read_number(x, p);
            const uint32_t vy = read_number(y, q);
            if (vx != vy) return vx < vy;
            if (p < nx && q < ny && x[p] == y[q] && (x[p] == '.' || x[p] == ',')) {
                size_t fp = p + 1, fq = q + 1;
                for (;;) {
                    const bool dx = fp < nx && is_digit(static_cast<unsigned char>(x[fp]));
                    const bool dy = fq < ny && is_digit(static_cast<unsigned char>(y[fq]));
                    if (dx && dy) {
                        if (x[fp] != y[fq]) return x[fp] < y[fq];
                        ++fp;
                        ++fq;
                        continue;
                    }
                    if (dx) return false;
                    if (dy) return true;
                    break;
                }
                p = fp;
                q = fq;
            }
            continue;
        }
        const unsigned char fa = fold(a), fb = fold(b);
        if (fa != fb) return fa < fb;
        ++p;
        ++q;
    }
    if (q < ny) return true;
    return nx > ny;
}

void sort_names(std::vector<std::string> &names) {
    std::stable_sort(names.begin(), names.end(), page_name_less);
}
