// Stepping over a page: step sizes and the Back divisor, steps that become page turns, the
// Next/Prev row walk in both reading directions, and the reading direction itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "controller/page_steps.h"
#include "desktop/desktop_control.h"
#include "tests/controller/cached_book.h"
#include "tests/support/test_support.h"
#include "view/panels.h"
#include "view/stepping.h"

namespace {

// With the status bar off the page area is the full 600x800, and pages are shown at actual size.
// The expected positions follow from that: a step is 450 across or 600 down, and a page's lowest
// offset is the screen size less the page size.
class SteppingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        setenv("LMQ_SCREEN", "600x800", 1);
        setenv("LMQ_PANEL_HEIGHT", "50", 1);
        viewtest::reset_app();
        g_settings.status_bar_shown = false; // the status bar is the rendering tests' matter
        viewtest::reset_view(kFitActual);
    }
    void TearDown() override { viewtest::close_book(); }
};

// Writes the position straight into the view, with no clamping and no drawing. The values are the
// page's top left corner on the screen, so a page scrolled right or down has negative ones. They
// must fit in 16 bits.
void place(int x, int y) {
    g_view.page_rect.x = static_cast<int16_t>(x);
    g_view.page_rect.y = static_cast<int16_t>(y);
}

// Three quarters of 800 is 600; each Back press halves it, so two presses give 150 and thirty give
// 0. The rows without a press show that the full step returns. In total the page moves 2850, well
// short of its limit of 7200, so clamping does not affect the numbers.
TEST_F(SteppingTest, DownStepsAreThreeQuartersOfTheScreenDividedByBackPresses) {
    viewtest::open_cached_book(1, 0, 600, 8000);
    const struct {
        int back_presses;
        int moved;
    } cases[] = {{0, 600}, {1, 300}, {0, 600}, {2, 150}, {0, 600}, {30, 0}, {0, 600}};
    int y = 0;
    for (const auto &c : cases) {
        for (int i = 0; i < c.back_presses; ++i)
            halve_next_step();
        step_page(kDirDown);
        // Stepping down moves the page up, so y falls.
        y -= c.moved;
        EXPECT_EQ(g_view.page_rect.y, y) << c.back_presses << " Back presses";
        EXPECT_EQ(g_app.step_divisor, 1) << "the divisor is used up by one step";
        EXPECT_DOUBLE_EQ(g_view.step, 0.75);
    }
}

// The next doubling would give 2 to the 31, which does not fit in a signed 32-bit int.
TEST_F(SteppingTest, TheStepDivisorStopsDoublingAtTwoToTheThirty) {
    g_app.step_divisor = 1 << 29;
    halve_next_step();
    EXPECT_EQ(g_app.step_divisor, 1 << 30);
    halve_next_step();
    EXPECT_EQ(g_app.step_divisor, 1 << 30);
}

TEST_F(SteppingTest, TheDivisorIsUsedUpAlsoByAStepThatDoesNothing) {
    viewtest::open_cached_book(1, 0, 1400, 800);
    place(-800, 0); // right edge of a page that fits vertically
    halve_next_step();
    step_page(kDirRight); // the axis can move, the direction cannot: nothing happens
    EXPECT_EQ(g_view.page_rect.x, -800);
    EXPECT_EQ(g_app.step_divisor, 1);
    // A full step of 450 from -800 gives -350. With the divisor still at 2 it would stop at -575.
    step_page(kDirLeft);
    EXPECT_EQ(g_view.page_rect.x, -350);
}

// The right edge of a page 1400 wide is at 600 - 1400 = -800. The second step would reach -900 and
// is cut to -800, and the third stays there.
TEST_F(SteppingTest, RightStepsAreClampedAtTheRightEdge) {
    viewtest::open_cached_book(3, 1, 1400, 800);
    const int xs[] = {-450, -800, -800};
    for (int want : xs) {
        step_page(kDirRight);
        EXPECT_EQ(g_view.page_rect.x, want);
        EXPECT_EQ(g_book.current, 1) << "stepping right at the edge of a wide page never turns";
    }
}

