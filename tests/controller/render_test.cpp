// Rendering: the status text and its markers, the status bar of an empty book, the page map,
// the refresh sequence, automatic rotation, the panel frame, the order of paint and preload,
// and a view that never touches a page it has let go of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/desktop_control.h"
#include "controller/page_steps.h"
#include "tests/controller/cached_book.h"
#include "tests/support/test_support.h"
#include "view/render.h"
#include "view/stepping.h"

using viewtest::Bitmap;
using viewtest::grey_page;

namespace {

// A screen of 600x800 less a panel of 50 leaves the 600x750 given to reset_view; the expected
// blits and page map rows below are worked out from that area. View, settings and page map are
// global, so they are reset before each test, and the book and the map are released after it.
class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        setenv("LMQ_SCREEN", "600x800", 1);
        setenv("LMQ_PANEL_HEIGHT", "50", 1);
        lmqdesk::reset_device();
        viewtest::reset_app();
        viewtest::reset_view(kFitPage, 600, 750);
        g_settings.layout_mode = LayoutMode::fit_page; // in every orientation
        free_page_map();
        lmqdesk::clear_transcript();
    }
    void TearDown() override {
        viewtest::close_book();
        free_page_map();
    }
};

std::vector<std::string> calls_starting(const std::string &prefix) {
    std::vector<std::string> out;
    for (const auto &line : lmqdesk::transcript())
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// Only the lines that reach the screen, in order.
std::vector<std::string> screen_calls() {
    // No prefix in the list is the start of another, so a line is added at most once and the
    // result keeps the order of the transcript.
    std::vector<std::string> out;
    for (const auto &line : lmqdesk::transcript())
        for (const char *p : {"SetPanelType", "ClearScreen", "StretchBitmap", "DrawPanel",
                              "FullUpdate", "FineUpdate", "PartialUpdate", "DrawLine"})
            if (line.rfind(p, 0) == 0) out.push_back(line);
    return out;
}

// Sets names and position without any bitmap, which is enough for the status text. A count of 0
// goes with current -1.
void name_pages(int count, int current) {
    g_book.pages.clear();
    for (int i = 0; i < count; ++i)
        g_book.pages.push_back("p" + std::to_string(i) + ".png");
    g_book.current = current;
}

// The panel marker depends on two flags: detection alone gives [], detection with scaling gives
// <[]>, and scaling without detection gives nothing. <-X-> needs a touchscreen with touch
// navigation off, so the last row, without a touchscreen, has none. A scale of 2/3 is rounded to
// 67%, not cut to 66%.
TEST_F(RenderTest, StatusTextCarriesCounterScaleAndMarkers) {
    const struct {
        bool detect, scale_panels, crop, touchscreen, touch_nav;
        double scale;
        const char *text;
    } cases[] = {
        {true, true, true, true, true, 0.5, "3/20 - 50% <[]> >||<"},
        {true, false, false, true, true, 0.5, "3/20 - 50% []"},
        {false, true, false, true, true, 0.5, "3/20 - 50%"},
        {false, false, true, true, false, 2.0 / 3, "3/20 - 67% >||< <-X->"},
        {true, true, true, true, false, 1.0, "3/20 - 100% <[]> >||< <-X->"},
        {false, false, false, false, false, 1.0, "3/20 - 100%"},
    };
    // The index counts from 0 and the text from 1, so index 2 reads 3/20.
    name_pages(20, 2);
    for (const auto &c : cases) {
        g_view.auto_detect_panels = c.detect;
        g_view.auto_scale_panels = c.scale_panels;
        g_view.crop_margins = c.crop;
        g_devcaps.has_touchscreen = c.touchscreen;
        g_settings.touch_nav = c.touch_nav;
        g_view.scale = c.scale;
        EXPECT_EQ(status_text(), c.text);
    }
}

TEST_F(RenderTest, ABookWithoutPagesShowsNoIconAndTheTitleDashes) {
    name_pages(0, -1);
    // Both calls must give the same line: the load icon is dropped too when the book has no pages.
    draw_status_bar(nullptr);
    draw_status_bar(PANELICON_LOAD);
    const std::vector<std::string> want(2, "DrawPanel none \"0/0 - 100%\" \"---\" -1");
    EXPECT_EQ(calls_starting("DrawPanel"), want);
    EXPECT_EQ(page_map(), nullptr) << "no page map is built for an empty book";
}

// Rows of the page map's sampled columns: 'F' pagemap_fore, 'B' pagemap_back.
std::vector<std::string> map_rows() {
    std::vector<std::string> rows;
    // Without a map the result is no rows, the same as for a map of height 0; a test that must
    // tell them apart has to ask page_map() itself.
    const ibitmap *map = page_map();
    if (!map) return rows;
    for (int r = 0; r < map->height; ++r) {
        std::string row;
        for (int c = 0; c < map->width; ++c) {
            // Rows are scanline bytes apart, which may differ from width in general. One byte is
            // one pixel here, which holds because the map has depth 8.
            const uint8_t v = map->data[r * map->scanline + c];
            row += v == g_devcaps.pagemap_clear  ? '.'
                   : v == g_devcaps.pagemap_fore ? 'F'
                   : v == g_devcaps.pagemap_back ? 'B'
                                                 : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The first 4 columns are the clear margin and the other 12 are sampled. A row is in the fore
// colour when its sample of the page lies on the screen: with a page 2250 high at its top,
// 750/2250 of 18 rows gives rows 0 to 5; with a page 1500 high moved up by 750, rows 9 to 17. In
// the last case the samples stay at x = -5, left of the screen, so no row is in the fore colour.
TEST_F(RenderTest, PageMapSamplesThePageAtItsPosition) {
    const std::string fore = "....FFFFFFFFFFFF", back = "....BBBBBBBBBBBB";
    const struct {
        const char *name;
        Rect16 page_rect;
        // The range excludes its end, so 18, 18 stands for no row at all.
        int fore_rows_from, fore_rows_to; // rows in pagemap_fore, the others pagemap_back
    } cases[] = {
        {"page inside the screen area", {0, 0, 600, 750}, 0, 18},
        {"three screens high at its top", {0, 0, 600, 2250}, 0, 6},
        {"lower half in view", {0, -750, 600, 1500}, 9, 18},
        {"narrower than the map: every column samples x", {-5, 0, 10, 750}, 18, 18},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_view.page_rect = c.page_rect;
        rebuild_page_map();
        const std::vector<std::string> rows = map_rows();
        // Stops the test here on a wrong count, because the loop below indexes rows 0 to 17.
        ASSERT_EQ(rows.size(), 18u);
        for (int r = 0; r < 18; ++r)
            EXPECT_EQ(rows[r], r >= c.fore_rows_from && r < c.fore_rows_to ? fore : back) << r;
    }
    const ibitmap *map = page_map();
    EXPECT_EQ(map->width, 16);
    EXPECT_EQ(map->scanline, 16);
    EXPECT_EQ(map->depth, 8);
}

// The map is as wide as margin plus sampled width. With no sampled columns the margin of 4
// remains, and with no margin the 24 sampled columns fill the row.
TEST_F(RenderTest, PageMapWithoutSampledColumnsOrRows) {
    const struct {
        int margin, width, height;
        const char *row; // every row
        size_t rows;
    } cases[] = {
        {4, 0, 18, "....", 18}, {4, 12, 0, "", 0}, {0, 24, 32, "FFFFFFFFFFFFFFFFFFFFFFFF", 32}};
    for (const auto &c : cases) {
        // The map of the row before is released first, so nothing of its size can pass into this
        // one.
        free_page_map();
        g_devcaps.pagemap_margin = c.margin;
        g_devcaps.pagemap_width = c.width;
        g_devcaps.pagemap_height = c.height;
        g_view.page_rect = {0, 0, 600, 750};
        rebuild_page_map();
        const std::vector<std::string> rows = map_rows();
        EXPECT_EQ(rows.size(), c.rows) << c.width << "x" << c.height;
        for (const auto &row : rows)
            EXPECT_EQ(row, c.row);
    }
}

// A full refresh comes first in each case. The fine update setting adds a second one, whose kind
// changes at firmware 2: FineUpdate for 0 and 1, another FullUpdate for 2 and 5.
TEST_F(RenderTest, RefreshesFollowTheFirmwareVersion) {
    const struct {
        bool fine;
        unsigned firmware;
        std::vector<std::string> refreshes;
    } cases[] = {
        {false, 4, {"FullUpdate"}},
        {true, 0, {"FullUpdate", "FineUpdate"}},
        {true, 1, {"FullUpdate", "FineUpdate"}},
        {true, 2, {"FullUpdate", "FullUpdate"}},
        {true, 5, {"FullUpdate", "FullUpdate"}},
    };
    for (const auto &c : cases) {
        lmqdesk::clear_transcript();
        g_settings.do_fine_update = c.fine;
        g_devcaps.firmware_major = c.firmware;
        redraw();
        std::vector<std::string> got;
        // Filtering by "Update" lets partial updates through as well, so an unexpected one would
        // fail the comparison.
        for (const auto &line : screen_calls())
            if (line.find("Update") != std::string::npos) got.push_back(line);
        EXPECT_EQ(got, c.refreshes) << "firmware " << c.firmware;
    }
}

// The reader sees the page before the slow part. The first status bar has no map; then the missing
// neighbour is loaded, and the bar is drawn again with the map, refreshing just its own strip of
// 50 rows at y = 750.
TEST_F(RenderTest, ShowingAPagePaintsItThenLoadsTheNeighboursThenTheMap) {
    viewtest::open_cached_book(5, 1, 1200, 1500);
    g_book.next_bitmap.reset(); // page 3 is not loaded yet
    // Opening the book has already shown this page. Taking it out of the view makes show_page
    // start from an empty one.
    clear_page();
    lmqdesk::clear_transcript();
    show_page(g_book.current_bitmap);
    const std::vector<std::string> want = {
        "SetPanelType 1",
        "ClearScreen",
        "StretchBitmap 0 0 600 750 600x750x8",
        "DrawPanel none \"2/5 - 50%\" \"page1.png\" -1",
        "FullUpdate",
        "DrawPanel pagemap 16x18 \"2/5 - 50%\" \"page1.png\" -1",
        "PartialUpdate 0 750 600 50",
    };
    EXPECT_EQ(screen_calls(), want);
    EXPECT_NE(g_book.next_bitmap, nullptr);

    // Turning to a page that is already loaded, with both its neighbours: one paint, no load.
    viewtest::open_cached_book(3, 1, 1200, 1500);
    lmqdesk::clear_transcript();
    // This turns to the last of three pages. It has no next neighbour and its previous one is the
    // page just left, so with nothing to load the map is already in the first and single paint.
    next_page();
    const std::vector<std::string> turn = {
        "SetPanelType 1",
        "ClearScreen",
        "StretchBitmap 0 0 600 750 600x750x8",
        "DrawPanel pagemap 16x18 \"3/3 - 50%\" \"page2.png\" -1",
        "FullUpdate",
    };
    EXPECT_EQ(screen_calls(), turn);
}

// The next page is missing here too, yet there is no second paint: that one exists for the page
// map, which has no place without the bar.
TEST_F(RenderTest, WithoutTheStatusBarNothingIsDrawnIntoIt) {
    g_settings.status_bar_shown = false;
    viewtest::open_cached_book(5, 1, 1200, 1500);
    g_book.next_bitmap.reset();
    clear_page();
    lmqdesk::clear_transcript();
    show_page(g_book.current_bitmap);
    const std::vector<std::string> want = {"SetPanelType 0", "ClearScreen",
                                           "StretchBitmap 0 0 600 750 600x750x8", "FullUpdate"};
    EXPECT_EQ(screen_calls(), want);
}

// At scale 0.5 the first panel covers x 5.5 to 55.5 and y 10.5 to 36. The lines at x 4 and 56 and
// y 9 and 37 run around it without covering its pixels. The second panel gets no lines because it
// is not the current one.
TEST_F(RenderTest, TheCurrentPanelIsFramedOutsideItsEdges) {
    viewtest::open_cached_book(1, 0, 1200, 1500); // scale 0.5 at 0, 0
    g_view.panels = {Rect16{11, 21, 100, 51}, Rect16{300, 300, 200, 200}};
    g_view.current_panel = 0;
    g_view.panel_mode = true;
    scroll_by(0, 0);
    lmqdesk::clear_transcript();
    draw_view();
    const std::vector<std::string> want = {"DrawLine 4 9 56 9 0", "DrawLine 4 37 56 37 0",
                                           "DrawLine 4 9 4 37 0", "DrawLine 56 9 56 37 0"};
    EXPECT_EQ(calls_starting("DrawLine"), want);

    // The panels and the current index stay set; leaving panel mode alone removes the frame.
    g_view.panel_mode = false;
    lmqdesk::clear_transcript();
    draw_view();
    EXPECT_TRUE(calls_starting("DrawLine").empty());
}

// One row of the rotation table: settings and device state, the orientation before the page is
// shown, and the orientation expected after it. layout_mode is kept as a number and cast to
// LayoutMode when applied.
struct RotationCase {
    const char *name;
    int autorot;
    bool landscape;
    bool lr_rotate;
    int choice;
    int layout_mode;
    int start;
    int want; // -1: no orientation change
};

// A landscape page turns the screen to the orientation that autorot itself holds, 1 or 2. A
// portrait page turns it back to 0, or to 3 if the chosen orientation is 3 and the device has
// lr_rotate. When the wanted orientation is already set, no call is made.
TEST_F(RenderTest, AutomaticRotationFollowsThePageShape) {
    const RotationCase cases[] = {
        {"landscape, autorot 2", 2, true, false, 0, 1, 0, 2},
        {"landscape, autorot 1", 1, true, false, 0, 1, 0, 1},
        {"portrait back upright", 1, false, false, 0, 1, 1, 0},
        {"portrait upside down kept", 1, false, true, 3, 1, 1, 3},
        {"upside down needs lr_rotate", 1, false, false, 3, 1, 1, 0},
        {"autorot off", 0, true, false, 0, 1, 0, -1},
        {"fit double never rotates", 1, true, false, 0, 6, 0, -1},
        {"already there", 1, true, false, 0, 1, 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row changes settings, device flags and orientation, so everything is rebuilt before
        // the next one.
        lmqdesk::reset_device();
        viewtest::reset_app();
        viewtest::reset_view(kFitPage, 600, 750);
        g_settings.autorot = c.autorot;
        g_settings.layout_mode = static_cast<LayoutMode>(c.layout_mode);
        g_devcaps.lr_rotate = c.lr_rotate;
        g_app.orientation_choice = c.choice;
        SetOrientation(c.start);
        // The SetOrientation that prepares the case is recorded like any other, so it has to be
        // wiped before the turns are counted.
        lmqdesk::clear_transcript();
        Bitmap page = c.landscape ? grey_page(1600, 1000) : grey_page(1000, 1600);
        show_page(page);
        const std::vector<std::string> turns = calls_starting("SetOrientation");
        if (c.want < 0)
            EXPECT_TRUE(turns.empty());
        else
            EXPECT_EQ(turns, std::vector<std::string>{"SetOrientation " + std::to_string(c.want)});
        // Takes the page out of the view before the next row resets it, and puts the screen
        // upright again.
        clear_page();
        SetOrientation(0);
    }
}

TEST_F(RenderTest, ALandscapePageIsPlacedInTheRotatedScreen) {
    g_settings.autorot = 2;
    Bitmap page = grey_page(1600, 1000);
    show_page(page);
    const std::vector<std::string> lines = lmqdesk::transcript();
    const auto turn = std::find(lines.begin(), lines.end(), "SetOrientation 2");
    const auto blit =
        std::find(lines.begin(), lines.end(), "StretchBitmap 0 25 800 500 800x500x8");
    // Both lines must be found before their order is compared: a missing blit gives the end
    // iterator, which lies after the turn and would pass the comparison.
    ASSERT_NE(turn, lines.end());
    ASSERT_NE(blit, lines.end());
    EXPECT_LT(turn, blit);
    EXPECT_EQ(g_view.screen_area.w, 800);
    EXPECT_EQ(g_view.screen_area.h, 550);
}

// The rotation is decided when a new image arrives. Passing the same bitmap again must leave the
// orientation the reader has chosen in the meantime.
TEST_F(RenderTest, TheSameImageShownAgainNeverRotates) {
    g_settings.autorot = 1;
    Bitmap page = grey_page(1600, 1000);
    show_page(page);
    ASSERT_EQ(calls_starting("SetOrientation").size(), 1u);
    SetOrientation(0); // the reader turned it back
    lmqdesk::clear_transcript();
    show_page(page);
    EXPECT_TRUE(calls_starting("SetOrientation").empty());
}

// The flag decides what a null page means. While it is false the call leaves message, screen and
// application alone; once it is true the same call shows one message and closes the application.
TEST_F(RenderTest, NoPageEndsTheApplicationUnlessThePasswordKeyboardIsOpen) {
    g_app.password_prompt_armed = false;
    show_page(nullptr);
    EXPECT_TRUE(calls_starting("Message").empty());
    EXPECT_FALSE(lmqdesk::close_app_called());
    EXPECT_TRUE(calls_starting("ClearScreen").empty()) << "the screen stays as it is";

    g_app.password_prompt_armed = true;
    show_page(nullptr);
    EXPECT_EQ(calls_starting("Message 1 ").size(), 1u);
    // The leading space is part of the comparison, so a longer number that ends in 3000 does not
    // match. If no message was recorded, at(0) throws and the test fails instead of reading past
    // the end.
    EXPECT_EQ(calls_starting("Message").at(0).substr(calls_starting("Message").at(0).size() - 5),
              " 3000");
    EXPECT_TRUE(lmqdesk::close_app_called());
}

TEST_F(RenderTest, APageTheCacheDropsStaysValidWhileShownAndAClearedViewDrawsNone) {
    g_settings.autorot = 1;
    Bitmap first = grey_page(1000, 1600);
    show_page(first);
    first.reset(); // the cache lets go of it; the view still holds it
    ASSERT_NE(g_view.page, nullptr);
    // A count of 1 means that the view is the sole owner, so nothing else could be keeping the
    // page alive during the redraw.
    EXPECT_EQ(g_view.page.use_count(), 1);
    redraw(); // draws the page the view holds (freed, it would trip the sanitizer)

    Bitmap second = grey_page(1600, 1000); // rotates, which re-fits before the placement
    show_page(second);
    EXPECT_EQ(g_view.page, second);

    clear_page();
    lmqdesk::clear_transcript();
    // A cleared view still refreshes the screen once, but has no page to blit.
    redraw();
    EXPECT_TRUE(calls_starting("StretchBitmap").empty());
    EXPECT_EQ(calls_starting("FullUpdate").size(), 1u);
}

} // namespace
