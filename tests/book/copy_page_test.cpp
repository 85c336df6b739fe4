// Copying the current page into the save folder: never over an earlier copy.
#include <algorithm>
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "book/book.h"
#include "tests/support/test_support.h"

namespace {

// Sorted, because readdir promises no order. A folder that cannot be opened gives an empty list,
// just like an empty folder.
std::vector<std::string> folder_names(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class CopyPage : public ::testing::Test {
  protected:
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        book_init();
        // Names with blanks and shell characters are taken as they are.
        dir = lmqtest::make_temp_dir("copy") + "/it's a $(book);/";
        // Both pages hold PNG data whatever their names say, and their different greys keep one
        // from passing for the other.
        lmqtest::write_png_grey(dir + "01.jpg", 3, 3, lmqtest::solid_grey(3, 3, 7));
        lmqtest::write_png_grey(dir + "cover", 3, 3, lmqtest::solid_grey(3, 3, 9));
        original = lmqtest::read_file(dir + "01.jpg");
        g_book.kind = BookKind::none;
        scan_folder_book(dir, "01.jpg");
        // The copy tests act on the current page, so the setup stops here if the scan did not
        // select it.
        ASSERT_EQ(page_name(g_book.current), "01.jpg");
        save = lmqtest::make_temp_dir("save");
    }
    void TearDown() override { book_destroy(); }
    std::string dir, save, original;
};

TEST_F(CopyPage, EachCopyGetsANewNameAndEarlierFilesStay) {
    // The first two candidate names are taken: 01.jpg by a file, 01-1.jpg by a link whose target
    // does not exist. A check that follows links would think 01-1.jpg free, so the first copy must
    // become 01-2.jpg and the next 01-3.jpg.
    lmqtest::write_file(save + "/01.jpg", "an earlier, different file");
    const std::string elsewhere = lmqtest::make_temp_dir("elsewhere") + "/target";
    ASSERT_EQ(symlink(elsewhere.c_str(), (save + "/01-1.jpg").c_str()), 0);

    const char *expected[] = {"01-2.jpg", "01-3.jpg"};
    for (const char *name : expected) {
        std::string written;
        EXPECT_EQ(copy_page_to_folder(save, &written), PageStatus::ok);
        EXPECT_EQ(written, name);
        EXPECT_EQ(lmqtest::read_file(save + "/" + name), original) << name;
    }
    EXPECT_EQ(lmqtest::read_file(save + "/01.jpg"), "an earlier, different file");
    EXPECT_FALSE(lmqtest::file_exists(elsewhere)); // the link was not written through
    EXPECT_EQ(lmqtest::file_exists(dir + "01.jpg"), true);

    std::string written;
    turn_next(); // "cover": a name without extension is numbered at its end
    // The save folder may be given with or without its closing slash; both calls must see the same
    // folder, or the second would not arrive at "cover-1".
    EXPECT_EQ(copy_page_to_folder(save + "/", &written), PageStatus::ok);
    EXPECT_EQ(written, "cover");
    EXPECT_EQ(copy_page_to_folder(save, &written), PageStatus::ok);
    EXPECT_EQ(written, "cover-1");
}

TEST_F(CopyPage, FailuresGiveNonZeroAndLeaveNothing) {
    // Starts with old text to show that a failed copy clears the name instead of leaving it for
    // the caller to report.
    std::string written = "stale";
    EXPECT_EQ(copy_page_to_folder(save + "/missing-folder", &written), PageStatus::refused);
    EXPECT_EQ(written, "");

    unlink((dir + "01.jpg").c_str()); // the page cannot be read
    EXPECT_NE(copy_page_to_folder(save, &written), PageStatus::ok);
    EXPECT_EQ(written, "");
    // The failed read must leave no empty or partial file under the new name.
    EXPECT_TRUE(folder_names(save).empty());

    // Starting the book afresh resets the current page to -1. The answer is then damaged, not
    // refused, although the save folder exists.
    book_init(); // no current page
    EXPECT_EQ(copy_page_to_folder(save, &written), PageStatus::damaged);
}

} // namespace