// A page of 300x300 can move on neither axis, so down and right go forward, up and left go back.
// Each row starts on the page the row before ended on; at the first and last page the step has no
// effect.
TEST_F(SteppingTest, OnAFittedPageEveryStepTurnsAPage) {
    viewtest::open_cached_book(3, 1, 300, 300);
    const struct {
        Direction direction;
        int page;
    } steps[] = {{kDirDown, 2}, {kDirDown, 2},  {kDirUp, 1},  {kDirUp, 0},
                 {kDirUp, 0},   {kDirRight, 1}, {kDirLeft, 0}};
    for (const auto &s : steps) {
        step_page(s.direction);
        EXPECT_EQ(g_book.current, s.page) << "direction " << s.direction;
    }
}

// The bottom is at 800 - 2000 = -1200. Because the page can scroll vertically, a down step at its
// edge is not taken as a page turn.
TEST_F(SteppingTest, AtTheBottomOfATallPageDownDoesNothingAndUpStepsUp) {
    viewtest::open_cached_book(3, 1, 600, 2000);
    align(kEdgeBottom);
    step_page(kDirDown);
    EXPECT_EQ(g_book.current, 1);
    EXPECT_EQ(g_view.page_rect.y, -1200);
    step_page(kDirUp);
    EXPECT_EQ(g_book.current, 1);
    EXPECT_EQ(g_view.page_rect.y, -600);
}

struct WalkCase {
    const char *name;
    Direction reading_direction;
    bool forward;
    int x, y; // where the view starts on page 1 of 3 (1400 x 2000)
    int page; // the page afterwards
    int want_x, want_y;
};

