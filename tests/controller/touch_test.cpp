// Touch navigation on the emulated 600 x 800 reader with a 40-pixel status bar (usable height
// 760, touch unit 15, zone unit 60): tap zones, drags, swipes, two-finger gestures read from
// multi-touch records of either stride, and the custom zoom by a drawn line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/current_settings.h"
#include "book/book.h"
#include "controller/app_state.h"
#include "controller/show_page.h"
#include "controller/touch.h"
#include "desktop/desktop_control.h"
#include "platform/devcaps.h"
#include "platform/optional_functions.h"
#include "tests/support/test_support.h"
#include "view/page_view.h"
#include "view/render.h"

namespace {

// The multi-touch record the fake platform functions hand out.
unsigned char g_record[4 * 32];
int g_front_light_calls = 0;

void put_points(int ax, int ay, int bx, int by) {
    const size_t stride = (g_devcaps.firmware_major > 5 ||
                           (g_devcaps.firmware_major == 5 && g_devcaps.firmware_minor > 3))
                              ? 32
                              : 24;
    std::memset(g_record, 0x7f, sizeof g_record); // garbage between the fields
    const int32_t v[] = {ax, ay, bx, by};
    std::memcpy(g_record + 4, &v[0], 4);
    std::memcpy(g_record + 8, &v[1], 4);
    std::memcpy(g_record + stride + 4, &v[2], 4);
    std::memcpy(g_record + stride + 8, &v[3], 4);
}
void *fake_touch_info() { return g_record; }
void *fake_touch_info_i(unsigned int) { return g_record; }
void fake_front_light() { ++g_front_light_calls; }

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = lmqtest::use_fresh_device_root();
        setenv("LMQ_SCREEN", "600x800", 1);
        setenv("LMQ_PANEL_HEIGHT", "40", 1);
        lmqdesk::reset_device();
        g_settings = Settings{};
        g_app = AppState{};
        g_devcaps = DevCaps{};
        g_devcaps.firmware_major = 5;
        g_devcaps.firmware_minor = 3;
        g_optional = OptionalFunctions{};
        g_optional.get_touch_info = fake_touch_info;
        g_optional.open_front_light_config = fake_front_light;
        g_front_light_calls = 0;
        g_view = PageView{};
        g_view.step = 0.75; // as start-up leaves it
        set_screen_area(0, 0, ScreenWidth(), usable_height());
        g_app.touch_distance_unit = std::max(ScreenWidth(), usable_height()) / 50;
    }
    void TearDown() override {
        g_view.page = nullptr;
        g_book.current_bitmap.reset();
        g_book.previous_bitmap.reset();
        g_book.next_bitmap.reset();
    }
    // A folder book of three white w x h pages, showing the first at the given fit code.
    void open_pages(int w, int h, FitMode fit = kFitActual) {
        const std::string folder = dir_ + "/book/";
        lmqtest::make_dirs(folder);
        g_book.pages.clear();
        for (const char *name : {"p1.png", "p2.png", "p3.png"}) {
            lmqtest::write_png_grey(folder + name, w, h, lmqtest::solid_grey(w, h, 255));
            g_book.pages.push_back(name);
        }
        g_book.base_folder = folder;
        g_book.kind = BookKind::none;
        g_book.current = 0;
        g_view.fit_mode = fit;
        show_page(current_page().page);
        ASSERT_NE(g_view.page, nullptr);
        lmqdesk::clear_transcript();
    }
    static void finger(int x0, int y0, int x1, int y1) {
        handle_pointer(EVT_POINTERDOWN, x0, y0);
        handle_pointer(EVT_POINTERMOVE, (x0 + x1) / 2, (y0 + y1) / 2);
        handle_pointer(EVT_POINTERUP, x1, y1);
    }
    static void two_fingers(int ax, int ay, int bx, int by, int ax2, int ay2, int bx2, int by2) {
        handle_pointer(EVT_POINTERDOWN, ax, ay);
        put_points(ax, ay, bx, by);
        handle_pointer(EVT_MTSYNC, 0, 2);
        put_points(ax2, ay2, bx2, by2);
        handle_pointer(EVT_MTSYNC, 0, 2);
        handle_pointer(EVT_POINTERUP, ax2, ay2);
    }
    static bool transcript_has(const std::string &prefix) {
        for (const std::string &line : lmqdesk::transcript())
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::string dir_;
};

