// The viewport: fit geometry and placement of a new page, zoom stops, scrolling and its
// clamping, the movement queries, page identity, the custom zoom factor and the 16-bit limit.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_support.h"
#include "tests/view/viewport_fixture.h"

using viewtest::Bitmap;
using viewtest::grey_page;

namespace {

// Every test begins with a default view at actual size in a 600 x 800 area, so the cases can state
// absolute positions. A test that needs another fit code must call reset_view again before
// set_page, because the fit scale and the placement are worked out when the page is set.
class ViewportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        viewtest::reset_devcaps();
        viewtest::reset_view();
    }
    // By now the Bitmap handles local to the test body are gone; clearing here keeps the global
    // view from carrying a page past the end of its test.
    void TearDown() override { clear_page(); }
};

struct Rect {
    int x, y, w, h;
};
// Uses EXPECT rather than ASSERT so that one failure still reports the other three fields.
// Failures point at this helper, so callers that loop name their case with SCOPED_TRACE.
void expect_rect(const Rect &want) {
    EXPECT_EQ(g_view.page_rect.x, want.x);
    EXPECT_EQ(g_view.page_rect.y, want.y);
    EXPECT_EQ(g_view.page_rect.w, want.w);
    EXPECT_EQ(g_view.page_rect.h, want.h);
}

struct PlacementCase {
    const char *name;
    int page_w, page_h;
    FitMode fit_mode;
    Direction reading_direction;
    double scale;
    Rect rect;
};

