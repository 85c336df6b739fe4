// Margin detection on drawn pages: the four searches, the kept margin, the run threshold, the
// background shade and the sides without content.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/view/margins_fixture.h"
#include "tests/view/panels_pages.h"
#include "view/grey_rows.h"
#include "view/margins.h"
#include "view/page_view.h"

using pagetest::blank;
using pagetest::rect;

namespace {

using marginstest::detect;
using marginstest::Margins;

TEST(MarginsTest, BlackRectangleOnAWhitePage) {
    auto page = blank(1000, 1500);
    rect(page, 100, 200, 899, 1299);
    EXPECT_EQ(detect(page.get(), 4), (Margins{96, 96, 196, 196}));
    EXPECT_EQ(detect(page.get(), 8), (Margins{92, 92, 192, 192}));
    EXPECT_EQ(detect(page.get(), 2), (Margins{98, 98, 198, 198}));
    EXPECT_EQ(detect(page.get(), 4, 2, 220, false), (Margins{0, 0, 0, 0}));
}

TEST(MarginsTest, ContentAtTheEdgesNeverGivesNegativeMargins) {
    auto page = blank(60, 80);
    rect(page, 1, 0, 40, 10);   // touches the top, starts one column in
    rect(page, 50, 70, 59, 79); // touches the right and the bottom
    EXPECT_EQ(detect(page.get(), 4), (Margins{0, 0, 0, 0}));
    EXPECT_EQ(detect(page.get(), 0), (Margins{1, 0, 0, 0}));
}

TEST(MarginsTest, SidesWithoutContentGetZeroNotThePreviousPagesValue) {
    auto framed = blank(200, 300);
    rect(framed, 50, 60, 149, 239);
    ASSERT_EQ(detect(framed.get()), (Margins{46, 46, 56, 56}));
    auto white = blank(20, 30);
    EXPECT_EQ(detect(white.get()), (Margins{0, 0, 0, 0}));
    // Only specks, never a run of three: still no content anywhere.
    auto specks = blank(20, 30);
    rect(specks, 3, 3, 4, 3);
    rect(specks, 10, 10, 10, 11);
    EXPECT_EQ(detect(specks.get()), (Margins{0, 0, 0, 0}));
    g_view.margin_left = 500;
    EXPECT_EQ(detect(nullptr), (Margins{0, 0, 0, 0}));
}

// One row of 30 pixels drawn at y = 5 of a 30 x 12 page; kept margin 0, so a hit gives top 5.
TEST(MarginsTest, RunsOfDarkPixelsAgainstTheThreshold) {
    struct Case {
        const char *row; // '#' dark, '.' white
        int threshold;
        bool content;
    } cases[] = {
        {"..##.##.......................", 2, false}, {"..###.........................", 2, true},
        {"##.##.##.##.##.##.##.##.##.##.", 2, false}, {"..####........................", 4, false},
        {"..#####.......................", 4, true},  {"..########....................", 8, false},
        {"..#########...................", 8, true},  {"............................##", 1, true},
    };
    for (const Case &c : cases) {
        auto page = blank(30, 12);
        for (int x = 0; x < 30; ++x)
            if (c.row[x] == '#') rect(page, x, 5, x, 5);
        const Margins m = detect(page.get(), 0, c.threshold);
        EXPECT_EQ(m.top, c.content ? 5 : 0) << c.row << " threshold " << c.threshold;
        EXPECT_EQ(m.bottom, c.content ? 6 : 0) << c.row << " threshold " << c.threshold;
    }
}

TEST(MarginsTest, GreyLevelsAgainstTheBackgroundShade) {
    struct Case {
        int depth, grey, shade;
        bool content;
    } cases[] = {
        {8, 150, 220, true},
        {8, 150, 168, true},
        {8, 150, 127, false},
        {8, 220, 220, true},
        {8, 221, 220, false},
        {24, 150, 127, false},
        {24, 150, 168, true},
        {32, 150, 220, true},
        {32, 150, 127, false},
        // 4-bit: nibble 13 reads 221 (white), nibble 12 reads 204 (dark).
        {4, 221, 220, false},
        {4, 204, 220, true},
    };
    for (const Case &c : cases) {
        auto page = blank(40, 50, 255, c.depth);
        rect(page, 0, 20, 39, 20, c.grey);
        const Margins m = detect(page.get(), 4, 2, c.shade);
        const Margins expected = c.content ? Margins{0, 0, 16, 25} : Margins{0, 0, 0, 0};
        EXPECT_EQ(m, expected) << "depth " << c.depth << " grey " << c.grey << " shade " << c.shade;
    }
}

TEST(MarginsTest, ColumnsAreSearchedLikeRows) {
    auto page = blank(100, 40);
    rect(page, 30, 0, 30, 1);   // two dark pixels down column 30: a speck
    rect(page, 70, 10, 70, 12); // three down column 70: content
    // No row holds more than one dark pixel, so top and bottom find nothing.
    EXPECT_EQ(detect(page.get(), 4), (Margins{66, 25, 0, 0}));
}

// The row reader must give exactly what the checked pixel accessor gives, for every depth and
// for odd widths (the last nibble of a 4-bit row).
TEST(MarginsTest, GreyRowsMatchThePixelAccessor) {
    std::mt19937 rng(7);
    for (int depth : {4, 8, 16, 24, 32}) {
        for (int w : {1, 2, 7, 33}) {
            const int h = 5;
            pagetest::Page page(new_ibitmap(w, h, depth));
            ASSERT_TRUE(page);
            for (int i = 0; i < page->scanline * h; ++i)
                page->data[i] = static_cast<unsigned char>(rng());
            std::vector<uint8_t> scratch(static_cast<size_t>(w), 0xAB);
            for (int y = 0; y < h; ++y) {
                const uint8_t *row = grey_row(page.get(), y, scratch.data());
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(row[x], get_pixel_grey(page.get(), x, y))
                        << "depth " << depth << " width " << w << " at " << x << "," << y;
            }
        }
    }
}

} // namespace
