// The margins the view finds on a page, as one value the margin tests compare.
#pragma once

#include <cstdint>
#include <ostream>

#include "view/margins.h"
#include "view/page_view.h"

namespace marginstest {

struct Margins {
    int left, right, top, bottom;
    bool operator==(const Margins &) const = default;
};

inline void PrintTo(const Margins &m, std::ostream *os) {
    *os << "l " << m.left << " r " << m.right << " t " << m.top << " b " << m.bottom;
}

// detect_margins on page with these settings; the view lets go of the page afterwards.
inline Margins detect(const ibitmap *page, int size = 4, int threshold = 2, int background = 220,
                      bool crop = true) {
    g_view.page = SharedPage(SharedPage(), page); // the caller keeps the page
    g_view.crop_margins = crop;
    g_view.margin_size = size;
    g_view.margin_threshold = threshold;
    g_view.background_threshold = static_cast<uint8_t>(background);
    detect_margins();
    Margins m{g_view.margin_left, g_view.margin_right, g_view.margin_top, g_view.margin_bottom};
    g_view.page = nullptr;
    return m;
}

} // namespace marginstest
