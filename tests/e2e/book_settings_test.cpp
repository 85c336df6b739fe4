// Where a book reopens: the last page resets to the first while "do_reset_last_page" is on,
// and a book opened from a picture keeps that picture's page.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/tools.h"

namespace lmqtest {
namespace {

std::string three_page_cbz(const Device &device) {
    std::string page = jpeg_bytes(60, 80, 90);
    std::string path = device.root + "/mnt/ext1/comics/three.cbz";
    write_zip(path, {{"1.jpg", page}, {"2.jpg", page}, {"3.jpg", page}});
    return path;
}

TEST(BookSettings, ABookLeftOnItsLastPageReopensAtTheFirstUnlessTheResetIsOff) {
    struct Case { const char *config; const char *reopened; } cases[] = {
        {"log_dir_idx=1\n", "\"1/3 - "},
        {"log_dir_idx=1\ndo_reset_last_page=1\n", "\"1/3 - "},
        {"log_dir_idx=1\ndo_reset_last_page=0\n", "\"3/3 - "},
    };
    for (const auto &c : cases) {
        Device device;
        device.configure(c.config);
        std::string book = three_page_cbz(device);
        ASSERT_EQ(device.run({"press Next", "press Next"}, book).exit_status, 0);
        ViewerRun again = device.run({"quit"}, book);
        ASSERT_EQ(again.exit_status, 0) << again.err;
        auto bars = lines_with(again.transcript, "DrawPanel pagemap");
        ASSERT_FALSE(bars.empty()) << again.transcript;
        EXPECT_NE(bars.back().find(c.reopened), std::string::npos) << c.config << bars.back();
    }
}

TEST(BookSettings, APictureBookKeepsThePictureItWasOpenedAt) {
    Device device;
    std::string dir = device.picture_book("comics/pictures", 3);
    ASSERT_EQ(device.run({"press Next", "press Next"}, dir + "/page01.jpg").exit_status, 0);
    ViewerRun again = device.run({"quit"}, dir + "/page02.jpg");
    ASSERT_EQ(again.exit_status, 0) << again.err;
    auto bars = lines_with(again.transcript, "DrawPanel pagemap");
    ASSERT_FALSE(bars.empty());
    EXPECT_NE(bars.back().find("\"2/3 - "), std::string::npos) << bars.back();
}

TEST(BookSettings, APictureBookHasTheFileOfItsFolder) {
    Device device;
    const std::string a = device.picture_book("comics/a", 2);
    const std::string b = device.picture_book("comics/b", 2);
    auto settings_file = [&](const std::string &picture) {
        EXPECT_EQ(device.run({"quit"}, picture).exit_status, 0);
        auto files = lines_with(device.log(), "settings file = ");
        return files.empty() ? std::string() : files.back();
    };
    const std::string a1 = settings_file(a + "/page01.jpg");
    ASSERT_FALSE(a1.empty());
    EXPECT_EQ(settings_file(a + "/page02.jpg"), a1) << "one folder, one book";
    EXPECT_NE(settings_file(b + "/page01.jpg"), a1) << "another folder, another book";
}

TEST(BookSettings, ValuesOutsideTheirListsInAPerBookFileAreIgnored) {
    Device device;
    std::string book = three_page_cbz(device);
    ASSERT_EQ(device.run({"quit"}, book).exit_status, 0);
    auto files = lines_with(device.log(), "settings file = ");
    ASSERT_FALSE(files.empty());
    std::string path = files.back().substr(std::string("settings file = ").size());
    // Page 1, layout 42, zoom 100, then brightness 99, contrast -7, gamma 1000, depth 3 and the
    // reading direction 5: none of them is one of the known values.
    std::string bytes;
    for (uint32_t v : {38737u, 1u, 42u, 100u, 0u, 0u, 99u, 1u, 0xFFFFFFF9u, 2u, 1000u, 3u, 3u,
                       4u, 5u})
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
    write_file(path, bytes);
    ViewerRun run = device.run({"quit"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    // The saved page applies; the layout stays fit page (60 x 80 in 600 x 760: 950%).
    EXPECT_FALSE(lines_with(run.transcript, "\"2/3 - 950%\"").empty()) << run.transcript;
    std::string saved = read_file(path);
    ASSERT_EQ(saved.size(), 60u);
    EXPECT_EQ(static_cast<unsigned char>(saved[8]), 0) << "layout";
    EXPECT_EQ(static_cast<unsigned char>(saved[24]), 4) << "brightness index";
    EXPECT_EQ(static_cast<unsigned char>(saved[56]), 8) << "reading direction";
}

} // namespace
} // namespace lmqtest
