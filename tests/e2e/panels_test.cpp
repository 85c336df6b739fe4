// Comic panels end to end on a device without direction keys: with automatic detection and
// scaling, Next walks the panels in reading order with the frame drawn, then turns the page.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"

namespace lmqtest {
namespace {

// A white 600 x 800 page with four grey panels in a 2 x 2 grid and gutters reaching the edges.
void grid_page(const std::string &path) {
    std::vector<unsigned char> px(600 * 800, 255);
    const int boxes[4][4] = {{20, 20, 290, 390}, {310, 20, 580, 390},
                             {20, 410, 290, 780}, {310, 410, 580, 780}};
    for (const auto &b : boxes)
        for (int y = b[1]; y < b[3]; ++y)
            for (int x = b[0]; x < b[2]; ++x) px[static_cast<size_t>(y) * 600 + x] = 100;
    write_png_grey(path, 600, 800, px);
}

TEST(Panels, NextWalksThePanelsWithTheFrameThenTurnsThePage) {
    Device device;
    device.env["LMQ_SOFTWARE_VERSION"] = "U622.5.2.1"; // no direction keys
    std::string dir = device.root + "/mnt/ext1/comic";
    grid_page(dir + "/p1.png");
    grid_page(dir + "/p2.png");
    ViewerRun run = device.run({"press OK", "menu 601", "press OK", "menu 600", "press Next",
                                "press Next", "press Next", "press Next"},
                               dir + "/p1.png");
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto t = run.transcript_lines();
    // Each Next: an event, then a repaint with the frame of the current panel (four lines).
    std::vector<std::string> frames;
    int from = find_line(t, "event 26 25 0");
    ASSERT_GE(from, 0) << run.transcript;
    for (int i = find_line(t, "event 26 25 0"); i >= 0; i = find_line(t, "event 26 25 0", i + 1)) {
        int next = find_line(t, "event 26 25 0", i + 1);
        int stop = next < 0 ? static_cast<int>(t.size()) : next;
        std::string first_line, counter;
        int lines = 0;
        for (int j = i; j < stop; ++j) {
            if (t[j].rfind("DrawLine ", 0) == 0) {
                if (first_line.empty()) first_line = t[j];
                ++lines;
            }
            if (t[j].rfind("DrawPanel ", 0) == 0) counter = t[j].substr(t[j].find('"') + 1, 3);
        }
        EXPECT_EQ(lines % 4, 0) << t[i];
        frames.push_back(counter + " " + first_line);
    }
    ASSERT_EQ(frames.size(), 4u);
    // Three steps inside page 1 (top right, bottom left, bottom right), each framed at another
    // place; the fourth turns to page 2, framed at its first panel.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(frames[k].substr(0, 3), "1/2") << frames[k];
    EXPECT_EQ(frames[3].substr(0, 3), "2/2") << frames[3];
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);
    for (const auto &f : frames) EXPECT_NE(f.find("DrawLine"), std::string::npos) << f;
}

} // namespace
} // namespace lmqtest
