// Split spreads end to end: a wide page on a portrait screen shows as its two halves in the
// reading direction, Next and Prev walk through them, the status bar names the half, and the
// choice is kept per book.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/tools.h"

namespace lmqtest {
namespace {

constexpr unsigned char kDarkLeft = 30, kLightRight = 230;

// A CBZ of three pages: 300 x 400, then an 800 x 400 spread (dark left half, light right
// half), then 300 x 400.
std::string spread_book(const Device &device) {
    std::string src = make_temp_dir("lmq-spread");
    write_jpeg_grey(src + "/p1.jpg", 300, 400, solid_grey(300, 400, 128));
    std::vector<unsigned char> spread(800 * 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 800; ++x) spread[size_t(y) * 800 + size_t(x)] = x < 400 ? kDarkLeft : kLightRight;
    write_png_grey(src + "/p2.png", 800, 400, spread);
    write_jpeg_grey(src + "/p3.jpg", 300, 400, solid_grey(300, 400, 128));
    std::string dir = device.root + "/mnt/ext1/comics";
    make_dirs(dir);
    std::string path = dir + "/spread.cbz";
    EXPECT_EQ(run_tool({"zip", "-q", path, "p1.jpg", "p2.png", "p3.jpg"}, src), 0);
    return path;
}

bool shows(const ViewerRun &run, const std::string &counter) {
    return !lines_with(run.transcript, "\"" + counter + " - ").empty();
}

TEST(Spreads, TheHalvesComeInTheReadingDirection) {
    struct Case {
        const char *name;
        const char *config;
        bool left_first;
    } cases[] = {
        {"left to right", "split_spreads=1\n", true},
        {"right to left", "split_spreads=1\nreaddir_idx=1\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Device device;
        device.configure(c.config);
        std::string book = spread_book(device);
        std::string dir = make_temp_dir("lmq-shots");
        ViewerRun run = device.run({"press Next", "shot " + dir + "/first.pgm", "press Next",
                                    "shot " + dir + "/second.pgm", "press Next", "press Prev",
                                    "shot " + dir + "/back.pgm", "press Prev", "press Prev"},
                                   book);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        for (const char *counter : {"1/3", "2a/3", "2b/3", "3/3"})
            EXPECT_TRUE(shows(run, counter)) << counter << "\n" << run.transcript;
        EXPECT_FALSE(shows(run, "2/3")) << run.transcript;
        // Each half is a 400 x 400 page of its own, fitted as a whole page would be.
        EXPECT_FALSE(lines_with(run.transcript, " 600 600 400x400x8").empty()) << run.transcript;
        const double first = mean_grey(dir + "/first.pgm");
        const double second = mean_grey(dir + "/second.pgm");
        const double back = mean_grey(dir + "/back.pgm");
        ASSERT_GT(first, 0);
        if (c.left_first) {
            EXPECT_LT(first + 80, second) << first << " " << second;
        } else {
            EXPECT_GT(first, second + 80) << first << " " << second;
        }
        // Going back from the next page arrives at the spread's last half.
        EXPECT_NEAR(back, second, 1.0);
    }
}

TEST(Spreads, OnlyAPortraitScreenSplitsAndTheChoiceIsOffByDefault) {
    struct Case {
        const char *name;
        const char *config;
        const char *screen;
    } cases[] = {
        {"off by default", "", "600x800x8"},
        {"landscape screen", "split_spreads=1\n", "800x600x8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Device device;
        device.configure(c.config);
        device.env["LMQ_SCREEN"] = c.screen;
        ViewerRun run = device.run({"press Next", "press Next"}, spread_book(device));
        ASSERT_EQ(run.exit_status, 0) << run.err;
        EXPECT_TRUE(shows(run, "2/3") && shows(run, "3/3")) << run.transcript;
        EXPECT_FALSE(shows(run, "2a/3")) << run.transcript;
    }
}

TEST(Spreads, TheZoomMenuChoiceIsKeptWithTheBook) {
    Device device;
    std::string book = spread_book(device);
    // On for this book: the spread is split, and the book's file carries tag 5 with 1.
    ViewerRun on = device.run({"press OK", "menu 240", "press Next"}, book);
    ASSERT_EQ(on.exit_status, 0) << on.err;
    EXPECT_TRUE(shows(on, "2a/3")) << on.transcript;
    std::string saved = device.saved_book_settings();
    ASSERT_EQ(saved.size(), 68u);
    EXPECT_EQ(saved.substr(60), std::string("\5\0\0\0\1\0\0\0", 8));

    ViewerRun again = device.run({"press Next"}, book);
    ASSERT_EQ(again.exit_status, 0) << again.err;
    EXPECT_TRUE(shows(again, "2a/3") && shows(again, "2b/3")) << again.transcript;

    // Off again: the book's file is the 60 bytes every reader knows.
    ViewerRun off = device.run({"press OK", "menu 240"}, book);
    ASSERT_EQ(off.exit_status, 0) << off.err;
    EXPECT_TRUE(shows(off, "2/3")) << off.transcript;
    EXPECT_EQ(device.saved_book_settings().size(), 60u);

    // Another book knows nothing of it.
    Device other;
    ViewerRun fresh = other.run({"press Next"}, spread_book(other));
    EXPECT_TRUE(shows(fresh, "2/3")) << fresh.transcript;
}

} // namespace
} // namespace lmqtest
