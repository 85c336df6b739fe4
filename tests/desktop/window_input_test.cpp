// The window front end's pure input mappings: long presses from key down and up times, the
// mouse as one or two fingers, and the placing of the screen in the window.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "desktop/inkview/window/key_hold.h"
#include "desktop/inkview/window/mouse_fingers.h"
#include "desktop/inkview/window/view_fit.h"
#include "platform/inkview.h"

namespace lmqdesk {

// These printers sit outside the unnamed namespace, beside the types they print, because
// GoogleTest finds PrintTo by argument-dependent lookup. Without them a failed comparison would
// show raw bytes.
void PrintTo(const ViewRect &v, std::ostream *os) {
    *os << v.x << "," << v.y << " " << v.w << "x" << v.h << " scale " << v.scale;
}
void PrintTo(const KeyEvent &e, std::ostream *os) { *os << e.type << " " << e.par1 << " " << e.par2; }
void PrintTo(const FingerStep &s, std::ostream *os) {
    *os << s.type << " " << s.x << "," << s.y << " " << s.bx << "," << s.by;
}

namespace {

std::vector<KeyEvent> concat(std::vector<KeyEvent> a, const std::vector<KeyEvent> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(KeyHold, ShortAndLongPressesByHowLongTheKeyWasDown) {
    struct Case {
        long long up_at;   // ms after the key went down
        long long tick_at; // a tick of the loop while the key was down, -1 none
        std::vector<KeyEvent> want;
    } cases[] = {
        {100, -1, {{EVT_KEYPRESS, KEY_OK, 0}, {EVT_KEYRELEASE, KEY_OK, 0}}},
        {499, 499, {{EVT_KEYPRESS, KEY_OK, 0}, {EVT_KEYRELEASE, KEY_OK, 0}}},
        // Exactly the long-press time: a long press, also when no tick came in between.
        {500, -1, {{EVT_KEYPRESS, KEY_OK, 0}, {EVT_KEYREPEAT, KEY_OK, 1}, {EVT_KEYRELEASE, KEY_OK, 1}}},
        {700, 600, {{EVT_KEYPRESS, KEY_OK, 0}, {EVT_KEYREPEAT, KEY_OK, 1}, {EVT_KEYRELEASE, KEY_OK, 1}}},
        // Held on: more repeats with growing counts, the release gives the count.
        {1600, 1200,
         {{EVT_KEYPRESS, KEY_OK, 0}, {EVT_KEYREPEAT, KEY_OK, 1}, {EVT_KEYREPEAT, KEY_OK, 2},
          {EVT_KEYREPEAT, KEY_OK, 3}, {EVT_KEYRELEASE, KEY_OK, 3}}},
    };
    for (const Case &c : cases) {
        KeyHold h;
        // Starting away from zero makes sure that times are measured from the key going down and
        // not from the start of the clock.
        const long long t0 = 10000;
        std::vector<KeyEvent> got = key_down(h, KEY_OK, t0);
        if (c.tick_at >= 0) got = concat(got, key_tick(h, t0 + c.tick_at));
        // key_up first delivers the repeats that fell due and were not yet sent. In the case of
        // 500 ms without a tick, the long press comes from this call alone, ahead of the release.
        got = concat(got, key_up(h, KEY_OK, t0 + c.up_at));
        EXPECT_EQ(got, c.want) << "up after " << c.up_at << " ms";
        EXPECT_EQ(next_repeat_ms(h), -1) << "nothing held after the release";
    }
}

// The key goes down at 0, so the due times can be read directly as time held. Asking for the next
// repeat does not use it up; only a tick at or after that time does, and the following one is then
// due kRepeatMs later.
TEST(KeyHold, RepeatsFallDueOneAtATimeAndNotTwice) {
    KeyHold h;
    key_down(h, KEY_DOWN, 0);
    EXPECT_EQ(next_repeat_ms(h), kLongPressMs);
    EXPECT_TRUE(key_tick(h, kLongPressMs - 1).empty());
    EXPECT_EQ(key_tick(h, kLongPressMs), (std::vector<KeyEvent>{{EVT_KEYREPEAT, KEY_DOWN, 1}}));
    EXPECT_TRUE(key_tick(h, kLongPressMs + 1).empty());
    EXPECT_EQ(next_repeat_ms(h), kLongPressMs + kRepeatMs);
    EXPECT_EQ(key_tick(h, kLongPressMs + kRepeatMs), (std::vector<KeyEvent>{{EVT_KEYREPEAT, KEY_DOWN, 2}}));
}

TEST(KeyHold, AnotherKeyReleasesTheHeldOneAndStrayEventsAreIgnored) {
    KeyHold h;
    key_down(h, KEY_UP, 0);
    EXPECT_TRUE(key_down(h, KEY_UP, 50).empty()) << "the same key again (auto-repeat)";
    // After 600 ms KEY_UP is past the long-press time, so its repeat is sent before its release
    // with count 1, and only then does the new key go down.
    EXPECT_EQ(key_down(h, KEY_LEFT, 600),
              (std::vector<KeyEvent>{{EVT_KEYREPEAT, KEY_UP, 1}, {EVT_KEYRELEASE, KEY_UP, 1},
                                     {EVT_KEYPRESS, KEY_LEFT, 0}}));
    // A late release of the old key must not end the hold on KEY_LEFT, whose own release at 800,
    // after 200 ms, still reports a short press.
    EXPECT_TRUE(key_up(h, KEY_UP, 700).empty()) << "the key released already";
    EXPECT_EQ(key_up(h, KEY_LEFT, 800), (std::vector<KeyEvent>{{EVT_KEYRELEASE, KEY_LEFT, 0}}));
    EXPECT_TRUE(key_up(h, KEY_LEFT, 900).empty());
}

constexpr int W = 600, H = 800; // spread 800 / 16 = 50

TEST(MouseFingers, LeftButtonIsOneFinger) {
    MouseFingers m;
    // Only mouse_down is given the screen size; the moves and the release clamp to it through what
    // m has kept.
    std::vector<FingerStep> got = mouse_down(m, MouseButton::left, false, 10, 20, W, H);
    for (auto s : mouse_move(m, 10, 20)) got.push_back(s); // no movement: nothing
    for (auto s : mouse_move(m, 40, 25)) got.push_back(s);
    for (auto s : mouse_down(m, MouseButton::right, false, 1, 1, W, H)) got.push_back(s); // ignored
    for (auto s : mouse_up(m, MouseButton::right, 1, 1)) got.push_back(s);                // ignored
    for (auto s : mouse_move(m, 900, -5)) got.push_back(s); // clamped to the screen
    // The last move already reached this clamped point, so the release adds no further move before
    // EVT_POINTERUP.
    for (auto s : mouse_up(m, MouseButton::left, 900, -5)) got.push_back(s);
    EXPECT_EQ(got, (std::vector<FingerStep>{{EVT_POINTERDOWN, 10, 20},
                                            {EVT_POINTERMOVE, 40, 25},
                                            {EVT_POINTERMOVE, W - 1, 0},
                                            {EVT_POINTERUP, W - 1, 0}}));
    EXPECT_EQ(m.mode, MouseFingers::Mode::idle);
}

TEST(MouseFingers, RightDragPinchesAroundItsStartAndRightClickIsATwoFingerTap) {
    // The coordinates below are worked out for a spread of 50, so the test stops here if that
    // changes.
    ASSERT_EQ(finger_spread(W, H), 50);
    {
        MouseFingers m;
        // Nothing is sent yet, because the press may still turn out to be a click or a drag.
        EXPECT_TRUE(mouse_down(m, MouseButton::right, false, 300, 400, W, H).empty());
        // Half the spread is 25 pixels: 24 away is still a click, 25 starts the pinch.
        EXPECT_TRUE(mouse_move(m, 324, 400).empty()) << "not yet half a spread away";
        // The fingers land mirrored around the start, 50 apart; the landing record twice.
        EXPECT_EQ(mouse_move(m, 325, 400),
                  (std::vector<FingerStep>{{EVT_POINTERDOWN, 325, 400},
                                           {EVT_MTSYNC, 325, 400, 275, 400},
                                           {EVT_MTSYNC, 325, 400, 275, 400}}));
        // The second finger is the start doubled minus the first: 600 - 350 = 250 and 800 - 410 =
        // 390.
        EXPECT_EQ(mouse_move(m, 350, 410), (std::vector<FingerStep>{{EVT_MTSYNC, 350, 410, 250, 390}}));
        // Mirrored points stay on the screen.
        EXPECT_EQ(mouse_move(m, 10, 790), (std::vector<FingerStep>{{EVT_MTSYNC, 10, 790, 590, 10}}));
        // The release is at a new place, so the fingers move there before they lift. Mirroring x =
        // 0 gives 600, which is held at 599.
        EXPECT_EQ(mouse_up(m, MouseButton::right, 0, 799),
                  (std::vector<FingerStep>{{EVT_MTSYNC, 0, 799, 599, 1}, {EVT_POINTERUP, 0, 799}}));
    }
    {
        MouseFingers m;
        mouse_down(m, MouseButton::right, false, 300, 400, W, H);
        // Only 10 pixels across and 5 down, so this remains a click. Its two fingers land 25 to
        // either side of the start at 300,400, not around the point of release.
        mouse_move(m, 310, 405);
        EXPECT_EQ(mouse_up(m, MouseButton::right, 310, 405),
                  (std::vector<FingerStep>{{EVT_POINTERDOWN, 275, 400},
                                           {EVT_MTSYNC, 275, 400, 325, 400},
                                           {EVT_MTSYNC, 275, 400, 325, 400},
                                           {EVT_POINTERUP, 275, 400}}));
    }
}

TEST(MouseFingers, CtrlLeftDragMovesTwoFingersTogether) {
    MouseFingers m;
    // The gesture is certain at once, so both fingers land on the press, the second one spread to
    // the right. That distance of 50 is kept through the drag.
    EXPECT_EQ(mouse_down(m, MouseButton::left, true, 300, 400, W, H),
              (std::vector<FingerStep>{{EVT_POINTERDOWN, 300, 400},
                                       {EVT_MTSYNC, 300, 400, 350, 400},
                                       {EVT_MTSYNC, 300, 400, 350, 400}}));
    EXPECT_EQ(mouse_move(m, 200, 390), (std::vector<FingerStep>{{EVT_MTSYNC, 200, 390, 250, 390}}));
    EXPECT_EQ(mouse_up(m, MouseButton::left, 100, 380),
              (std::vector<FingerStep>{{EVT_MTSYNC, 100, 380, 150, 380}, {EVT_POINTERUP, 100, 380}}));
}

TEST(ViewFit, WholePixelScalesWhenTheyFitSmoothShrinkingOtherwise) {
    // A scale of 0 marks a smooth fit. For 722x976 the full width allows 722 * 1024 / 758 = 975
    // rows, rounded down. In the 1000x500 window the height limits the width to 370, leaving (1000
    // - 370) / 2 = 315 on each side.
    struct Case {
        int sw, sh, ow, oh;
        ViewRect want;
    } cases[] = {
        {300, 400, 300, 400, {0, 0, 300, 400, 1}},
        {300, 400, 650, 1000, {25, 100, 600, 800, 2}},   // 2 fits both ways, centred
        {300, 400, 899, 1300, {149, 250, 600, 800, 2}},  // 3 does not fit the width
        {758, 1024, 722, 976, {0, 0, 722, 975, 0}},      // too small: shrunk, shape kept
        {758, 1024, 1000, 500, {315, 0, 370, 500, 0}},   // wide window: bars at the sides
    };
    for (const Case &c : cases)
        EXPECT_EQ(fit_view(c.sw, c.sh, c.ow, c.oh), c.want) << c.sw << "x" << c.sh << " in " << c.ow << "x" << c.oh;
    // 1280 would hold four widths but 900 only two heights, and the smaller count wins. In the
    // next line not even one copy fits, yet the scale does not drop to 0.
    EXPECT_EQ(window_scale_for(300, 400, 1280, 900), 2);
    EXPECT_EQ(window_scale_for(758, 1024, 700, 900), 1) << "at least 1";
}

TEST(ViewFit, WindowPixelsMapBackToScreenPixels) {
    const ViewRect v = fit_view(300, 400, 650, 1000); // x 25, y 100, scale 2
    struct Case {
        int px, py;
        bool inside;
        int x, y;
    } cases[] = {
        {25, 100, true, 0, 0},     {26, 101, true, 0, 0},    {27, 103, true, 1, 1},
        {624, 899, true, 299, 399}, {625, 900, false, 299, 399}, {0, 0, false, 0, 0},
    };
    for (const Case &c : cases) {
        // Starting from -1 shows that both results are written for points outside as well.
        int x = -1, y = -1;
        EXPECT_EQ(view_to_screen(v, 300, 400, c.px, c.py, &x, &y), c.inside) << c.px << "," << c.py;
        EXPECT_EQ(x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(y, c.y) << c.px << "," << c.py;
    }
    // With scale 0 the mapping goes by the ratio of the sizes: 361 * 758 / 722 = 379 across, and
    // 487 * 1024 / 975 = 511 down, rounded down.
    const ViewRect shrunk = fit_view(758, 1024, 722, 976);
    int x = 0, y = 0;
    EXPECT_TRUE(view_to_screen(shrunk, 758, 1024, 361, 487, &x, &y));
    EXPECT_EQ(x, 361 * 758 / 722);
    EXPECT_EQ(y, 487 * 1024 / 975);
}

} // namespace
} // namespace lmqdesk
