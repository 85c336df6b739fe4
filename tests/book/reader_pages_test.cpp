// Pages of a book read through an archive reader: extracted to the temporary folder, decoded,
// removed; a password asked for once; a failed open leaving the book as it was.
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

#include "platform/device_paths.h"
#include "book/book.h"
#include "desktop/desktop_control.h"
#include "tests/support/test_support.h"

namespace {

const char *const kNoFile = "<extraction writes nothing>";

// Entries by name; UnpackFile writes the content to the output folder as a reader does.
class FakeReader : public ArchiveHandler {
  public:
    FakeReader(const std::string &out, std::map<std::string, std::string> entries, bool locked)
        : ArchiveHandler(out), entries_(std::move(entries)), locked_(locked) {}
    int Open(const std::string &, std::vector<std::string> &) override { return 1; }
    int UnpackFile(const std::string &entry, std::string &path) override {
        ++unpacks;
        if (locked_ && password() != "secret") return 1;
        path = output_folder_ + entry.substr(entry.rfind('/') + 1);
        const std::string &content = entries_.at(entry);
        if (content != kNoFile) lmqtest::write_file(path, content);
        return 0;
    }
    int unpacks = 0;

  private:
    std::map<std::string, std::string> entries_;
    bool locked_;
};

class ReaderPages : public ::testing::Test {
  protected:
    void SetUp() override {
        root = lmqtest::use_fresh_device_root();
        tmp = device_path(paths::kTmp);
        lmqtest::make_dirs(tmp);
        lmqdesk::reset_device();
        book_init();
        g_book.blank_for_damaged = true;
        const std::string src = lmqtest::make_temp_dir("src");
        lmqtest::write_png_grey(src + "/p.png", 7, 5, lmqtest::solid_grey(7, 5, 80));
        png = lmqtest::read_file(src + "/p.png");
    }
    void TearDown() override { book_destroy(); }
    FakeReader *attach(std::map<std::string, std::string> entries, bool locked = false) {
        auto reader = std::make_unique<FakeReader>(tmp, entries, locked);
        FakeReader *raw = reader.get();
        g_book.reader = std::move(reader);
        g_book.kind = BookKind::zip;
        g_book.base_folder = tmp;
        g_book.pages.clear();
        for (const auto &e : entries)
            g_book.pages.push_back(e.first);
        g_book.current = 0;
        return raw;
    }
    int keyboards() {
        int n = 0;
        for (const std::string &line : lmqdesk::transcript())
            n += line.rfind("OpenKeyboard", 0) == 0;
        return n;
    }
    std::string root, tmp, png;
};

TEST_F(ReaderPages, ExtractedFilesAreDecodedThenRemoved) {
    attach({{"a/01.png", png}, {"b/02.jpg", "says picture, is not"}, {"c/03.png", kNoFile}});
    PageLoad page = load_page(0);
    EXPECT_EQ(page.status, PageStatus::ok);
    ASSERT_NE(page.page, nullptr);
    EXPECT_EQ(page.page->width, 7);
    EXPECT_FALSE(lmqtest::file_exists(tmp + "01.png"));

    PageLoad blank = load_page(1); // not a picture after all: the blank page
    ASSERT_NE(blank.page, nullptr);
    EXPECT_EQ(blank.page->width, 10);
    EXPECT_EQ(blank.page->height, 10);
    EXPECT_FALSE(lmqtest::file_exists(tmp + "02.jpg"));

    PageLoad none = load_page(2); // the extraction produced no file
    EXPECT_EQ(none.status, PageStatus::refused);
    EXPECT_EQ(none.page, nullptr);
    EXPECT_EQ(page_path(0), tmp + "a/01.png");

    g_book.reader.reset();
    EXPECT_EQ(page_file(0).status, PageStatus::refused); // no reader, no file
    EXPECT_EQ(page_file(0).path, "");
}

TEST_F(ReaderPages, APasswordIsAnsweredForThenUsed) {
    FakeReader *reader = attach({{"01.png", png}, {"02.png", png}}, true);
    const PageAnswer locked = current_page();
    EXPECT_EQ(locked.status, PageStatus::needs_password);
    EXPECT_EQ(locked.page, nullptr);
    // The neighbour needs the password too; the book asks nobody itself.
    EXPECT_EQ(prefetch_neighbours(), PageStatus::needs_password);
    EXPECT_EQ(g_book.next_bitmap, nullptr);
    EXPECT_EQ(keyboards(), 0);

    set_reader_password("secret");
    const PageAnswer open = current_page();
    EXPECT_EQ(open.status, PageStatus::ok);
    ASSERT_NE(open.page, nullptr);
    EXPECT_EQ(reader->password(), "secret");
    EXPECT_EQ(reader->unpacks, 3);
    EXPECT_EQ(prefetch_neighbours(), PageStatus::ok);
    EXPECT_NE(g_book.next_bitmap, nullptr);
}

TEST_F(ReaderPages, CopyOfAReaderPageRemovesTheExtractedFile) {
    attach({{"x/01.png", png}});
    const std::string save = lmqtest::make_temp_dir("save");
    std::string written;
    EXPECT_EQ(copy_page_to_folder(save, &written), PageStatus::ok);
    EXPECT_EQ(written, "01.png");
    EXPECT_EQ(lmqtest::read_file(save + "/01.png"), png);
    EXPECT_FALSE(lmqtest::file_exists(tmp + "01.png"));
}

TEST_F(ReaderPages, OpeningAnArchiveByContentAndAFailedOpenKeepsTheBook) {
    const std::string dir = lmqtest::make_temp_dir("arch");
    lmqtest::write_file(dir + "/src/p10.png", png);
    lmqtest::write_file(dir + "/src/p9.png", png);
    lmqtest::write_file(dir + "/src/notes.txt", "text");
    const std::string cmd = "cd '" + dir + "/src' && zip -q ../made.zip p10.png p9.png notes.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_EQ(rename((dir + "/made.zip").c_str(), (dir + "/book.cbr").c_str()), 0);

    open_in_folder(dir, "book.cbr"); // a ZIP named .cbr is read as a ZIP
    EXPECT_EQ(g_book.kind, BookKind::zip);
    EXPECT_EQ(g_book.pages, (std::vector<std::string>{"p9.png", "p10.png"}));
    EXPECT_EQ(g_book.base_folder, tmp);
    EXPECT_EQ(g_book.current, 0);
    ASSERT_NE(current_page().page, nullptr);
    EXPECT_FALSE(lmqtest::file_exists(tmp + "p9.png"));

    lmqtest::write_file(dir + "/broken.cbz", "PK\x03\x04 but nothing else");
    open_in_folder(dir, "broken.cbz");
    EXPECT_EQ(g_book.pages, (std::vector<std::string>{"p9.png", "p10.png"}));
    EXPECT_EQ(g_book.base_folder, tmp);
    EXPECT_NE(g_book.current_bitmap, nullptr);
}

} // namespace
