// A book reopens where it was left: page, layout and reading direction from the per-book file,
// the position told to the platform's book state; a run without the book-state library still
// writes the settings and the cover.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/e2e/e2e_fixture.h"

namespace lmqtest {
namespace {

std::string make_archive(const Device &device, int pages) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::string page = jpeg_bytes(60, 80, 128);
    for (int i = 1; i <= pages; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%03d.jpg", i);
        entries.emplace_back(name, page);
    }
    std::string path = device.root + "/mnt/ext1/comics/long.cbz";
    write_zip(path, entries);
    return path;
}

TEST(Resume, LeavingPage37Of120ReopensThereWithTheSameLayoutAndDirection) {
    Device device;
    std::string cbz = make_archive(device, 120);
    // Go to page 37 through the contents list, fit width, read right-to-left; then leave.
    ViewerRun first = device.run({"press Menu", "contents 36", "press OK", "menu 203",
                                  "hold Left", "quit"},
                                 cbz);
    ASSERT_EQ(first.exit_status, 0) << first.err << first.transcript;
    EXPECT_FALSE(lines_with(device.log(), "book state: C=37 N=120").empty()) << device.log();

    ViewerRun second = device.run({"quit"}, cbz);
    ASSERT_EQ(second.exit_status, 0) << second.err;
    // 60 x 80 pages fitted to the width of 600 pixels: ten times.
    EXPECT_FALSE(lines_with(second.transcript, "\"37/120 - 1000%\"").empty()) << second.transcript;
    auto files = lines_with(device.log(), "settings file = ");
    ASSERT_FALSE(files.empty());
    std::string settings = read_file(files.back().substr(std::string("settings file = ").size()));
    ASSERT_EQ(settings.size(), 60u);
    EXPECT_EQ(static_cast<unsigned char>(settings[52]), 4); // reading direction right-to-left
}

TEST(Resume, WithoutTheBookStateLibraryTheSettingsAndCoverAreStillWritten) {
    Device device;
    std::string cbz = make_archive(device, 5);
    // A copy of the viewer beside the platform library alone.
    std::string dir = make_temp_dir("lmq-nobs");
    make_dirs(dir + "/lib");
    write_file(dir + "/lumaquire", read_file(LMQ_VIEWER_PATH));
    chmod((dir + "/lumaquire").c_str(), 0755);
    write_file(dir + "/lib/libinkview.so", read_file(std::string(LMQ_BINARY_DIR) + "/lib/libinkview.so"));
    ViewerRun run = run_viewer({"press Next", "quit"}, device.env, cbz, true, dir + "/lumaquire");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_TRUE(lines_with(device.log(), "book state:").empty());
    EXPECT_FALSE(lines_with(device.log(), "successfully save to settings file").empty());
    EXPECT_TRUE(file_exists(device.device_file("/mnt/ext1/system/logo/bookcover")));
}

} // namespace
} // namespace lmqtest