TEST_F(ViewportTest, NewPageIsFittedAndPlacedAtTheTopWhereReadingBegins) {
    // Sizes are cut to whole pixels before centring: at 800 / 3000 a width of 1000 gives 266.67,
    // stored as 266, and x is (600 - 266) / 2 = 167. An axis that overflows starts at its reading
    // edge instead: 1400 columns read right-to-left give x = 600 - 1400 = -800.
    const PlacementCase cases[] = {
        {"fit page 1200x1600", 1200, 1600, kFitPage, kDirRight, 0.5, {0, 0, 600, 800}},
        {"fit width 1000x3000", 1000, 3000, kFitWidth, kDirRight, 0.6, {0, 0, 600, 1800}},
        {"fit height 1000x3000", 1000, 3000, kFitHeight, kDirRight, 800.0 / 3000, {167, 0, 266, 800}},
        {"actual size, right-to-left", 1400, 500, kFitActual, kDirLeft, 1.0, {-800, 150, 1400, 500}},
        {"actual size, left-to-right", 1400, 500, kFitActual, kDirRight, 1.0, {0, 150, 1400, 500}},
        {"equal ratios take H / h", 900, 1200, kFitPage, kDirRight, 800.0 / 1200, {0, 0, 600, 800}},
        {"small page centred both ways", 100, 50, kFitActual, kDirRight, 1.0, {250, 375, 100, 50}},
        {"tall page read right-to-left", 1400, 2000, kFitActual, kDirLeft, 1.0, {-800, 0, 1400, 2000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The reset replaces the whole view record, so the reading direction has to be set after
        // it, and before set_page, which uses it for the placement.
        viewtest::reset_view(c.fit_mode);
        g_view.reading_direction = c.reading_direction;
        Bitmap page = grey_page(c.page_w, c.page_h);
        set_page(page);
        EXPECT_DOUBLE_EQ(g_view.scale, c.scale);
        EXPECT_DOUBLE_EQ(g_view.fit_scale, c.scale);
        expect_rect(c.rect);
        clear_page();
    }
}

TEST_F(ViewportTest, CropMarginsNarrowTheFitAndPutTheContentEdgeAtTheScreenEdge) {
    // 104 white columns each side; with the kept margin of 4 the crop margins are 100.
    Bitmap page = grey_page(1000, 1000);
    // Black fills columns 104 to 895, which leaves 104 white columns on the right as well. Rows
    // are black from top to bottom, so only the side margins matter here.
    viewtest::fill(page.get(), 104, 0, 792, 1000, 0);
    viewtest::reset_view(kFitWidth);
    g_view.crop_margins = true;
    set_page(page);
    EXPECT_EQ(g_view.margin_left, 100);
    EXPECT_EQ(g_view.margin_right, 100);
    // The cropped width is 1000 - 200 = 800, and 600 / 800 = 0.75. The left margin then covers 75
    // screen pixels, which puts the page at -75; its right edge is at 675, and taking off the
    // right margin of 75 gives 600.
    EXPECT_DOUBLE_EQ(g_view.scale, 0.75);
    EXPECT_EQ(g_view.page_rect.x, -75);
    EXPECT_EQ(visible_edges().left, 0);
    EXPECT_EQ(visible_edges().right, 600);
}

// The stops are the scales expected after successive zoom calls, each starting from the previous
// result. A repeated last value checks that another call at the end of the range changes nothing.
struct ZoomCase {
    const char *name;
    int page_w, page_h;
    FitMode fit_mode; // gives the fit scale
    double start;
    bool in;
    std::vector<double> stops;
};

TEST_F(ViewportTest, ZoomStopsIncludeTheFitScale) {
    // The fit scale joins the fixed stops in sorted order: a 500 wide page fits at 600 / 500 =
    // 1.2, between 1.0 and 1.25, and a 1000 wide one at 0.6, between 0.5 and 0.75.
    const ZoomCase cases[] = {
        {"in past fit 1.2", 500, 500, kFitWidth, 1.0, true, {1.2, 1.25, 1.5, 2.0, 3.0, 3.0}},
        {"out past fit 0.6", 1000, 3000, kFitWidth, 1.0, false, {0.75, 0.6, 0.5, 0.25, 0.1, 0.1}},
        {"in from between stops", 1000, 3000, kFitWidth, 0.3, true, {0.5, 0.6, 0.75}},
        {"out from above the stops", 1000, 3000, kFitWidth, 4.0, false, {4.0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        viewtest::reset_view(c.fit_mode);
        Bitmap page = grey_page(c.page_w, c.page_h);
        set_page(page);
        // Must follow set_page, which puts the new page at its fit scale and would overwrite the
        // starting scale.
        set_scale(c.start);
        for (double want : c.stops) {
            if (c.in)
                zoom_in();
            else
                zoom_out();
            EXPECT_DOUBLE_EQ(g_view.scale, want);
        }
        clear_page();
    }
}

TEST_F(ViewportTest, ZoomQueriesAtTheEndsOfTheStops) {
    Bitmap small = grey_page(100, 100); // fit page gives 6.0
    viewtest::reset_view(kFitPage);
    set_page(small);
    ASSERT_DOUBLE_EQ(g_view.fit_scale, 6.0);
    set_scale(3.0);
    EXPECT_TRUE(can_zoom_in());
    zoom_in();
    EXPECT_DOUBLE_EQ(g_view.scale, 3.0);

    // At actual size the fit scale is 1.0 and adds no stop beyond the fixed ones, so 3.0 is the
    // highest stop and 0.1 the lowest.
    viewtest::reset_view(kFitActual);
    set_page(small);
    set_scale(3.0);
    EXPECT_FALSE(can_zoom_in());
    EXPECT_TRUE(can_zoom_out());
    set_scale(0.1);
    EXPECT_FALSE(can_zoom_out());
    EXPECT_TRUE(can_zoom_in());
}

TEST_F(ViewportTest, ScaleChangeKeepsTheCentreOfTheScreenArea) {
    Bitmap page = grey_page(1200, 1600);
    set_page(page); // actual size, at 0, 0
    scroll_by(300, 400);  // page point 600, 800 at the centre 300, 400
    // Page point 600, 800 must stay at screen point 300, 400. At scale 2 it lies 1200, 1600 from
    // the page's corner, so the corner moves to 300 - 1200 = -900 and 400 - 1600 = -1200. Going
    // back to 1.0 must restore -300, -400 without drift.
    set_scale(2.0);
    expect_rect({-900, -1200, 2400, 3200});
    set_scale(1.0);
    expect_rect({-300, -400, 1200, 1600});
}

struct ScrollCase {
    int dx, dy;
    int x, y; // page_rect position afterwards
};

TEST_F(ViewportTest, ScrollByStaysOnThePage) {
    Bitmap page = grey_page(1400, 2000);
    set_page(page);
    // The steps build on one another, so their order matters. A positive move shifts the page
    // rectangle towards negative values, and the allowed range is 600 - 1400 = -800 to 0 across
    // and 800 - 2000 = -1200 to 0 down. For example, -450 from x = -800 gives -350.
    const ScrollCase steps[] = {
        {-50, 0, 0, 0},         // already at the left edge: clamped back
        {0, -50, 0, 0},         // and at the top
        {300, 200, -300, -200}, // inside the page
        {10000, 0, -800, -200}, // clamped at the right edge
        {0, 5000, -800, -1200}, // and at the bottom
        {-450, -600, -350, -600}, {-100000, -100000, 0, 0}, // a huge move stops at the edges
    };
    for (const auto &s : steps) {
        scroll_by(s.dx, s.dy);
        EXPECT_EQ(g_view.page_rect.x, s.x) << s.dx << "," << s.dy;
        EXPECT_EQ(g_view.page_rect.y, s.y) << s.dx << "," << s.dy;
    }
}

TEST_F(ViewportTest, ScrollByDoesNotCorrectAnAxisWhereThePageFits) {
    Bitmap page = grey_page(400, 2000);
    set_page(page);
    // Centred on arrival: (600 - 400) / 2 = 100. The scroll below then moves the page off centre,
    // and nothing pulls it back.
    ASSERT_EQ(g_view.page_rect.x, 100);
    scroll_by(50, 0);
    EXPECT_EQ(g_view.page_rect.x, 50);
}

struct QueryCase {
    const char *where;
    int x, y;
    bool left, right, up, down;
};

TEST_F(ViewportTest, CanScrollAndCanStepTellWhatIsHidden) {
    Bitmap page = grey_page(1400, 2000);
    const QueryCase cases[] = {
        {"top left", 0, 0, false, true, false, true},
        {"bottom right", -800, -1200, true, false, true, false},
        {"middle", -400, -600, true, true, true, true},
        {"one pixel from the right", -799, 0, true, true, false, true},
    };
    set_page(page);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        // The position is written straight into the rectangle, so these cases test the queries
        // alone and do not depend on how scroll_by clamps.
        g_view.page_rect.x = static_cast<int16_t>(c.x);
        g_view.page_rect.y = static_cast<int16_t>(c.y);
        EXPECT_EQ(can_scroll(-1, 0), c.left);
        EXPECT_EQ(can_scroll(1, 0), c.right);
        EXPECT_EQ(can_scroll(0, -1), c.up);
        EXPECT_EQ(can_scroll(0, 1), c.down);
        EXPECT_EQ(can_step(kDirLeft), c.left);
        EXPECT_EQ(can_step(kDirRight), c.right);
        EXPECT_EQ(can_step(kDirUp), c.up);
        EXPECT_EQ(can_step(kDirDown), c.down);
        EXPECT_EQ(can_step(kDirHorizontal), c.left || c.right);
        EXPECT_EQ(can_step(kDirVertical), c.up || c.down);
    }
    // A bigger step than what is hidden cannot be scrolled.
    g_view.page_rect.x = -799;
    // At x = -799 the right edge lies at -799 + 1400 = 601, one pixel beyond the screen area, so a
    // step of 1 is allowed and a step of 2 is refused.
    EXPECT_TRUE(can_scroll(1, 0));
    EXPECT_FALSE(can_scroll(2, 0));

    Bitmap fitted = grey_page(300, 300);
    set_page(fitted);
    // Covers single direction bits as well as combinations of them: with a 300 x 300 page wholly
    // on screen, none may report a step.
    for (int d : {1, 2, 3, 4, 8, 12, 15})
        EXPECT_FALSE(can_step(static_cast<Direction>(d))) << d;
}

TEST_F(ViewportTest, PageChangedComparesObjectAndSamples) {
    Bitmap a = grey_page(100, 100, 200);
    Bitmap twin = grey_page(100, 100, 200);
    set_page(a);
    EXPECT_FALSE(page_changed(a.get(), false));
    // Both pages have the same size and grey level, so only the identity of the object can tell
    // them apart.
    EXPECT_TRUE(page_changed(twin.get(), false)) << "another object with the same content";

    a->data[75 * a->scanline + 25] = 10; // the sample at (w/4, 3h/4)
    EXPECT_TRUE(page_changed(a.get(), false));
    EXPECT_TRUE(page_changed(a.get(), false)) << "without remembering the samples stay old";
    // Passing true still reports the change, but also stores the new samples, so the next call
    // compares equal.
    EXPECT_TRUE(page_changed(a.get(), true));
    EXPECT_FALSE(page_changed(a.get(), false));

    clear_page();
    EXPECT_TRUE(page_changed(a.get(), false)) << "a released page is no longer in the view";
}

TEST_F(ViewportTest, SamePageKeepsItsPanelsAndANewPageResetsThem) {
    Bitmap a = grey_page(300, 300);
    Bitmap b = grey_page(300, 300);
    set_page(a);
    // A list planted by hand serves as a marker: it survives setting the same unchanged page and
    // is gone once a different object is set, even one with equal content.
    g_view.panels = {Rect16{10, 10, 50, 50}};
    set_page(a);
    EXPECT_EQ(g_view.panels.size(), 1u);
    set_page(b);
    EXPECT_TRUE(g_view.panels.empty());
    EXPECT_FALSE(g_view.panel_mode);
}

TEST_F(ViewportTest, SetPageWithoutAnImageLeavesTheViewEmpty) {
    for (FitMode fit : {kFitActual, kFitWidth, kFitHeight, kFitPage, kFitCustom}) {
        SCOPED_TRACE(fit);
        viewtest::reset_view(fit);
        // Leftover margins and a scale of 2.0 are planted so that the checks below prove they are
        // reset, with margin cropping switched on although there is no image to measure.
        g_view.crop_margins = true;
        g_view.margin_left = g_view.margin_top = 30;
        g_view.scale = 2.0;
        set_custom_zoom_factor(1.5);
        set_page(nullptr);
        EXPECT_EQ(g_view.page, nullptr);
        EXPECT_EQ(g_view.margin_left, 0);
        EXPECT_EQ(g_view.margin_top, 0);
        EXPECT_FALSE(g_view.panel_mode);
        // Without a page there is no size to fit, so the fit codes fall back to 1.0; the custom
        // factor does not depend on a page and stays 1.5.
        const double want = fit == kFitCustom ? 1.5 : 1.0;
        EXPECT_DOUBLE_EQ(g_view.fit_scale, want);
        EXPECT_DOUBLE_EQ(g_view.scale, want);
    }
}

TEST_F(ViewportTest, CustomZoomFactor) {
    const struct {
        int percentage;
        // A factor of zero or less counts as 1.0, so the scale stays positive.
        double factor;
    } cases[] = {{150, 1.5}, {100, 1.0}, {0, 1.0}, {-20, 1.0}, {25, 0.25}};
    Bitmap page = grey_page(400, 400);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.percentage);
        viewtest::reset_view(kFitCustom);
        set_custom_zoom_factor(c.percentage / 100.0);
        // Called while no page is set, to show that the custom factor alone gives the fit scale;
        // set_page must then arrive at the same value.
        compute_fit_scale();
        EXPECT_DOUBLE_EQ(g_view.fit_scale, c.factor);
        set_page(page);
        EXPECT_DOUBLE_EQ(g_view.scale, c.factor);
        EXPECT_EQ(g_view.page_rect.w, static_cast<int>(400 * c.factor));
        clear_page();
    }
}

// The page's size on screen at the limited scale: the largest that fits 16 bits.
void expect_limited_side(int side) {
    // 32767 is the largest signed 16-bit value. One less is accepted because side times limit can
    // come out just under 32767 in floating point and then be cut to 32766.
    EXPECT_LE(side, 32767);
    EXPECT_GE(side, 32766);
}

TEST_F(ViewportTest, ScalesAreLimitedToTheSixteenBitPageRectangle) {
    Bitmap wide = grey_page(20000, 100);
    Bitmap tall = grey_page(1, 30000);
    viewtest::reset_view(kFitActual);
    EXPECT_DOUBLE_EQ(limit_scale(3.0), 3.0) << "without a page nothing limits";
    set_page(wide);
    const double wide_limit = limit_scale(3.0);
    EXPECT_DOUBLE_EQ(limit_scale(1.0), 1.0);
    EXPECT_NEAR(wide_limit, 32767.0 / 20000, 1e-12);

    set_scale(3.0); // key zoom, pinch
    EXPECT_DOUBLE_EQ(g_view.scale, wide_limit);
    expect_limited_side(g_view.page_rect.w);
    // The move itself is far beyond 16 bits, and must be clamped before it is stored. With a width
    // of 32767 the page stops at 600 - 32767 = -32167, which still fits.
    scroll_by(1000000, 0);
    EXPECT_EQ(visible_edges().right, 600) << "the right edge is still reachable";
    scroll_by(-1000000, 0);
    EXPECT_EQ(visible_edges().left, 0) << "and the left one";

    set_scale(1.5);
    zoom_in(); // the stop 2.0 is beyond the limit
    EXPECT_DOUBLE_EQ(g_view.scale, wide_limit);
    expect_limited_side(g_view.page_rect.w);
    clear_page();

    viewtest::reset_view(kFitCustom); // custom zoom
    set_custom_zoom_factor(5.0);
    g_view.reading_direction = kDirLeft;
    set_page(wide);
    EXPECT_DOUBLE_EQ(g_view.scale, wide_limit);
    expect_limited_side(g_view.page_rect.w);
    EXPECT_EQ(visible_edges().right, 600);
    clear_page();

    viewtest::reset_view(kFitWidth); // the fit scale itself (600 for a one-pixel width)
    set_page(tall);
    EXPECT_NEAR(g_view.scale, 32767.0 / 30000, 1e-12);
    expect_limited_side(g_view.page_rect.h);
    EXPECT_EQ(g_view.page_rect.y, 0);
    // The next fixed stop, 1.25, would make the page 37500 rows high, so zooming in has to stay at
    // the limit.
    zoom_in();
    expect_limited_side(g_view.page_rect.h);
}

TEST_F(ViewportTest, AlignPutsEdgesAndCentres) {
    Bitmap page = grey_page(1400, 2000);
    set_page(page);
    // The view is not reset between cases, so an axis that a case does not name keeps the position
    // from the case before: the last one still has x = 0. Centring gives 300 - 700 = -400 and 400
    // - 1000 = -600.
    const struct {
        Edges edges;
        int x, y;
    } cases[] = {{kEdgeRight | kEdgeBottom, -800, -1200},
                 {kEdgeLeft | kEdgeTop, 0, 0},
                 {kEdgeCentreX | kEdgeCentreY, -400, -600},
                 {kEdgeLeft | kEdgeRight, 0, -600}, // left wins; vertical untouched
                 {kEdgeBottom, 0, -1200}};
    for (const auto &c : cases) {
        align(c.edges);
        EXPECT_EQ(g_view.page_rect.x, c.x) << c.edges;
        EXPECT_EQ(g_view.page_rect.y, c.y) << c.edges;
    }
}

} // namespace
