// The reading order of panels: the row rule at 95 % overlap, the vertical rule, and a sort that
// stays inside the list when the relation is not transitive.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "view/panels.h"

namespace {

TEST(PanelsOrderTest, RowAndVerticalRules) {
    struct Case {
        Rect16 a, b;
        bool ltr_ab, ltr_ba, rtl_ab, rtl_ba;
    } cases[] = {
        // 96 % vertical overlap: one row, ordered along it.
        {{0, 0, 100, 100}, {200, 4, 100, 100}, true, false, false, true},
        // exactly 95 %: not a row; neither bottom reaches the other's middle.
        {{0, 0, 100, 100}, {200, 5, 100, 100}, false, false, false, false},
        // the shorter panel decides the ratio: 50 of 50 rows overlap.
        {{0, 0, 100, 300}, {200, 100, 100, 50}, true, false, false, true},
        // a above b: a's bottom (100) at b's middle (60 + 40).
        {{300, 0, 100, 100}, {0, 60, 100, 80}, true, false, true, false},
        // one pixel lower and it no longer is.
        {{300, 0, 100, 101}, {0, 60, 100, 80}, false, false, false, false},
        // same row, right-to-left compares right edges.
        {{0, 0, 300, 100}, {100, 0, 150, 100}, true, false, true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(panel_before(c.a, c.b, true), c.ltr_ab);
        EXPECT_EQ(panel_before(c.b, c.a, true), c.ltr_ba);
        EXPECT_EQ(panel_before(c.a, c.b, false), c.rtl_ab);
        EXPECT_EQ(panel_before(c.b, c.a, false), c.rtl_ba);
    }
}

bool same_rect(const Rect16 &a, const Rect16 &b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool rect_less(const Rect16 &a, const Rect16 &b) {
    return std::tie(a.x, a.y, a.w, a.h) < std::tie(b.x, b.y, b.w, b.h);
}

TEST(PanelsOrderTest, GridRowsSortForAnyCount) {
    // 5 rows of 6 panels (30, more than the 16 of a short list), given bottom-up and shuffled.
    std::vector<Rect16> panels;
    for (int row = 4; row >= 0; --row)
        for (int col = 0; col < 6; ++col)
            panels.push_back(Rect16{static_cast<int16_t>(col * 110),
                                       static_cast<int16_t>(row * 210), 100, 200});
    std::shuffle(panels.begin(), panels.end(), std::mt19937(3));
    for (bool ltr : {true, false}) {
        std::vector<Rect16> sorted = panels;
        sort_panels(sorted, ltr);
        for (size_t i = 0; i < sorted.size(); ++i) {
            const int row = static_cast<int>(i) / 6, col = static_cast<int>(i) % 6;
            const int want_col = ltr ? col : 5 - col;
            EXPECT_EQ(sorted[i].y, row * 210) << i;
            EXPECT_EQ(sorted[i].x, want_col * 110) << i << (ltr ? " ltr" : " rtl");
        }
    }
}

TEST(PanelsOrderTest, NonTransitiveLayoutsSortInBounds) {
    std::mt19937 rng(5);
    for (int round = 0; round < 40; ++round) {
        std::vector<Rect16> panels;
        const int n = 17 + static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i)
            panels.push_back(Rect16{
                static_cast<int16_t>(rng() % 1000), static_cast<int16_t>(rng() % 1000),
                static_cast<int16_t>(20 + rng() % 400), static_cast<int16_t>(20 + rng() % 400)});
        if (round == 0) {
            // The layout really is one where the relation is not transitive.
            bool cycle = false;
            for (int i = 0; i < n && !cycle; ++i)
                for (int j = 0; j < n && !cycle; ++j)
                    for (int k = 0; k < n && !cycle; ++k)
                        cycle = panel_before(panels[i], panels[j], true) &&
                                panel_before(panels[j], panels[k], true) &&
                                panel_before(panels[k], panels[i], true);
            ASSERT_TRUE(cycle);
        }
        std::vector<Rect16> sorted = panels;
        sort_panels(sorted, round % 2 == 0);
        ASSERT_EQ(sorted.size(), panels.size());
        std::sort(panels.begin(), panels.end(), rect_less);
        std::sort(sorted.begin(), sorted.end(), rect_less);
        ASSERT_TRUE(std::equal(panels.begin(), panels.end(), sorted.begin(), same_rect))
            << "the sort lost or duplicated panels in round " << round;
    }
}

} // namespace
