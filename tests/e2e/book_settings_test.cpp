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

} // namespace
} // namespace lmqtest
