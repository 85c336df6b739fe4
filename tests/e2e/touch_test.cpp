// Touch navigation end to end through the headless front end's tap, drag and touch2 lines on a
// 600 x 800 screen with a 40-pixel status bar (touch unit 15, zone unit 60).
#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"

namespace lmqtest {
namespace {

struct Gesture {
    const char *what;
    std::vector<std::string> script;
    const char *expected; // a transcript line that must follow the gesture ("" for none)
    const char *absent;   // a transcript text that must not appear after it ("" for none)
    friend void PrintTo(const Gesture &g, std::ostream *os) { *os << g.what; }
};

class Touch : public testing::TestWithParam<Gesture> {};

TEST_P(Touch, GestureActs) {
    Device device;
    std::string dir = device.picture_book("comics/touch", 3);
    ViewerRun run = device.run(GetParam().script, dir + "/page02.jpg");
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto t = run.transcript_lines();
    // Look only between the first finger and the exit event (whose cover paints again).
    int start = find_line(t, "event 23 0 0");
    int first_pointer = find_line(t, "event 30 ", start);
    ASSERT_GE(first_pointer, 0) << run.transcript;
    int exit = find_line(t, "event 22 0 0", first_pointer);
    if (exit < 0) exit = static_cast<int>(t.size());
    std::string after;
    for (int i = first_pointer; i < exit; ++i) after += t[i] + "\n";
    if (*GetParam().expected) {
        EXPECT_NE(after.find(GetParam().expected), std::string::npos) << after;
    }
    if (*GetParam().absent) {
        EXPECT_EQ(after.find(GetParam().absent), std::string::npos) << after;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, Touch,
    testing::Values(
        Gesture{"tap in the middle opens the main menu", {"tap 300 400", "menu cancel"},
                "OpenMenu", ""},
        Gesture{"tap in the top-left corner ends the run", {"tap 30 30"}, "CloseApp", ""},
        Gesture{"tap at the right edge goes forward", {"tap 570 400"}, "\"3/3 - ", ""},
        Gesture{"tap in a dead strip does nothing", {"tap 150 400"}, "", "ClearScreen"},
        Gesture{"a 15-pixel move is a tap", {"drag 300 400 315 415", "menu cancel"}, "OpenMenu",
                ""},
        Gesture{"swipe left on a fitted page turns forward", {"drag 400 400 200 430"},
                "\"3/3 - ", ""},
        Gesture{"swipe right turns back", {"drag 200 400 400 430"}, "\"1/3 - ", ""},
        Gesture{"swipe up turns forward", {"drag 300 600 310 300"}, "\"3/3 - ", ""},
        Gesture{"fingers spreading to twice their distance double the scale",
                {"touch2 250 400 350 400 200 400 400 400"}, "\"2/3 - 190%\"", ""},
        Gesture{"a two-finger tap returns to the fit scale",
                {"hold Up", "touch2 250 400 350 400 252 402 348 398"}, "\"2/3 - 95%\"", ""},
        Gesture{"two fingers moved left together rotate to orientation 1",
                {"touch2 300 300 300 500 200 300 200 500"}, "SetOrientation 1", ""},
        Gesture{"a line drawn after the custom layout command zooms it to the width",
                {"press OK", "menu 235", "dialog 1", "drag 100 400 399 400"},
                "\"2/3 - 190%\"", ""}),
    [](const testing::TestParamInfo<Gesture> &info) {
        std::string n;
        bool up = true;
        for (const char *p = info.param.what; *p; ++p) {
            if (*p == ' ' || *p == '-') {
                up = true;
                continue;
            }
            if (!isalnum(static_cast<unsigned char>(*p))) continue;
            n += up ? static_cast<char>(toupper(*p)) : *p;
            up = false;
        }
        return n;
    });

TEST(TouchNavigationOff, EdgeTapsAndSwipesDoNothing) {
    Device device;
    device.configure("log_dir_idx=1\ntouch_nav=0\n");
    std::string dir = device.picture_book("comics/touch", 3);
    ViewerRun run = device.run({"tap 570 400", "drag 400 400 200 430"}, dir + "/page02.jpg");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_TRUE(lines_with(run.transcript, "\"3/3 - ").empty()) << run.transcript;
    EXPECT_FALSE(lines_with(run.transcript, "<-X->").empty()) << "the status marker";
}

// The finger numbers of each firmware line: a finger down and up at the exit corner ends the
// run only where those numbers are fingers. On firmware 6, 40-42 are keys of other sources.
TEST(FirmwareTouchNumbers, OnlyTheLinesFingerEventsAreFingers) {
    struct Case {
        const char *version;
        const char *down;
        const char *up;
        bool closes;
    };
    const Case cases[] = {
        {"U622.5.2.1", "event 41 30 30", "event 40 30 30", true},
        {"U622.5.2.1", "event 48 30 30", "event 47 30 30", false},
        {"U632.6.5.1234", "event 48 30 30", "event 47 30 30", true},
        {"U632.6.5.1234", "event 41 30 30", "event 40 30 30", false},
    };
    for (const Case &c : cases) {
        Device device;
        device.env["LMQ_SOFTWARE_VERSION"] = c.version;
        std::string dir = device.picture_book("comics/touch", 2);
        ViewerRun run = device.run({c.down, c.up}, dir + "/page01.jpg");
        ASSERT_EQ(run.exit_status, 0) << run.err;
        auto t = run.transcript_lines();
        int from = find_line(t, c.down);
        ASSERT_GE(from, 0) << run.transcript;
        EXPECT_EQ(find_line(t, "CloseApp", from) >= 0, c.closes)
            << c.version << " " << c.down << "\n" << run.transcript;
    }
}

// The reader asks for its screen again after a window of its own: the page is drawn again.
TEST(FirmwareRepaint, RepaintDrawsThePageAgain) {
    Device device;
    std::string dir = device.picture_book("comics/touch", 2);
    ViewerRun run = device.run({"event 43 0 0"}, dir + "/page01.jpg");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    auto t = run.transcript_lines();
    int repaint = find_line(t, "event 43 0 0");
    ASSERT_GE(repaint, 0) << run.transcript;
    int exit = find_line(t, "event 22 0 0", repaint);
    ASSERT_GT(exit, repaint) << run.transcript;
    EXPECT_GE(find_line(t, "StretchBitmap", repaint), 0) << run.transcript;
    EXPECT_LT(find_line(t, "StretchBitmap", repaint), exit) << run.transcript;
}

} // namespace
} // namespace lmqtest
