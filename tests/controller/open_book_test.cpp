// Opening a file named on the command line or picked in the chooser.
#include <gtest/gtest.h>

#include "settings/current_settings.h"
#include "book/book.h"
#include "controller/app_state.h"
#include "controller/open_book.h"
#include "controller/show_page.h"
#include "view/page_view.h"
#include "desktop/desktop_control.h"
#include "tests/support/test_support.h"

namespace {

// rfind with position 0 can match at the start of the line and nowhere else, which makes it a
// starts-with test.
bool transcript_has_prefix(const std::string &prefix) {
    for (const std::string &line : lmqdesk::transcript())
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

// The book is global state, so each test starts it with book_init and ends it with book_destroy.
// The pictures lie at two depths below a/b, and p7 and p10 tell natural order from string order.
class OpenBook : public ::testing::Test {
  protected:
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        lmqdesk::reset_device();
        book_init();
        dir = lmqtest::make_temp_dir("open");
        for (const char *name : {"a/b/p7.jpg", "a/b/p10.jpg", "a/b/c/p1.jpg"})
            lmqtest::write_jpeg_grey(dir + "/" + name, 4, 4, lmqtest::solid_grey(4, 4, 40));
        lmqtest::write_file(dir + "/a/b/readme.txt", "text");
    }
    void TearDown() override { book_destroy(); }
    std::string dir;
};

// The folder of the picture becomes the root of the book, and page names are relative to it.
// c/p1.jpg comes first, then p7 before p10, so the opened picture has index 1 and not 0.
TEST_F(OpenBook, PictureOpensItsWholeTreeAtThatPicture) {
    g_app.infile = dir + "/a/b/p7.jpg";
    EXPECT_TRUE(open_book_file());
    EXPECT_FALSE(g_app.infile_is_archive);
    EXPECT_EQ(g_book.pages, (std::vector<std::string>{"c/p1.jpg", "p7.jpg", "p10.jpg"}));
    EXPECT_EQ(g_book.current, 1);
    EXPECT_TRUE(transcript_has_prefix("ShowHourglass"));
    EXPECT_TRUE(transcript_has_prefix("AddLastOpen \"" + dir + "/a/b/p7.jpg\""));
    EXPECT_FALSE(lmqdesk::close_app_called());
}

// The empty transcript shows that the refusal comes before the hourglass and before the file is
// noted as last opened.
TEST_F(OpenBook, NeitherArchiveNorPictureIsRefusedAndChangesNothing) {
    g_app.infile = dir + "/a/b/readme.txt";
    EXPECT_FALSE(open_book_file());
    EXPECT_TRUE(g_book.pages.empty());
    EXPECT_TRUE(lmqdesk::transcript().empty());
}

// The name passes as a picture, so the call still returns true. The failure shows later: without a
// folder no page is found, current stays -1, and a message and the closing of the application
// follow.
TEST_F(OpenBook, PathWithoutSlashFindsNothing) {
    g_app.infile = "p7.jpg";
    EXPECT_TRUE(open_book_file());
    EXPECT_EQ(g_book.current, -1);
    EXPECT_TRUE(transcript_has_prefix("Message 1 "));
    EXPECT_TRUE(lmqdesk::close_app_called());
}

// A manga's direction belongs to that book: the next book opened for the first time, without a
// ComicInfo.xml of its own, reads in the direction in effect before the manga.
TEST_F(OpenBook, AMangaDirectionDoesNotCarryOverToTheNextNewBook) {
    // Each book gets a folder of its own, because opening a picture takes in the whole tree below
    // its folder.
    for (const char *name : {"manga/p1.jpg", "plain/p1.jpg"})
        lmqtest::write_jpeg_grey(dir + "/" + name, 4, 4, lmqtest::solid_grey(4, 4, 40));
    lmqtest::write_file(dir + "/manga/ComicInfo.xml",
                        "<ComicInfo><Manga>YesAndRightToLeft</Manga></ComicInfo>");
    // The direction before the manga must be right, or the second row could not tell a restored
    // direction from one carried over.
    ASSERT_EQ(g_view.reading_direction, kDirRight);
    const std::pair<const char *, Direction> books[] = {
        {"/manga/p1.jpg", kDirLeft}, {"/plain/p1.jpg", kDirRight}};
    // The order of the rows matters: the manga switches to left first, and the plain book opened
    // after it must be back at right.
    for (const auto &[file, direction] : books) {
        g_app.infile = dir + file;
        ASSERT_TRUE(open_book_file());
        EXPECT_EQ(g_book.pages, std::vector<std::string>{"p1.jpg"}) << file;
        EXPECT_EQ(g_view.reading_direction, direction) << file;
    }
}

} // namespace