TEST_F(TouchTest, UnitsOfTheScreen) {
    EXPECT_EQ(usable_height(), 760);
    EXPECT_EQ(g_app.touch_distance_unit, 15);
}

TEST_F(TouchTest, TapZonesOpenWhatTheyShould) {
    struct Case {
        int x, y;
        const char *transcript; // a line that must appear, or nullptr for none at all
        int front_light;
    } cases[] = {
        {300, 400, "OpenMenu 0 200 260", 0}, // main menu in the middle
        {570, 30, "OpenMenu 0 200 260", 0},  // "more" menu, top right
        {300, 30, nullptr, 1},               // front light, top middle
        {300, 740, "Message 1", 0},          // page information, bottom middle
        {150, 400, nullptr, 0},              // the strip between 2u and 3u
        {300, 150, nullptr, 0},
        {130, 30, nullptr, 0},
        {300, 630, nullptr, 0},
        {450, 740, nullptr, 0},
    };
    open_pages(600, 760);
    for (const Case &c : cases) {
        lmqdesk::clear_transcript();
        g_front_light_calls = 0;
        tap(c.x, c.y);
        if (c.transcript) {
            EXPECT_TRUE(transcript_has(c.transcript)) << c.x << "," << c.y;
        } else {
            EXPECT_TRUE(lmqdesk::transcript().empty()) << c.x << "," << c.y;
        }
        EXPECT_EQ(g_front_light_calls, c.front_light) << c.x << "," << c.y;
        EXPECT_FALSE(lmqdesk::close_app_called());
        EXPECT_EQ(g_book.current, 0);
    }
    g_devcaps.firmware_major = 3; // no "more" menu on old firmware
    lmqdesk::clear_transcript();
    tap(570, 30);
    EXPECT_TRUE(lmqdesk::transcript().empty());
    g_optional.open_front_light_config = nullptr;
    tap(300, 30);
    EXPECT_TRUE(lmqdesk::transcript().empty());
}

TEST_F(TouchTest, TopLeftCornerEndsTheApplication) {
    open_pages(600, 760);
    finger(30, 30, 40, 45); // 10 and 15 pixels: still a tap
    EXPECT_TRUE(lmqdesk::close_app_called());
}

// On a device without direction keys the side zones step forward and the bottom corners back.
TEST_F(TouchTest, SideZonesStepWhenTouchNavigationIsOn) {
    g_app.keys_step = true;
    open_pages(1800, 760); // three screens wide, starts at the left edge
    tap(30, 400);
    EXPECT_EQ(g_view.page_rect.x, -450);
    tap(570, 400);
    EXPECT_EQ(g_view.page_rect.x, -900);
    tap(570, 740);
    EXPECT_EQ(g_view.page_rect.x, -450);
    tap(30, 740);
    EXPECT_EQ(g_view.page_rect.x, 0);
    g_settings.touch_nav = false;
    tap(30, 400);
    tap(570, 400);
    EXPECT_EQ(g_view.page_rect.x, 0);
    EXPECT_EQ(g_book.current, 0);
}

