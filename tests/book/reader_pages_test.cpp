// Pages of a book read through an archive reader: extracted into memory and decoded, nothing
// written to the temporary folder; a password asked for once, a wrong one told; a failed open
// leaving the book as it was.
#include <cstdlib>
#include <dirent.h>
#include <gtest/gtest.h>
#include <map>

#include "app/app_state.h"
#include "platform/device_paths.h"
#include "book/book.h"
#include "desktop/desktop_control.h"
#include "tests/support/test_support.h"

namespace {

const char *const kDamaged = "<the entry is damaged>";

// Entries by name, in the order of the map; extract gives the content.
class FakeReader : public ArchiveHandler {
  public:
    FakeReader(std::map<std::string, std::string> entries, bool locked)
        : entries_(std::move(entries)), locked_(locked) {}
    OpenResult open(const std::string &) override { return {}; }
    ExtractResult extract(const ArchiveEntry &entry) override {
        ++extractions;
        if (locked_ && password() != "secret")
            return extract_failure(ReadStatus::needs_password, "locked");
        const std::string &content = entries_.at(entry.name);
        if (content == kDamaged) return extract_failure(ReadStatus::damaged, "bad data");
        ExtractResult result;
        result.status = ReadStatus::ok;
        result.bytes.assign(content.begin(), content.end());
        return result;
    }
    int extractions = 0;

  private:
    std::map<std::string, std::string> entries_;
    bool locked_;
};

size_t files_in(const std::string &dir) {
    size_t n = 0;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

class ReaderPages : public ::testing::Test {
  protected:
    void SetUp() override {
        root = lmqtest::use_fresh_device_root();
        tmp = device_path(paths::kTmp);
        lmqtest::make_dirs(tmp);
        lmqdesk::reset_device();
        book_init();
        g_app.password_prompt_armed = true;
        const std::string src = lmqtest::make_temp_dir("src");
        lmqtest::write_png_grey(src + "/p.png", 7, 5, lmqtest::solid_grey(7, 5, 80));
        png = lmqtest::read_file(src + "/p.png");
    }
    void TearDown() override { book_destroy(); }
    FakeReader *attach(std::map<std::string, std::string> entries, bool locked = false) {
        auto reader = std::make_unique<FakeReader>(entries, locked);
        FakeReader *raw = reader.get();
        g_book.reader = std::move(reader);
        g_book.kind = BookKind::zip;
        g_book.base_folder = "/books/";
        g_book.pages.clear();
        g_book.entries.clear();
        for (const auto &e : entries) {
            g_book.entries.push_back({e.first, g_book.pages.size(), e.second.size()});
            g_book.pages.push_back(e.first);
        }
        g_book.current = 0;
        return raw;
    }
    int transcript_lines(const std::string &start) {
        int n = 0;
        for (const std::string &line : lmqdesk::transcript())
            n += line.rfind(start, 0) == 0;
        return n;
    }
    int keyboards() { return transcript_lines("OpenKeyboard"); }
    std::string root, tmp, png;
};

TEST_F(ReaderPages, EntriesAreDecodedFromMemory) {
    attach({{"a/01.png", png}, {"b/02.jpg", "says picture, is not"}, {"c/03.png", kDamaged}});
    BitmapPtr page = load_page(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width, 7);

    BitmapPtr blank = load_page(1); // not a picture after all: the blank page
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->width, 10);
    EXPECT_EQ(blank->height, 10);

    EXPECT_EQ(load_page(2), nullptr); // the entry is damaged
    EXPECT_EQ(page_path(0), "/books/a/01.png");
    EXPECT_EQ(page_file(0), ""); // a reader book's pages are no files
    EXPECT_EQ(files_in(tmp), 0u);

    g_book.reader.reset();
    EXPECT_EQ(page_bytes(0).status, ReadStatus::damaged); // no reader, no page
}

TEST_F(ReaderPages, PasswordIsAskedOnceThenUsed) {
    FakeReader *reader = attach({{"01.png", png}, {"02.png", png}}, true);
    EXPECT_EQ(current_page_image(), nullptr);
    EXPECT_EQ(keyboards(), 1);
    prefetch_neighbours(); // the neighbour needs the password too, but no second keyboard
    EXPECT_EQ(keyboards(), 1);
    EXPECT_EQ(g_book.next_bitmap, nullptr);
    // None was typed yet: nothing to complain about.
    EXPECT_EQ(transcript_lines("Message"), 0);

    // A wrong one is told, and the keyboard comes again.
    set_reader_password("wrong");
    g_app.password_prompt_armed = true;
    EXPECT_EQ(current_page_image(), nullptr);
    EXPECT_EQ(transcript_lines("Message 4 "), 1);
    EXPECT_EQ(keyboards(), 2);

    set_reader_password("secret");
    g_app.password_prompt_armed = true;
    ASSERT_NE(current_page_image(), nullptr);
    EXPECT_EQ(reader->password(), "secret");
    EXPECT_EQ(reader->extractions, 4);
}

TEST_F(ReaderPages, CopyOfAReaderPageWritesItsBytes) {
    attach({{"x/01.png", png}});
    const std::string save = lmqtest::make_temp_dir("save");
    std::string written;
    EXPECT_EQ(copy_page_to_folder(save, &written), 0);
    EXPECT_EQ(written, "01.png");
    EXPECT_EQ(lmqtest::read_file(save + "/01.png"), png);
    EXPECT_EQ(copy_page_to_folder(save, &written), 0);
    EXPECT_EQ(written, "01-1.png");
    EXPECT_EQ(files_in(tmp), 0u);

    attach({{"x/01.png", kDamaged}});
    EXPECT_EQ(copy_page_to_folder(save, &written), -1);
    EXPECT_EQ(files_in(save), 2u);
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
    ASSERT_EQ(g_book.entries.size(), 2u);
    EXPECT_EQ(g_book.entries[0].name, "p9.png");
    EXPECT_EQ(g_book.base_folder, dir + "/");
    EXPECT_EQ(g_book.current, 0);
    ASSERT_NE(current_page_image(), nullptr);
    EXPECT_EQ(files_in(tmp), 0u);

    lmqtest::write_file(dir + "/broken.cbz", "PK\x03\x04 but nothing else");
    open_in_folder(dir, "broken.cbz");
    EXPECT_EQ(g_book.pages, (std::vector<std::string>{"p9.png", "p10.png"}));
    EXPECT_EQ(g_book.base_folder, dir + "/");
    EXPECT_NE(g_book.current_bitmap, nullptr);
}

} // namespace
