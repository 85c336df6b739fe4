// Reading a folder book end to end: opening a picture inside a tree, paging with every key, the
// end of the book, the status bar and page map, and a book without pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/e2e_fixture.h"

namespace lmqtest {
namespace {

// The status-bar counters ("N/M") of the DrawPanel lines, in order.
std::vector<std::string> counters(const ViewerRun &run) {
    std::vector<std::string> out;
    for (const std::string &line : lines_with(run.transcript, "DrawPanel ")) {
        auto q = line.find('"');
        if (q == std::string::npos) continue;
        auto dash = line.find(' ', q);
        out.push_back(line.substr(q + 1, dash - q - 1));
    }
    return out;
}

class Reading : public testing::Test {
protected:
    Device device;
    std::string dir;
    void SetUp() override {
        dir = device.root + "/mnt/ext1/tree";
        // A cover at the top and pages in chapter folders, found by content in natural order.
        for (const char *name : {"a.jpg", "ch1/p1.jpg", "ch1/p2.jpg", "ch2/p1.jpg", "ch10/p1.jpg"})
            write_jpeg_grey(dir + "/" + name, 600, 800, solid_grey(600, 800, 120));
        write_file(dir + "/ch2/notes.jpg", "not a picture");
    }
};

TEST_F(Reading, OpensThePictureWithinItsWholeTree) {
    ViewerRun run = device.run({"press Next", "press Next", "press Next"}, dir + "/a.jpg");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    // Fit page in portrait: min(600 / 600, 760 / 800); the title is the page's name in the tree.
    for (const char *bar : {"\"1/5 - 95%\" \"a.jpg\"", "\"2/5 - 95%\" \"ch1/p1.jpg\"",
                            "\"4/5 - 95%\" \"ch2/p1.jpg\""})
        EXPECT_FALSE(lines_with(run.transcript, bar).empty()) << bar << "\n" << run.transcript;
    EXPECT_FALSE(lines_with(device.log(), "Index: 3, size: 5, file: " + dir + "/ch2/p1.jpg").empty())
        << device.log();
}

TEST_F(Reading, OpeningAPictureInASubFolderOpensThatFolder) {
    ViewerRun run = device.run({"quit"}, dir + "/ch1/p2.jpg");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_FALSE(lines_with(run.transcript, "\"2/2 - 95%\" \"p2.jpg\"").empty()) << run.transcript;
}

TEST_F(Reading, KeysTurnPagesAndStopAtBothEnds) {
    ViewerRun run = device.run({"press Next", "press Plus", "press Down", "press Next",
                                "press Next", "press Prev", "press Up", "press Minus",
                                "press Prev", "press Prev", "press Left", "press Right"},
                               dir + "/a.jpg");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    auto c = counters(run);
    // Each shown page draws the bar twice (while and after its neighbours load); keep changes.
    std::vector<std::string> shown;
    for (const auto &v : c)
        if (shown.empty() || shown.back() != v) shown.push_back(v);
    // Start-up paints the empty view first. Down on a fitted page turns forward, Up
    // backward; Left and Right only step along rows.
    std::vector<std::string> expected = {"0/0", "1/5", "2/5", "3/5", "4/5", "5/5",
                                         "4/5", "3/5", "2/5", "1/5"};
    EXPECT_EQ(shown, expected) << run.transcript;
}

TEST_F(Reading, StatusBarCarriesThePageMapOnceNeighboursAreLoaded) {
    ViewerRun run = device.run({"press Next", "quit"}, dir + "/a.jpg");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    auto panels = lines_with(run.transcript, "DrawPanel ");
    // The bar of a newly shown page: first without the map while the neighbours load, then
    // with it.
    auto first = std::find_if(panels.begin(), panels.end(), [](const std::string &l) {
        return l.find("\"2/5 - 95%\"") != std::string::npos;
    });
    ASSERT_TRUE(first != panels.end() && first + 1 != panels.end()) << run.transcript;
    EXPECT_EQ(first->rfind("DrawPanel none \"2/5 - 95%\" \"ch1/p1.jpg\"", 0), 0u) << *first;
    EXPECT_EQ((first + 1)->rfind("DrawPanel pagemap 16x18 \"2/5 - 95%\"", 0), 0u) << *(first + 1);
    EXPECT_FALSE(lines_with(run.transcript, "PartialUpdate 0 760 600 40").empty());
}

TEST_F(Reading, AFolderWithoutPicturesEndsWithNothingFound) {
    std::string empty = device.root + "/mnt/ext1/empty";
    write_file(empty + "/readme.jpg", "just text");
    ViewerRun run = device.run({"press Next", "press Next"}, empty + "/readme.jpg");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    auto t = run.transcript_lines();
    int message = find_line(t, "Message 1 \"lumaquire\"");
    ASSERT_GE(message, 0) << run.transcript;
    EXPECT_GE(find_line(t, "CloseApp", message), 0);
    EXPECT_FALSE(lines_with(device.log(), "В данном каталоге нет файлов для отображения").empty());
}

} // namespace
} // namespace lmqtest
