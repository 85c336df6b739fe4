// The folder chooser: storage roots, folder listings, picks that browse or open.
#include <gtest/gtest.h>
#include <unistd.h>

#include "settings/current_settings.h"
#include "platform/optional_functions.h"
#include "book/book.h"
#include "book/folder_chooser.h"
#include "controller/app_state.h"
#include "controller/folder_chooser.h"
#include "controller/show_page.h"
#include "desktop/desktop_control.h"
#include "platform/device_paths.h"
#include "tests/support/test_support.h"

namespace {

const std::string kZip("PK\x03\x04zip", 7);

bool has_line(const std::string &wanted) {
    for (const std::string &line : lmqdesk::transcript())
        if (line == wanted) return true;
    return false;
}

class Chooser : public ::testing::Test {
  protected:
    void SetUp() override {
        root = lmqtest::use_fresh_device_root();
        lmqdesk::reset_device();
        look_up_optional_functions(); // as at start-up: the contents list is found by name
        book_init();
        reset_folder_chooser();
        ext1 = device_path(paths::kInternalStorage);
        ext2 = device_path(paths::kCardStorage);
        comics = ext1 + "/comics";
        lmqtest::make_dirs(comics + "/zeta");
        lmqtest::make_dirs(comics + "/Alpha 2");
        lmqtest::make_dirs(comics + "/alpha 10");
        lmqtest::make_dirs(ext2);
        lmqtest::write_file(comics + "/vol10.cbz", kZip);
        lmqtest::write_file(comics + "/vol2.cbz", kZip);
        lmqtest::write_file(comics + "/book.epub", kZip); // a ZIP, but an e-book
        lmqtest::write_file(comics + "/other.EPUB", kZip);
        lmqtest::write_file(comics + "/mixed.Epub", kZip); // only "epub" and "EPUB" are left out
        lmqtest::write_file(comics + "/noending", kZip);   // an archive by content
        lmqtest::write_file(comics + "/notes.txt", "text");
        lmqtest::write_jpeg_grey(comics + "/cover.jpg", 4, 4, lmqtest::solid_grey(4, 4, 30));
        symlink((comics + "/vol2.cbz").c_str(), (comics + "/link.cbz").c_str()); // links not listed
    }
    void TearDown() override { book_destroy(); }
    std::string root, ext1, ext2, comics;
};

TEST_F(Chooser, ListsRootsThenFoldersFirstParentAndNoEpub) {
    EXPECT_EQ(chooser_entries(""), (std::vector<std::string>{ext1, ext2}));
    const std::string f = comics + "/";
    // "Alpha 2/" before "alpha 10/": the letters tie, then 2 < 10.
    const std::vector<std::string> expected = {f,
                                               f + "../",
                                               f + "Alpha 2/",
                                               f + "alpha 10/",
                                               f + "zeta/",
                                               f + "cover.jpg",
                                               f + "mixed.Epub",
                                               f + "noending",
                                               f + "vol2.cbz",
                                               f + "vol10.cbz"};
    EXPECT_EQ(chooser_entries(comics), expected);

    // A folder that cannot be read still lists itself and its parent.
    EXPECT_EQ(chooser_entries(ext1 + "/missing"),
              (std::vector<std::string>{ext1 + "/missing/", ext1 + "/missing/../"}));
}

TEST_F(Chooser, ShowsRootsWithTheCardSelectedAndTheTableOfAFolder) {
    show_folder_chooser();
    EXPECT_TRUE(g_app.chooser_shown);
    EXPECT_TRUE(has_line("SetPanelType 1"));
    EXPECT_TRUE(has_line("OpenContents 2 1"));
    EXPECT_EQ(lmqdesk::open_window(), "contents list");

    lmqdesk::clear_transcript();
    ASSERT_TRUE(lmqdesk::run_script_line("contents 0"));
    EXPECT_EQ(chooser_browse_folder(), ext1);
    // The listed folder by its device path, never the host folder standing in for it.
    ASSERT_NE(ext1, "/mnt/ext1");
    EXPECT_TRUE(has_line("  1 0 0 \"/mnt/ext1/\""));
    EXPECT_TRUE(has_line("  2 1 1 \"../\""));
    EXPECT_TRUE(has_line("  2 2 2 \"comics/\""));
}

TEST_F(Chooser, PicksBrowseUpAndDown) {
    show_folder_chooser();
    struct Step {
        long long position;
        std::string browse_after;
    };
    const Step steps[] = {
        {1, ext2},   {1, ""},      // ".." of a storage root goes back to the roots
        {0, ext1},   {2, comics},  // entry 2 of /mnt/ext1 is "comics/"
        {1, ext1},                 // ".." of a folder lists its parent
        {2, comics}, {99, comics}, // a position outside the list does nothing
    };
    for (const Step &s : steps) {
        on_chooser_pick(s.position);
        EXPECT_EQ(chooser_browse_folder(), s.browse_after) << s.position;
    }
}

TEST_F(Chooser, FirstEntryOpensTheFolderAndAPictureOpensItsTree) {
    show_folder_chooser();
    on_chooser_pick(0);
    on_chooser_pick(2); // comics
    ASSERT_EQ(chooser_browse_folder(), comics);
    on_chooser_pick(5); // cover.jpg
    EXPECT_FALSE(g_app.chooser_shown);
    EXPECT_EQ(g_app.infile, comics + "/cover.jpg");
    EXPECT_FALSE(g_app.infile_is_archive);
    EXPECT_EQ(page_name(g_book.current), "cover.jpg");
    EXPECT_TRUE(has_line("BookReady \"" + comics + "/cover.jpg\""));

    on_chooser_pick(0); // the listed folder itself, as a book
    EXPECT_EQ(g_app.folder_book_path, comics);
    EXPECT_EQ(g_book.base_folder, comics + "/");
}

} // namespace
