// The screen pictures of pages shown below full size: what is drawn is the filtered and
// dithered page, 1:1; it is made once per page and placement and kept with the cached page,
// so a turn to a prefetched page and a repaint make none, while a zoom, a turned screen and a
// display setting that reloads the pages make new ones; and with the settings off the page is
// stretched by the platform as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "book/book.h"
#include "controller/apply_settings.h"
#include "controller/layout.h"
#include "controller/show_page.h"
#include "desktop/desktop_control.h"
#include "image/dither16.h"
#include "image/downscale.h"
#include "settings/current_settings.h"
#include "tests/controller/cached_book.h"
#include "tests/support/test_support.h"
#include "view/render.h"
#include "view/screen_picture.h"

namespace {

constexpr int kPageW = 1200, kPageH = 1600; // fit into 600 x 750: 562 x 750 at x = 19
constexpr size_t kScreenBytes = 600 * 800;

class ScreenPictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        setenv("LMQ_SCREEN", "600x800", 1);
        setenv("LMQ_PANEL_HEIGHT", "50", 1);
        lmqdesk::reset_device();
        viewtest::reset_app();
        viewtest::reset_view(kFitPage, 600, 750);
        g_settings.layout_mode = LayoutMode::fit_page;
        free_page_map();
        forget_screen_pictures();
    }
    void TearDown() override {
        viewtest::close_book();
        free_page_map();
        forget_screen_pictures();
        unsetenv("LMQ_SCREEN");
        unsetenv("LMQ_PANEL_HEIGHT");
    }
    // A book of five pages, page i with a block of grey 40 + 30 i on white and fine stripes,
    // the current page 2 and its neighbours cached.
    void open_book() {
        viewtest::open_cached_book(5, 2, kPageW, kPageH);
        // The test's own pages, drawn on before they are shown.
        redecorate(const_cast<ibitmap *>(g_book.previous_bitmap.get()), 1);
        redecorate(const_cast<ibitmap *>(g_book.current_bitmap.get()), 2);
        redecorate(const_cast<ibitmap *>(g_book.next_bitmap.get()), 3);
        forget_screen_pictures(); // the white pages open_cached_book showed
        lmqdesk::clear_transcript();
        show_page(g_book.current_bitmap);
    }
    static void redecorate(ibitmap *page, int i) {
        viewtest::fill(page, 100, 100, 800, 900, static_cast<unsigned char>(40 + 30 * i));
        for (int y = 1100; y < 1500; ++y)
            for (int x = 100; x < 1100; ++x) page->data[size_t(y) * page->scanline + x] = (x & 1) ? 255 : 0;
    }
    static std::vector<std::string> stretches() {
        std::vector<std::string> out;
        for (const auto &line : lmqdesk::transcript())
            if (line.rfind("StretchBitmap", 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(ScreenPictureTest, TheScreenShowsTheFilteredAndDitheredPage) {
    open_book();
    ASSERT_EQ(stretches().back(), "StretchBitmap 19 0 562 750 562x750x8");
    viewtest::Bitmap want(new_ibitmap(562, 750, 8), std::free);
    ASSERT_EQ(downscale_into(*g_book.current_bitmap, *want, ScaleFilter::area), DownscaleStatus::ok);
    ASSERT_TRUE(dither_to_16_levels(*want));
    const lmqdesk::ScreenPixels px = lmqdesk::screen_pixels(false);
    for (int y = 0; y < 750; ++y)
        for (int x = 0; x < 562; ++x)
            ASSERT_EQ(px.bytes[size_t(y) * 600 + size_t(19 + x)], want->data[size_t(y) * want->scanline + x])
                << x << "," << y;
}

TEST_F(ScreenPictureTest, ATurnToAPrefetchedPageAndARepaintMakeNoPicture) {
    open_book();
    // The page and both neighbours: made while the page was shown.
    EXPECT_EQ(screen_pictures_kept(), 3);
    const long made = screen_pictures_made();
    redraw();
    EXPECT_EQ(screen_pictures_made(), made);
    show_page(turn_next().page); // the new next neighbour is prefetched and gets its picture
    EXPECT_EQ(screen_pictures_made(), made + 1);
    EXPECT_EQ(stretches().back(), "StretchBitmap 19 0 562 750 562x750x8");
    EXPECT_EQ(screen_pictures_kept(), 3);
    EXPECT_LE(screen_picture_bytes(), 3 * (kScreenBytes + 8));
}

TEST_F(ScreenPictureTest, AZoomRemakesThePictureAndAboveFullSizeThePlatformStretches) {
    open_book();
    const long made = screen_pictures_made();
    zoom_in(); // 0.5: larger than the screen area on its height; only the shown part is made
    redraw();
    EXPECT_EQ(screen_pictures_made(), made + 1);
    EXPECT_EQ(screen_pictures_kept(), 3); // the old picture of the page was replaced
    EXPECT_LE(screen_picture_bytes(), 3 * (kScreenBytes + 8));
    while (g_view.scale < 1.0 && can_zoom_in()) zoom_in();
    zoom_in();
    ASSERT_GT(g_view.scale, 1.0);
    redraw();
    const std::string last = stretches().back();
    EXPECT_EQ(last.substr(last.rfind(' ') + 1), "1200x1600x8") << last;
}

TEST_F(ScreenPictureTest, ATurnedScreenMakesNewPicturesForThePageAndItsNeighbours) {
    open_book();
    const long made = screen_pictures_made();
    set_orientation(1); // 800 wide: the page fits at a new size
    show_page(g_book.current_bitmap);
    EXPECT_EQ(screen_pictures_made(), made + 3);
    const std::string drawn = stretches().back();
    show_page(turn_next().page);
    EXPECT_EQ(screen_pictures_made(), made + 4); // only the new neighbour
    EXPECT_EQ(stretches().back().substr(0, 22), drawn.substr(0, 22));
}

TEST_F(ScreenPictureTest, ADisplaySettingThatReloadsThePagesDropsTheirPictures) {
    open_book();
    set_adjustments(32, 0, 1.0); // every cached page is freed, the current one decoded again
    // Only the picture of the page the view shows until it places the new one is left.
    EXPECT_LE(screen_pictures_kept(), 1);
    const long made = screen_pictures_made();
    show_page(current_page().page);
    EXPECT_GE(screen_pictures_made(), made + 1);
    EXPECT_EQ(stretches().back(), "StretchBitmap 19 0 562 750 562x750x8");
}

TEST_F(ScreenPictureTest, WithTheSettingsOffThePageIsDrawnAsBefore) {
    g_settings.dithering = false;
    apply_settings(g_settings, SettingsMoment::edit);
    open_book();
    // Smoothing alone: the block of grey 100 stays 100 (no 16-level pattern).
    const lmqdesk::ScreenPixels px = lmqdesk::screen_pixels(false);
    EXPECT_EQ(px.bytes[size_t(200) * 600 + 200], 100);
    g_settings.smooth_scaling = false;
    apply_settings(g_settings, SettingsMoment::edit);
    forget_screen_pictures();
    lmqdesk::clear_transcript();
    show_page(g_book.current_bitmap);
    EXPECT_EQ(stretches(), (std::vector<std::string>{"StretchBitmap 19 0 562 750 1200x1600x8"}));
    EXPECT_EQ(screen_pictures_kept(), 0);
}

} // namespace