TEST_F(TouchTest, SwipesTurnPagesThatCannotMove) {
    open_pages(600, 760);
    finger(400, 400, 200, 430); // left, with vertical drift
    EXPECT_EQ(g_book.current, 1);
    finger(200, 400, 400, 380); // right
    EXPECT_EQ(g_book.current, 0);
    finger(300, 600, 310, 300); // up
    EXPECT_EQ(g_book.current, 1);
    finger(300, 300, 300, 600); // down
    EXPECT_EQ(g_book.current, 0);
    finger(300, 400, 316, 400); // 16 pixels: a swipe, not a tap
    EXPECT_EQ(g_book.current, 0); // to the right: previous, and there is none
    finger(316, 400, 300, 400);
    EXPECT_EQ(g_book.current, 1);
    g_settings.touch_nav = false;
    finger(400, 400, 200, 430);
    EXPECT_EQ(g_book.current, 1);
}

TEST_F(TouchTest, DragsFollowTheFingerOnAxesThatCanMove) {
    open_pages(1800, 700); // wider than the screen, not higher
    const int y = g_view.page_rect.y;
    finger(400, 400, 200, 430);
    EXPECT_EQ(g_book.current, 0);
    EXPECT_EQ(g_view.page_rect.x, -200);
    EXPECT_EQ(g_view.page_rect.y, y);
    finger(200, 400, 500, 400); // back past the left edge: clamped
    EXPECT_EQ(g_view.page_rect.x, 0);
    lmqdesk::clear_transcript();
    finger(200, 400, 500, 300); // only toward sides with nothing hidden: nothing to do
    EXPECT_EQ(g_view.page_rect.x, 0);
    EXPECT_FALSE(transcript_has("FullUpdate"));
}

TEST_F(TouchTest, TwoFingerGesturesWithEitherRecordStride) {
    for (unsigned minor : {3u, 4u}) {
        g_devcaps.firmware_minor = minor;
        open_pages(600, 760);
        ASSERT_DOUBLE_EQ(g_view.scale, 1.0);
        two_fingers(250, 400, 350, 400, 200, 400, 400, 400); // 100 apart, then 200
        EXPECT_DOUBLE_EQ(g_view.scale, 2.0) << "minor " << minor;
        EXPECT_EQ(g_app.pointer_action, 0);
        two_fingers(250, 400, 350, 400, 260, 410, 340, 390); // within the unit: back to fit
        EXPECT_DOUBLE_EQ(g_view.scale, 1.0) << "minor " << minor;
    }
}

TEST_F(TouchTest, PinchCentresThePointBetweenTheFingers) {
    struct Case {
        int cx, cy;   // the point between the fingers, 100 apart, spread to 200
        int x, y;     // page_rect afterwards
    } cases[] = {
        {300, 300, 300 - 600, 380 - 600}, // page point (300, 300) at 2.0 comes to the centre
        {150, 100, 300 - 300, 0},         // centred across; at the top the page edge stops it
    };
    for (const Case &c : cases) {
        open_pages(600, 760);
        two_fingers(c.cx - 50, c.cy, c.cx + 50, c.cy, c.cx - 100, c.cy, c.cx + 100, c.cy);
        EXPECT_DOUBLE_EQ(g_view.scale, 2.0);
        EXPECT_EQ(g_view.page_rect.x, c.x) << c.cx << "," << c.cy;
        EXPECT_EQ(g_view.page_rect.y, c.y) << c.cx << "," << c.cy;
    }
}

TEST_F(TouchTest, EachGestureStartsFromItsOwnPoints) {
    open_pages(600, 760);
    two_fingers(250, 400, 350, 400, 200, 400, 400, 400);
    ASSERT_DOUBLE_EQ(g_view.scale, 2.0);
    // A second gesture whose fingers are never reported apart: a tap, not the old pinch.
    handle_pointer(EVT_POINTERDOWN, 300, 400);
    put_points(300, 400, 310, 405);
    handle_pointer(EVT_MTSYNC, 0, 2);
    handle_pointer(EVT_MTSYNC, 0, 2);
    handle_pointer(EVT_POINTERUP, 300, 400);
    EXPECT_DOUBLE_EQ(g_view.scale, 1.0);
}

