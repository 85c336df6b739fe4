// The reading order of panels: panels that overlap vertically by more than 95 % of the shorter
// one share a row and are ordered in the reading direction; otherwise the one whose bottom is
// at or above the other's middle comes first. The relation is not transitive for every layout,
// so the sort must never rely on it to stop at the start of the list.
#include <algorithm>
#include <cstddef>

#include "view/panels.h"

bool panel_before(const Rect16 &a, const Rect16 &b, bool left_to_right) {
    const int a_bottom = a.y + a.h;
    const int b_bottom = b.y + b.h;
    const int overlap = std::min(a_bottom, b_bottom) - std::max<int>(a.y, b.y);
    const int shorter = std::min<int>(a.h, b.h);
    if (shorter > 0 && static_cast<double>(overlap) / shorter > 0.95) {
        return left_to_right ? a.x < b.x : a.x + a.w > b.x + b.w;
    }
    return a_bottom <= b.y + b.h / 2;
}

void sort_panels(std::vector<Rect16> &panels, bool left_to_right) {
    const size_t n = panels.size();
    for (size_t i = 1; i < n; ++i) {
        const Rect16 p = panels[i];
        if (panel_before(p, panels[0], left_to_right)) {
            std::move_backward(panels.begin(), panels.begin() + static_cast<std::ptrdiff_t>(i),
                               panels.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            panels[0] = p;
            continue;
        }
        size_t j = i;
        while (j > 1 && panel_before(p, panels[j - 1], left_to_right)) {
            panels[j] = panels[j - 1];
            --j;
        }
        panels[j] = p;
    }
}
