// Compressed TAR books: unpacked by tar into "<name>.dir/", paged, removed at exit.
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/app_state.h"
#include "platform/device_paths.h"
#include "book/book.h"
#include "desktop/desktop_control.h"
#include "tests/support/test_support.h"

namespace {

// Names that a command shell would split, expand or execute.
const char *const kAwkwardName = "it's \"vol 1\" $(touch PWNED) `x` & y;*.tgz";

bool exists(const std::string &path) { return lmqtest::file_exists(path); }

class TarBook : public ::testing::Test {
  protected:
    void SetUp() override {
        root = lmqtest::use_fresh_device_root();
        lmqtest::make_dirs(root + "/tmp");
        lmqdesk::reset_device();
        book_init();
        g_book.unpack_in_tmp = false;
        g_app.infile_is_archive = true;
        work = lmqtest::make_temp_dir("tar");
        ASSERT_EQ(chdir(work.c_str()), 0); // so that a shell-run $(touch PWNED) would show here
        books = work + "/books/";
        lmqtest::make_dirs(books);
    }
    void TearDown() override { book_destroy(); }

    // Packs p1.png and sub/p2.png (plain names, made with tar), then renames the archive.
    std::string make_archive(const std::string &name, const char *compress) {
        const std::string src = work + "/src";
        lmqtest::write_png_grey(src + "/p1.png", 4, 4, lmqtest::solid_grey(4, 4, 50));
        lmqtest::write_png_grey(src + "/sub/p2.png", 4, 4, lmqtest::solid_grey(4, 4, 60));
        const std::string plain = work + "/plain.archive";
        const std::string cmd = std::string("tar -c ") + compress + " -f '" + plain + "' -C '" +
                                src + "' p1.png sub/p2.png";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_EQ(rename(plain.c_str(), (books + name).c_str()), 0);
        return name;
    }
    std::string root, work, books;
};

TEST_F(TarBook, GzipNextToTheArchiveWithShellCharactersInTheName) {
    const std::string name = make_archive(kAwkwardName, "-z");
    open_in_folder(books, name);
    EXPECT_EQ(g_book.kind, BookKind::tar_gzip);
    const std::string unpack = books + name + ".dir/";
    EXPECT_EQ(g_book.base_folder, unpack);
    EXPECT_EQ(g_book.pages, (std::vector<std::string>{"p1.png", "sub/p2.png"}));
    EXPECT_NE(current_page_image(), nullptr);
    EXPECT_FALSE(exists(work + "/PWNED"));
    EXPECT_FALSE(lmqdesk::close_app_called());

    remove_unpack_folder();
    EXPECT_FALSE(exists(unpack));
    EXPECT_TRUE(exists(books + name));
}

TEST_F(TarBook, Bzip2IntoTheTemporaryFolderAndExistingFolderReused) {
    const std::string name = make_archive("a b.tar.bz2", "-j");
    g_book.unpack_in_tmp = true;
    const std::string unpack = device_path(paths::kTmp) + name + ".dir/";
    lmqtest::write_file(unpack + "left-over.png", ""); // from an earlier run: reused as it is
    open_in_folder(books, name);
    EXPECT_EQ(g_book.kind, BookKind::tar_bzip2);
    EXPECT_EQ(g_book.base_folder, unpack);
    EXPECT_EQ(g_book.pages, (std::vector<std::string>{"p1.png", "sub/p2.png"}));
    EXPECT_FALSE(exists(books + name + ".dir"));
    for (const std::string &line : lmqdesk::transcript())
        EXPECT_EQ(line.rfind("Message", 0), std::string::npos) << line;
    remove_unpack_folder();
    EXPECT_FALSE(exists(unpack));
}

TEST_F(TarBook, ALinkPlantedUnderTheUnpackFolderNameIsNotFollowed) {
    const std::string name = make_archive("d.tgz", "-z");
    g_book.unpack_in_tmp = true;
    const std::string outside = work + "/elsewhere";
    lmqtest::make_dirs(outside);
    const std::string unpack = device_path(paths::kTmp) + name + ".dir";
    ASSERT_EQ(symlink(outside.c_str(), unpack.c_str()), 0);
    open_in_folder(books, name);
    EXPECT_TRUE(lmqdesk::close_app_called());
    EXPECT_FALSE(exists(outside + "/p1.png")) << "tar wrote through the planted link";
    // The message names the folder by its device path.
    const std::string shown_unpack = std::string(paths::kTmp) + name + ".dir/";
    bool shown = false;
    for (const std::string &line : lmqdesk::transcript())
        if (line.rfind("Message 4 ", 0) == 0 && line.find(" " + shown_unpack) != std::string::npos &&
            line.find(unpack) == std::string::npos)
            shown = true;
    EXPECT_TRUE(shown);
}

TEST_F(TarBook, AMemberLargerThanAnyPageEndsTheUnpack) {
    // 300 MiB of zeros compress to a few hundred KiB: a small book that would fill the storage.
    const std::string src = work + "/bomb";
    lmqtest::make_dirs(src);
    ASSERT_EQ(truncate((lmqtest::write_file(src + "/zeros.png", ""), src + "/zeros.png").c_str(),
                       300ll << 20), 0);
    ASSERT_EQ(std::system(("tar -czf '" + books + "bomb.tgz' -C '" + src + "' zeros.png").c_str()), 0);
    open_in_folder(books, "bomb.tgz");
    EXPECT_TRUE(lmqdesk::close_app_called());
    EXPECT_FALSE(exists(books + "bomb.tgz.dir")) << "the partly written folder is removed";
    bool failed = false;
    for (const std::string &line : lmqdesk::transcript())
        if (line.rfind("Message 4 ", 0) == 0 && line.find("tar -C ") != std::string::npos)
            failed = true;
    EXPECT_TRUE(failed);
}

TEST_F(TarBook, DamagedArchiveShowsTheCommandLineAndLeavesNoFolder) {
    const std::string name = "broken 'x'.tgz";
    lmqtest::write_file(books + name, std::string("\x1f\x8b\x08\x00", 4) + "not really gzip");
    open_in_folder(books, name);
    const std::string unpack = books + name + ".dir/";
    EXPECT_FALSE(exists(unpack));
    EXPECT_TRUE(lmqdesk::close_app_called());
    EXPECT_TRUE(g_book.pages.empty());
    EXPECT_EQ(g_book.current, -1);
    bool shown = false;
    for (const std::string &line : lmqdesk::transcript()) {
        if (line.rfind("Message 4 ", 0) != 0) continue;
        shown = true;
        EXPECT_NE(line.find(": tar -C " + unpack + " -x -z -f " + books + name), std::string::npos)
            << line;
        EXPECT_NE(line.find(" 10000"), std::string::npos) << line;
    }
    EXPECT_TRUE(shown);
}

TEST_F(TarBook, RemovalDoesNotFollowLinksOutOfTheFolder) {
    const std::string outside = work + "/outside/";
    lmqtest::write_file(outside + "keep.txt", "precious");
    const std::string name = make_archive("c.tgz", "-z");
    open_in_folder(books, name);
    const std::string unpack = g_book.base_folder;
    ASSERT_EQ(symlink(outside.c_str(), (unpack + "link-to-outside").c_str()), 0);
    ASSERT_EQ(symlink((outside + "keep.txt").c_str(), (unpack + "sub/file-link").c_str()), 0);
    remove_unpack_folder();
    EXPECT_FALSE(exists(unpack));
    EXPECT_EQ(lmqtest::read_file(outside + "keep.txt"), "precious");
}

TEST_F(TarBook, ExitRemovesOnlyAnUnpackFolder) {
    // A reader book's folder is the temporary folder; a folder book's is the user's own.
    const std::string folder_book = work + "/my pictures/";
    lmqtest::write_png_grey(folder_book + "a.png", 4, 4, lmqtest::solid_grey(4, 4, 1));
    g_book.kind = BookKind::none;
    scan_folder_book(folder_book, "");
    remove_unpack_folder();
    EXPECT_TRUE(exists(folder_book + "a.png"));

    g_app.infile_is_archive = false;
    const std::string name = make_archive("d.tgz", "-z");
    open_in_folder(books, name);
    remove_unpack_folder(); // not an archive book: nothing is removed
    EXPECT_TRUE(exists(books + name + ".dir/p1.png"));
}

} // namespace