// The limits are x = -800 and y = -1200. Left to right, a row starts at x = 0 and ends at -800;
// right to left it is the reverse. Going back from x = -400 would reach 50 and is clamped to 0. A
// turned page begins at its first corner in the reading direction, also when going back, so Prev
// lands at the top and not at the end of the previous page.
TEST_F(SteppingTest, NextAndPrevReadThePageLikeText) {
    const WalkCase cases[] = {
        {"LTR along the row", kDirRight, true, 0, 0, 1, -450, 0},
        {"LTR row end: start of the next row", kDirRight, true, -800, 0, 1, 0, -600},
        {"LTR last corner: next page", kDirRight, true, -800, -1200, 2, 0, 0},
        {"LTR back along the row", kDirRight, false, -400, -600, 1, 0, -600},
        {"LTR back at a row start: end of the row above", kDirRight, false, 0, -600, 1, -800, 0},
        {"LTR back at the first corner: previous page", kDirRight, false, 0, 0, 0, 0, 0},
        {"RTL along the row", kDirLeft, true, -800, 0, 1, -350, 0},
        {"RTL row end: start of the next row", kDirLeft, true, 0, 0, 1, -800, -600},
        {"RTL last corner: next page", kDirLeft, true, 0, -1200, 2, -800, 0},
        {"RTL back at a row start: end of the row above", kDirLeft, false, -800, -600, 1, 0, 0},
        {"RTL back at the first corner: previous page", kDirLeft, false, -800, 0, 0, -800, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        viewtest::reset_view(kFitActual);
        g_view.reading_direction = c.reading_direction;
        g_app.keys_step = true;
        viewtest::open_cached_book(3, 1, 1400, 2000);
        // Placed after opening, because showing the page sets a position of its own.
        place(c.x, c.y);
        if (c.forward)
            forward_action();
        else
            backward_action();
        EXPECT_EQ(g_book.current, c.page);
        EXPECT_EQ(g_view.page_rect.x, c.want_x);
        EXPECT_EQ(g_view.page_rect.y, c.want_y);
    }
}

TEST_F(SteppingTest, WithDirectionKeysNextAndPrevAlwaysTurnAPage) {
    g_app.keys_step = false;
    viewtest::open_cached_book(3, 1, 1400, 2000);
    // The page must still have room to scroll; otherwise the turn below would happen with either
    // kind of keys and prove nothing.
    ASSERT_TRUE(can_step(kDirRight));
    forward_action();
    EXPECT_EQ(g_book.current, 2);
    backward_action();
    EXPECT_EQ(g_book.current, 1);
}

// Both panels lie within the 300x300 page, which is fully visible. There is a second panel to go
// to, yet moving to it would show nothing new, so Next and Prev turn the page in either direction.
TEST_F(SteppingTest, InPanelModeWithEveryPanelOnScreenNextAndPrevTurnPages) {
    const struct {
        Direction reading_direction;
        bool forward;
        int page;
    } cases[] = {{kDirRight, true, 2}, {kDirRight, false, 0}, {kDirLeft, true, 2}, {kDirLeft, false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.reading_direction << (c.forward ? " Next" : " Prev"));
        viewtest::reset_view(kFitActual);
        g_view.reading_direction = c.reading_direction;
        g_app.keys_step = true;
        viewtest::open_cached_book(3, 1, 300, 300);
        g_view.panels = {Rect16{0, 0, 140, 300}, Rect16{160, 0, 140, 300}};
        g_view.current_panel = 0;
        g_view.panel_mode = true;
        // The panels are set by hand here, so the flag for their order has to be brought in line
        // with the reading direction as well.
        panels_sorted_left_to_right = c.reading_direction == 8;
        if (c.forward)
            forward_action();
        else
            backward_action();
        EXPECT_EQ(g_book.current, c.page);
    }
}

// The question needs both an archive and the setting; with either one missing, the step at the
// last page does nothing. The page stays at index 1 in each case, also while the question is open.
TEST_F(SteppingTest, AtTheLastPageOfAnArchiveDownOffersTheNextArchive) {
    const std::string series = lmqtest::make_temp_dir("lmq-series");
    lmqtest::write_file(series + "/vol1.cbz", std::string("PK\x03\x04", 4));
    lmqtest::write_file(series + "/vol2.cbz", std::string("PK\x03\x04", 4));
    const struct {
        bool archive, start_next;
        size_t dialogs;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.archive << c.start_next);
        // Starts each row with a fresh device, so a question from the row before is not still
        // open.
        lmqdesk::reset_device();
        g_app.infile = series + "/vol1.cbz";
        g_app.infile_is_archive = c.archive;
        g_settings.do_start_next_archive = c.start_next;
        // The two pages come from the test's cached book, not from vol1.cbz, whose four bytes hold
        // no pages. The archive files serve the search for the next name.
        viewtest::open_cached_book(2, 1, 300, 300);
        lmqdesk::clear_transcript();
        step_page(kDirDown);
        size_t dialogs = 0;
        for (const auto &line : lmqdesk::transcript())
            if (line.rfind("Dialog ", 0) == 0) {
                ++dialogs;
                EXPECT_NE(line.find("vol2.cbz"), std::string::npos) << line;
            }
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(g_book.current, 1);
    }
}

// The rows build on each other, starting from 8. False has two meanings: the code is already in
// effect, or it is not accepted, as with 5 and 0, which leave the direction at 4.
TEST_F(SteppingTest, SetReadingDirectionReportsOnlyAChange) {
    const struct {
        int code;
        bool changed;
        int after;
    } cases[] = {{8, false, 8}, {4, true, 4},  {4, false, 4},
                 {5, false, 4}, {0, false, 4}, {8, true, 8}};
    for (const auto &c : cases) {
        EXPECT_EQ(set_reading_direction(c.code), c.changed) << c.code;
        EXPECT_EQ(g_view.reading_direction, c.after) << c.code;
    }
}

} // namespace
