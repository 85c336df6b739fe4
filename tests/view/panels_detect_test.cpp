// Panel detection on drawn pages: the background reached from the edge midpoints, the size
// rule, connectivity, the reading order, the background shade; and the fill itself against a
// plain breadth-first reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "tests/view/panels_pages.h"
#include "view/flood_fill.h"
#include "view/panels.h"

using pagetest::blank;
using pagetest::Page;
using pagetest::rect;

// Draws pages with known rectangles and compares the areas that find_page_panels returns, order
// included, with the expected ones; panels_of wraps the call with a new mask and list each time.
// The last two tests go one level down to flood_fill, where a plain queue search on a copy of the
// same random mask supplies the expected mask and bounding box. This comparison and the printer
// after it stay outside the unnamed namespace because the vector comparison and GoogleTest find
// them through the namespace of Rect16.
bool operator==(const Rect16 &a, const Rect16 &b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
// GoogleTest picks this up by name to show rectangles in failure messages.
void PrintTo(const Rect16 &r, std::ostream *os) {
    *os << "{" << r.x << "," << r.y << " " << r.w << "x" << r.h << "}";
}

namespace {

// A panel drawn as a 3-pixel black frame around a white inside with a grey figure in it.
void framed_panel(const Page &p, int x0, int y0, int x1, int y1) {
    // The order matters: the white inside is painted over the black block, leaving the frame, and
    // the figure goes on top. The closed frame keeps the page background from reaching the white
    // inside, so the whole block counts as one area.
    rect(p, x0, y0, x1, y1, 0);
    rect(p, x0 + 3, y0 + 3, x1 - 3, y1 - 3, 255);
    rect(p, (x0 + x1) / 2 - 5, (y0 + y1) / 2 - 5, (x0 + x1) / 2 + 5, (y0 + y1) / 2 + 5, 90);
}

// Given as x, y, width and height, while rect takes inclusive corners: columns 20 to 189 make a
// width of 170, rows 20 to 289 a height of 270.
constexpr Rect16 kTopLeft{20, 20, 170, 270}, kTopRight{210, 20, 170, 270},
    kBottomLeft{20, 310, 170, 270}, kBottomRight{210, 310, 170, 270};

// 400 x 600, four panels in a 2 x 2 grid with white gutters reaching the edges, and a page
// number too small to be a panel.
Page grid_page() {
    Page p = blank(400, 600);
    framed_panel(p, 20, 310, 189, 579); // drawn out of reading order on purpose
    framed_panel(p, 210, 20, 379, 289);
    framed_panel(p, 210, 310, 379, 579);
    framed_panel(p, 20, 20, 189, 289);
    // Fails the size rule both ways: 30 is not above 400 / 8 = 50, and 13 is not above 600 / 8 =
    // 75.
    rect(p, 185, 585, 214, 597); // page number, 30 x 13
    return p;
}

std::vector<Rect16> panels_of(const Page &p, int shade = 220, bool left_to_right = true) {
    std::vector<uint8_t> mask;
    std::vector<Rect16> out;
    EXPECT_TRUE(find_page_panels(p.get(), static_cast<uint8_t>(shade), left_to_right, mask, out));
    EXPECT_TRUE(mask.empty()) << "the work buffer lives only during detection";
    return out;
}

TEST(PanelsDetectTest, GridInBothReadingDirections) {
    Page p = grid_page();
    EXPECT_EQ(panels_of(p, 220, true),
              (std::vector<Rect16>{kTopLeft, kTopRight, kBottomLeft, kBottomRight}));
    // Only the order within a row is reversed; the upper row still comes before the lower one.
    EXPECT_EQ(panels_of(p, 220, false),
              (std::vector<Rect16>{kTopRight, kTopLeft, kBottomRight, kBottomLeft}));
}

TEST(PanelsDetectTest, AreasMustExceedAnEighthOfThePageBothWays) {
    // 400 x 600: an area must be wider than 50 and higher than 75.
    struct Case {
        int w, h;
        bool panel;
    } cases[] = {
        {50, 100, false}, {51, 100, true}, {100, 75, false}, {100, 76, true}, {30, 13, false}};
    for (const Case &c : cases) {
        Page p = blank(400, 600);
        rect(p, 100, 100, 100 + c.w - 1, 100 + c.h - 1);
        const auto found = panels_of(p);
        if (c.panel) {
            EXPECT_EQ(found, (std::vector<Rect16>{Rect16{100, 100, static_cast<int16_t>(c.w),
                                                               static_cast<int16_t>(c.h)}}))
                << c.w << " x " << c.h;
        } else {
            EXPECT_TRUE(found.empty()) << c.w << " x " << c.h;
        }
    }
}

TEST(PanelsDetectTest, ConnectivityDecidesWhatIsOnePanel) {
    Page touching = blank(400, 600);
    rect(touching, 20, 20, 189, 289);
    rect(touching, 190, 20, 379, 289); // no gutter: one area
    EXPECT_EQ(panels_of(touching), (std::vector<Rect16>{Rect16{20, 20, 360, 270}}));

    Page corner = blank(400, 600);
    rect(corner, 20, 20, 189, 289);
    // Pixels (189, 289) and (190, 290) share just a corner, and the fill steps only sideways, up
    // and down, so it cannot cross.
    rect(corner, 190, 290, 379, 579); // meets the first only diagonally: two areas
    EXPECT_EQ(panels_of(corner),
              (std::vector<Rect16>{Rect16{20, 20, 170, 270}, Rect16{190, 290, 190, 290}}));
}

TEST(PanelsDetectTest, WithoutWhiteOnTheEdgeWalksThePageIsOnePanel) {
    Page cross = grid_page();
    // The gutters beside these one-pixel lines are still white, but no walk reaches them, so no
    // background is marked and the four panels are not told apart.
    rect(cross, 200, 0, 200, 599); // the walks from all four midpoints meet only dark pixels
    rect(cross, 0, 300, 399, 300);
    EXPECT_EQ(panels_of(cross), (std::vector<Rect16>{Rect16{0, 0, 400, 600}}));
    Page dark = blank(64, 48, 10);
    EXPECT_EQ(panels_of(dark), (std::vector<Rect16>{Rect16{0, 0, 64, 48}}));
}

TEST(PanelsDetectTest, GreyBackgroundAgainstEachShade) {
    Page p = blank(400, 600, 200);
    rect(p, 20, 20, 379, 289, 40);
    rect(p, 20, 310, 379, 579, 40);
    const std::vector<Rect16> two{Rect16{20, 20, 360, 270}, Rect16{20, 310, 360, 270}};
    // A pixel is background only when it is lighter than the shade. Grey 200 is not above 220, so
    // the whole page counts as dark; it is above 168 and 127, which frees the two blocks.
    EXPECT_EQ(panels_of(p, 220), (std::vector<Rect16>{Rect16{0, 0, 400, 600}}));
    EXPECT_EQ(panels_of(p, 168), two);
    EXPECT_EQ(panels_of(p, 127), two);
}

TEST(PanelsDetectTest, DepthsReadTheSameGreyLevels) {
    for (int depth : {4, 24, 32}) {
        Page p = blank(400, 600, 255, depth);
        rect(p, 20, 20, 189, 289);
        rect(p, 210, 20, 379, 289, 150);
        EXPECT_EQ(panels_of(p), (std::vector<Rect16>{Rect16{20, 20, 170, 270},
                                                        Rect16{210, 20, 170, 270}}))
            << "depth " << depth;
    }
}

TEST(PanelsDetectTest, PagesBeyondPanelRectanglesGiveNoPanels) {
    // A width of 40000 does not fit the 16-bit fields of a panel rectangle, whose largest value is
    // 32767.
    Page wide = blank(40000, 2);
    ASSERT_TRUE(wide);
    std::vector<uint8_t> mask;
    // Starts with an entry so that the check below proves the list is cleared on failure, not
    // merely left alone.
    std::vector<Rect16> out{Rect16{1, 1, 1, 1}};
    EXPECT_FALSE(find_page_panels(wide.get(), 220, true, mask, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(find_page_panels(nullptr, 220, true, mask, out));
}

// The plain definition of the two fills: 4-connected breadth-first search.
FillBox reference_fill(std::vector<uint8_t> &m, int w, int h, int sx, int sy, uint8_t nv,
                       FillMode mode) {
    // Reads the mask as it changes: a pixel given nv stops qualifying, and that is the only record
    // of visited pixels. Hence nv must not qualify itself, or the search would never end.
    auto qualifies = [&](int x, int y) {
        const uint8_t v = m[static_cast<size_t>(y * w + x)];
        return mode == FillMode::background ? v == kMaskUnvisitedWhite : mask_unvisited(v);
    };
    int x0 = sx, x1 = sx, y0 = sy, y1 = sy;
    std::deque<std::pair<int, int>> todo{{sx, sy}};
    if (qualifies(sx, sy)) m[static_cast<size_t>(sy * w + sx)] = nv;
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop_front();
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k) {
            // The bounds come first because the index is computed without a check; x = -1 would
            // otherwise read the last pixel of the row above.
            if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h || !qualifies(nx[k], ny[k]))
                continue;
            // Marked when queued, not when taken out, so a pixel with several filled neighbours
            // enters the queue once.
            m[static_cast<size_t>(ny[k] * w + nx[k])] = nv;
            todo.emplace_back(nx[k], ny[k]);
        }
    }
    return FillBox{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST(PanelsDetectTest, FillMatchesBreadthFirstSearch) {
    // The fixed seed gives the same masks on every run, so a failing round can be repeated.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 30);
        const unsigned density = 30 + rng() % 50; // percent white
        std::vector<uint8_t> mask(static_cast<size_t>(w * h));
        for (auto &v : mask)
            v = (rng() % 100 < density) ? kMaskUnvisitedWhite : kMaskUnvisited;
        const FillMode mode = round % 2 ? FillMode::area : FillMode::background;
        // Start on a pixel that qualifies, as the detection always does.
        int sx = 0, sy = 0;
        // In area mode the first pick is accepted, since every pixel is still unvisited.
        // Background mode needs a white pixel, and a round that finds none in 50 picks is skipped
        // below.
        for (int tries = 0; tries < 50; ++tries) {
            sx = static_cast<int>(rng() % static_cast<unsigned>(w));
            sy = static_cast<int>(rng() % static_cast<unsigned>(h));
            if (mode == FillMode::area ||
                mask[static_cast<size_t>(sy * w + sx)] == kMaskUnvisitedWhite)
                break;
        }
        if (mode == FillMode::background &&
            mask[static_cast<size_t>(sy * w + sx)] != kMaskUnvisitedWhite)
            continue;
        // Both fills work in place, so the reference needs its own copy, taken before either runs.
        std::vector<uint8_t> expected = mask;
        const uint8_t nv = mode == FillMode::area ? kMaskArea : kMaskBackground;
        const FillBox want = reference_fill(expected, w, h, sx, sy, nv, mode);
        FillGrid grid;
        grid.mask = mask.data();
        grid.width = w;
        grid.height = h;
        FillBox got;
        ASSERT_TRUE(flood_fill(grid, sx, sy, nv, mode, got));
        ASSERT_EQ(mask, expected) << "round " << round << " " << w << "x" << h;
        ASSERT_EQ((std::vector<int>{got.x, got.y, got.w, got.h}),
                  (std::vector<int>{want.x, want.y, want.w, want.h}))
            << "round " << round;
    }
}

TEST(PanelsDetectTest, FillWithAQualifyingValueChangesNothing) {
    std::vector<uint8_t> mask(12, kMaskUnvisited);
    FillGrid grid;
    grid.mask = mask.data();
    grid.width = 4;
    grid.height = 3;
    FillBox box;
    // In area mode unvisited white still qualifies, so writing it could not mark pixels as done.
    // The fill must return true and leave the mask untouched instead of looping.
    EXPECT_TRUE(flood_fill(grid, 1, 1, kMaskUnvisitedWhite, FillMode::area, box));
    EXPECT_EQ(mask, std::vector<uint8_t>(12, kMaskUnvisited));
}

} // namespace
