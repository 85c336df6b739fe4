// The page list of a folder book: pictures found by content anywhere in the tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log.h"
#include "book/book.h"
#include "tests/support/test_support.h"

namespace {

using lmqtest::write_file;

// Writes PNG data whatever ending the path has, so a .jpg made here is still a PNG inside.
void png(const std::string &path) {
    lmqtest::write_png_grey(path, 4, 4, lmqtest::solid_grey(4, 4, 90));
}

class FolderScan : public ::testing::Test {
  protected:
    // The log folder is set before any scan, so that log_text() can read the messages the scan
    // leaves there.
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        dir = lmqtest::make_temp_dir("scan") + "/";
        logs = lmqtest::make_temp_dir("scanlog");
        set_log_dir(logs);
        book_init();
    }
    std::string log_text() { return lmqtest::read_file(logs + "/lmq.log"); }
    std::string dir, logs;
};

TEST_F(FolderScan, FindsPicturesByContentAtEveryDepth) {
    png(dir + "ch2/p1.jpg");
    png(dir + "ch1/p2.jpg");
    png(dir + "ch1/p10.png");
    png(dir + "ch1/p1.jpg");
    lmqtest::write_jpeg_grey(dir + "page", 4, 4, lmqtest::solid_grey(4, 4, 10)); // no ending
    png(dir + ".hidden.png");
    write_file(dir + "cover.jpg", "this is a text file, not a picture");
    write_file(dir + "short.png", "\x89PNG\r\n"); // fewer than 8 bytes
    write_file(dir + "empty.gif", "");
    ASSERT_EQ(mkfifo((dir + "pipe.jpg").c_str(), 0600), 0); // must not hang the walk
    const std::string outside = lmqtest::make_temp_dir("outside");
    png(outside + "/elsewhere.png");
    ASSERT_EQ(symlink(outside.c_str(), (dir + "linkdir").c_str()), 0); // not followed
    // Unlike the linked folder, a link to a picture file is followed: it becomes a page of its
    // own, next to its target ch2/p1.jpg.
    ASSERT_EQ(symlink((dir + "ch2/p1.jpg").c_str(), (dir + "zlink.jpg").c_str()), 0);

    scan_folder_book(dir, "");
    // Within ch1 the numbers decide, so p2 comes before p10. The text file, the cut signature, the
    // empty file, the FIFO and the linked folder are all left out.
    const std::vector<std::string> expected = {".hidden.png", "ch1/p1.jpg", "ch1/p2.jpg",
                                               "ch1/p10.png", "ch2/p1.jpg", "page",
                                               "zlink.jpg"};
    EXPECT_EQ(g_book.pages, expected);
    EXPECT_EQ(g_book.base_folder, dir);
    EXPECT_EQ(g_book.current, 0);
}

TEST_F(FolderScan, OpenedPictureBecomesCurrentAndUnknownNameGivesFirstPage) {
    png(dir + "a/p1.png");
    png(dir + "p7.jpg");
    png(dir + "p8.jpg");
    // The sorted list is a/p1.png, p7.jpg, p8.jpg, so p7.jpg has index 1. The list has to be
    // sorted before the opened name is looked up.
    scan_folder_book(dir, "p7.jpg");
    EXPECT_EQ(g_book.current, 1);
    EXPECT_EQ(page_name(g_book.current), "p7.jpg");
    scan_folder_book(dir, "P7.JPG"); // exact comparison only
    EXPECT_EQ(g_book.current, 0);
}

TEST_F(FolderScan, EmptyFolderLeavesNoPageAndLogs) {
    // An old list is put in place first, to show that a walk which finds nothing clears it rather
    // than keeping stale pages.
    g_book.pages = {"old.png"};
    g_book.current = 0;
    write_file(dir + "notes.txt", "nothing to see");
    scan_folder_book(dir, "");
    EXPECT_TRUE(g_book.pages.empty());
    EXPECT_EQ(g_book.current, -1);
    EXPECT_EQ(current_page().page, nullptr);
    // The text is matched in full with its line end, so rewording the message in the book breaks
    // this check.
    EXPECT_NE(log_text().find("В данном каталоге нет файлов для отображения\n"), std::string::npos);
}

TEST_F(FolderScan, WalkThatCannotStartLeavesBookAsItWas) {
    g_book.pages = {"old.png"};
    g_book.base_folder = "/kept/";
    g_book.current = 0;
    // An empty path gives the walk no folder to start in. Unlike a folder without pictures, which
    // empties the list, this leaves pages, base folder and current page alone and only logs.
    scan_folder_book("", "");
    EXPECT_EQ(g_book.pages, std::vector<std::string>{"old.png"});
    EXPECT_EQ(g_book.base_folder, "/kept/");
    EXPECT_EQ(g_book.current, 0);
    EXPECT_NE(log_text().find("Не удалось открыть выбранный каталог\n"), std::string::npos);
}

} // namespace
