// Smooth scaling and dithering end to end: on by default (the page is drawn from a picture
// the size it has on the screen, in the panel's 16 levels), set in the system editor and kept
// for the next run, and with both off the screen holds exactly what the platform's stretch of
// the page gives, as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "desktop/desktop_control.h"
#include "image/image_loader.h"
#include "platform/inkview.h"
#include "tests/e2e/e2e_fixture.h"

namespace lmqtest {
namespace {

struct Pgm {
    int w = 0, h = 0;
    std::string px;
};

Pgm read_pgm(const std::string &path) {
    const std::string data = read_file(path);
    Pgm p;
    std::istringstream in(data);
    std::string magic;
    int maxv = 0;
    in >> magic >> p.w >> p.h >> maxv;
    const size_t start = static_cast<size_t>(in.tellg()) + 1;
    if (magic == "P5" && maxv == 255 && data.size() >= start + size_t(p.w) * size_t(p.h))
        p.px = data.substr(start, size_t(p.w) * size_t(p.h));
    return p;
}

struct Stretch {
    int x = 0, y = 0, w = 0, h = 0;
    std::string source; // WxHxDEPTH of the bitmap drawn
};

// The nth StretchBitmap of the run (the first paints the page; the exit paints a cover).
Stretch stretch_of(const ViewerRun &run, int nth = 0) {
    Stretch s;
    for (const std::string &line : run.transcript_lines())
        if (line.rfind("StretchBitmap ", 0) == 0 && nth-- == 0) {
            std::istringstream in(line.substr(14));
            in >> s.x >> s.y >> s.w >> s.h >> s.source;
            break;
        }
    return s;
}

class PictureQuality : public testing::Test {
  protected:
    Device device;
    std::string page;
    void SetUp() override {
        // 1200 x 1600: fit to the 600 x 760 screen area below full size. A gradient, and
        // one-pixel stripes that a sampling stretch turns to moire.
        std::vector<unsigned char> px(1200 * 1600);
        for (int y = 0; y < 1600; ++y)
            for (int x = 0; x < 1200; ++x)
                px[size_t(y) * 1200 + x] = y < 800 ? static_cast<unsigned char>(x * 255 / 1199)
                                                   : ((x + y) & 1 ? 255 : 0);
        page = device.root + "/mnt/ext1/q/page.png";
        make_dirs(device.root + "/mnt/ext1/q");
        write_png_grey(page, 1200, 1600, px);
    }
    std::string config_file() const {
        return read_file(device.root + "/mnt/ext1/system/config/lumaquire.cfg");
    }
};

TEST_F(PictureQuality, BothOffGiveExactlyTheStretchedPage) {
    device.configure("log_dir_idx=1\nsmooth_scaling=0\ndithering=0\n");
    const std::string shot = device.root + "/off.pgm";
    ViewerRun run = device.run({"shot " + shot}, page);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const Stretch s = stretch_of(run);
    ASSERT_EQ(s.source, "1200x1600x8") << run.transcript;

    // The same stretch of the same decoded page on the same emulated screen, in this process.
    setenv("LMQ_ROOT", device.root.c_str(), 1);
    setenv("LMQ_SCREEN", "600x800x8", 1);
    lmqdesk::reset_device();
    AdjustmentTable none;
    DecodeResult decoded = load_picture_file(none, page);
    ASSERT_EQ(decoded.status, DecodeStatus::ok);
    ClearScreen();
    StretchBitmap(s.x, s.y, s.w, s.h, decoded.bitmap.get(), 0);
    const lmqdesk::ScreenPixels want = lmqdesk::screen_pixels(false);
    unsetenv("LMQ_SCREEN");
    const Pgm got = read_pgm(shot);
    ASSERT_EQ(got.w, 600);
    for (int y = 0; y < 760; ++y) // above the status bar
        for (int x = 0; x < 600; ++x)
            ASSERT_EQ(static_cast<unsigned char>(got.px[size_t(y) * 600 + x]),
                      want.bytes[size_t(y) * 600 + x])
                << x << "," << y;
}

TEST_F(PictureQuality, ByDefaultThePageIsDrawnFromItsScreenPictureInSixteenLevels) {
    const std::string on = device.root + "/on.pgm";
    ViewerRun run = device.run({"shot " + on}, page);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const Stretch s = stretch_of(run);
    EXPECT_LT(s.w, 1200);
    EXPECT_EQ(s.source, std::to_string(s.w) + "x" + std::to_string(s.h) + "x8") << run.transcript;
    const Pgm got = read_pgm(on);
    ASSERT_EQ(got.w, 600);
    int off_level = 0, lo = 255, hi = 0;
    for (int y = s.y; y < s.y + s.h; ++y)
        for (int x = s.x; x < s.x + s.w; ++x) {
            const int v = static_cast<unsigned char>(got.px[size_t(y) * 600 + x]);
            off_level += v % 17 != 0;
            if (y > s.y + s.h * 3 / 4) lo = std::min(lo, v), hi = std::max(hi, v);
        }
    EXPECT_EQ(off_level, 0);
    // The one-pixel stripes become an even grey in two neighbouring levels, not black and white.
    EXPECT_LE(hi - lo, 17);
}

// On a 16-level panel the gradient shows in bands of one level each, 30 pixels wide here,
// unless it is dithered: then the eye's average over the fine pattern (8 x 8 means) changes
// every few pixels.
TEST_F(PictureQuality, OnASixteenLevelScreenTheDitheredGradientHasNoWideBands) {
    device.env["LMQ_SCREEN"] = "600x800x4";
    struct Case {
        const char *config;
        bool banded;
    };
    for (const Case c : {Case{"log_dir_idx=1\n", false}, Case{"log_dir_idx=1\ndithering=0\n", true}}) {
        SCOPED_TRACE(c.config);
        device.configure(c.config);
        const std::string shot = device.root + "/g.pgm";
        ViewerRun run = device.run({"shot " + shot}, page);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        const Stretch s = stretch_of(run);
        const Pgm got = read_pgm(shot);
        ASSERT_EQ(got.w, 600);
        int widest = 0, width = 0, previous = -1;
        const int y0 = s.y + 100; // inside the gradient (the page's upper half)
        for (int x = s.x + 4; x + 8 <= s.x + s.w - 4; ++x) {
            int sum = 0;
            for (int dy = 0; dy < 8; ++dy)
                for (int dx = 0; dx < 8; ++dx)
                    sum += static_cast<unsigned char>(got.px[size_t(y0 + dy) * 600 + size_t(x + dx)]);
            width = sum == previous ? width + 1 : 1;
            widest = std::max(widest, width);
            previous = sum;
        }
        if (c.banded)
            EXPECT_GT(widest, 16);
        else
            EXPECT_LE(widest, 8);
    }
}

TEST_F(PictureQuality, TheEditorSetsThemAndTheNextRunKeepsThem) {
    ViewerRun run = device.run({"press OK", "menu 700", "config smooth_scaling 0", "config close"}, page);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_NE(config_file().find("smooth_scaling=0\n"), std::string::npos) << config_file();
    // The first paint is from the picture; the one after the editor closed stretches the page.
    EXPECT_NE(stretch_of(run, 0).source, "1200x1600x8") << run.transcript;
    EXPECT_EQ(stretch_of(run, 1).source, "1200x1600x8") << run.transcript;
    ViewerRun next = device.run({}, page);
    EXPECT_EQ(stretch_of(next).source, "1200x1600x8") << next.transcript;
}

} // namespace
} // namespace lmqtest