TEST_F(TouchTest, TwoFingerSwipesRotateTowardTheSwipe) {
    struct Case {
        int orientation, dx, dy, expected;
    } cases[] = {
        {0, -100, 0, 1}, {0, 0, -100, 3}, {0, 100, 0, 2}, {0, 0, 100, 0},
        {1, -100, 0, 3}, {0, -100, -90, 0}, // diagonal keeps it
    };
    for (const Case &c : cases) {
        SetOrientation(c.orientation);
        open_pages(600, 760);
        g_app.orientation_choice = c.orientation;
        two_fingers(200, 300, 300, 300, 200 + c.dx, 300 + c.dy, 300 + c.dx, 300 + c.dy);
        EXPECT_EQ(GetOrientation(), c.expected) << c.orientation << " " << c.dx << "," << c.dy;
        EXPECT_EQ(g_app.orientation_choice, c.expected);
        EXPECT_NE(g_view.page, nullptr);
    }
}

TEST_F(TouchTest, WithoutMultiTouchFunctionsOneFingerHandlingStays) {
    g_optional.get_touch_info = nullptr;
    g_optional.get_touch_info_i = nullptr;
    open_pages(600, 760);
    two_fingers(400, 400, 500, 400, 200, 400, 600, 400); // finger 1 swipes left
    EXPECT_DOUBLE_EQ(g_view.scale, 1.0);
    EXPECT_EQ(g_book.current, 1);
    // The indexed function alone is enough.
    g_optional.get_touch_info_i = fake_touch_info_i;
    two_fingers(250, 400, 350, 400, 200, 400, 400, 400);
    EXPECT_DOUBLE_EQ(g_view.scale, 2.0);
    EXPECT_EQ(g_book.current, 1);
}

TEST_F(TouchTest, DrawnLineSetsTheCustomZoom) {
    struct Case {
        int xs, xe;
        double factor;
        int percentage;
    } cases[] = {{100, 399, 1.0, 100}, {399, 100, 0.25, 25}};
    for (const Case &c : cases) {
        g_settings.layout_mode = LayoutMode::fit_default;
        open_pages(1200, 1520, kFitPage);
        ASSERT_DOUBLE_EQ(g_view.scale, 0.5);
        g_app.custom_layout_pending = true;
        finger(300, 400, 305, 405); // a tap does not use it up
        EXPECT_TRUE(g_app.custom_layout_pending);
        lmqdesk::clear_transcript();
        finger(c.xs, 400, c.xe, 400);
        EXPECT_FALSE(g_app.custom_layout_pending);
        EXPECT_EQ(g_settings.layout_mode, LayoutMode::custom_zoom);
        EXPECT_EQ(g_view.fit_mode, kFitCustom);
        EXPECT_DOUBLE_EQ(g_view.fit_scale, c.factor);
        EXPECT_DOUBLE_EQ(g_view.scale, c.factor);
        EXPECT_EQ(g_settings.custom_zoom_percentage, c.percentage);
        EXPECT_EQ(g_book.current, 0);
    }
}

TEST_F(TouchTest, StrayEventsDoNothing) {
    open_pages(600, 760);
    handle_pointer(EVT_POINTERUP, 30, 30); // no finger went down
    handle_pointer(EVT_MTSYNC, 0, 2);
    for (int type : {EVT_POINTERMOVE, EVT_POINTERLONG, EVT_POINTERHOLD, EVT_TOUCHMOVE,
                     EVT_POINTERDRAG})
        handle_pointer(type, 30, 30);
    EXPECT_FALSE(lmqdesk::close_app_called());
    EXPECT_TRUE(lmqdesk::transcript().empty());
    // Moves and holds do not end a gesture.
    handle_pointer(EVT_TOUCHDOWN, 30, 30);
    handle_pointer(EVT_POINTERHOLD, 30, 30);
    handle_pointer(EVT_TOUCHUP, 31, 31);
    EXPECT_TRUE(lmqdesk::close_app_called());
}

} // namespace
