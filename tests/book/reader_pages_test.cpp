// Pages of a book read through an archive reader: extracted into memory and decoded, nothing
// written to the temporary folder; a password asked for once, a wrong one told; a failed open
// leaving the book as it was.
#include <cstdlib>
#include <dirent.h>
#include <gtest/gtest.h>
#include <map>

#include "platform/device_paths.h"
#include "book/book.h"
#include "desktop/desktop_control.h"
#include "tests/support/test_support.h"

namespace {

// An entry whose content equals this text makes FakeReader report damage instead of giving bytes.
const char *const kDamaged = "<the entry is damaged>";

// Entries by name, in the order of the map; extract gives the content.
class FakeReader : public ArchiveHandler {
  public:
    FakeReader(std::map<std::string, std::string> entries, bool locked)
        : entries_(std::move(entries)), locked_(locked) {}
    // The tests attach the reader as if it were already open, so nothing here depends on this
    // answer.
    OpenResult open(const std::string &) override { return {}; }
    ExtractResult extract(const ArchiveEntry &entry) override {
        // Counted before the password check, so refused attempts count as well.
        ++extractions;
        // No password and a wrong one get the same answer; the caller can tell them apart only by
        // whether it has set one.
        if (locked_ && password() != "secret")
            return extract_failure(ReadStatus::needs_password, "locked");
        // An unknown name throws here, so entries in the book must use the names the reader was
        // built with.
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

// Counts names that do not begin with a dot, which also skips "." and "..". A folder that cannot
// be opened counts as 0.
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
        // Created up front, so that a count of 0 files means nothing was written, not that the
        // folder is missing.
        lmqtest::make_dirs(tmp);
        lmqdesk::reset_device();
        book_init();
        g_book.blank_for_damaged = true;
        const std::string src = lmqtest::make_temp_dir("src");
        // At 7 x 5 the picture cannot be mistaken for the 10 x 10 blank page: the width alone
        // tells them apart.
        lmqtest::write_png_grey(src + "/p.png", 7, 5, lmqtest::solid_grey(7, 5, 80));
        png = lmqtest::read_file(src + "/p.png");
    }
    void TearDown() override { book_destroy(); }
    // Fills the book by hand in place of opening an archive. The book owns the reader; the
    // returned pointer is good only until the reader is reset or another one is attached. Cached
    // bitmaps are not touched, so attaching again after a page was shown would leave the old page
    // in its slot.
    FakeReader *attach(std::map<std::string, std::string> entries, bool locked = false) {
        // The reader gets a copy of the entries, because the loop below still reads them.
        auto reader = std::make_unique<FakeReader>(entries, locked);
        FakeReader *raw = reader.get();
        g_book.reader = std::move(reader);
        g_book.kind = BookKind::zip;
        g_book.base_folder = "/books/";
        g_book.pages.clear();
        g_book.entries.clear();
        for (const auto &e : entries) {
            // The page count is read before the name is added, so the first entry gets 0, the
            // second 1, and entries and pages keep the same index.
            g_book.entries.push_back({e.first, g_book.pages.size(), e.second.size()});
            g_book.pages.push_back(e.first);
        }
        g_book.current = 0;
        return raw;
    }
    int transcript_lines(const std::string &start) {
        int n = 0;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test; each match adds 1.
        for (const std::string &line : lmqdesk::transcript())
            n += line.rfind(start, 0) == 0;
        return n;
    }
    int keyboards() { return transcript_lines("OpenKeyboard"); }
    std::string root, tmp, png;
};

TEST_F(ReaderPages, EntriesAreDecodedFromMemory) {
    attach({{"a/01.png", png},
            {"b/02.jpg", "says picture, is not"},
            {"c/03.png", kDamaged},
            {"d/04.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage, not chunks"}});
    PageLoad page = load_page(0);
    EXPECT_EQ(page.status, PageStatus::ok);
    ASSERT_NE(page.page, nullptr);
    EXPECT_EQ(page.page->width, 7);

    PageLoad blank = load_page(1); // not a picture after all: the blank page
    // An entry that is no picture is answered with ok and a blank page, while one with a picture's
    // signature that cannot be decoded, as page 3 below, is damaged.
    EXPECT_EQ(blank.status, PageStatus::ok);
    ASSERT_NE(blank.page, nullptr);
    EXPECT_EQ(blank.page->width, 10);
    EXPECT_EQ(blank.page->height, 10);

    PageLoad undecodable = load_page(3); // a picture's signature, then garbage
    EXPECT_EQ(undecodable.status, PageStatus::damaged);
    ASSERT_NE(undecodable.page, nullptr) << "shown blank";
    EXPECT_EQ(undecodable.page->width, 10);
    g_book.blank_for_damaged = false; // while a password is asked for: no blank page
    undecodable = load_page(3);
    EXPECT_EQ(undecodable.status, PageStatus::damaged);
    EXPECT_EQ(undecodable.page, nullptr);
    g_book.blank_for_damaged = true;

    PageLoad damaged = load_page(2); // the entry is damaged: blank too, and marked so
    EXPECT_EQ(damaged.status, PageStatus::damaged);
    ASSERT_NE(damaged.page, nullptr);
    EXPECT_EQ(damaged.page->width, 10);
    EXPECT_TRUE(page_shown_blank(2));
    EXPECT_FALSE(page_shown_blank(0));
    g_book.blank_for_damaged = false;
    EXPECT_EQ(load_page(2).page, nullptr); // no blank while a password is asked for
    g_book.blank_for_damaged = true;
    EXPECT_EQ(page_path(0), "/books/a/01.png");
    EXPECT_EQ(page_file(0), ""); // a reader book's pages are no files
    EXPECT_EQ(files_in(tmp), 0u);

    // The entries are still listed, but without a reader the request must answer damaged rather
    // than use a null pointer.
    g_book.reader.reset();
    EXPECT_EQ(page_bytes(0).status, ReadStatus::damaged); // no reader, no page
}

TEST_F(ReaderPages, APasswordIsAnsweredForUntilTheRightOneIsSet) {
    // The pointer is kept to read the password and the number of extractions later; the book owns
    // the reader.
    FakeReader *reader = attach({{"01.png", png}, {"02.png", png}}, true);
    const PageAnswer locked = current_page();
    EXPECT_EQ(locked.status, PageStatus::needs_password);
    EXPECT_EQ(locked.page, nullptr);
    EXPECT_FALSE(reader_password_given());
    // The neighbour needs it too; the book itself asks nobody and shows nothing.
    EXPECT_EQ(prefetch_neighbours(), PageStatus::needs_password);
    EXPECT_EQ(g_book.next_bitmap, nullptr);
    EXPECT_EQ(keyboards(), 0);
    EXPECT_EQ(transcript_lines("Message"), 0);

    // A wrong password still counts as given, which lets the caller tell a first request from a
    // failed try.
    set_reader_password("wrong");
    EXPECT_TRUE(reader_password_given());
    EXPECT_EQ(current_page().status, PageStatus::needs_password);

    set_reader_password("secret");
    const PageAnswer open = current_page();
    EXPECT_EQ(open.status, PageStatus::ok);
    ASSERT_NE(open.page, nullptr);
    EXPECT_EQ(reader->password(), "secret");
    // One extraction each for the locked page, its neighbour, the try with the wrong password and
    // the one with the right password. This must be checked before the next prefetch, which
    // extracts again.
    EXPECT_EQ(reader->extractions, 4);
    EXPECT_EQ(prefetch_neighbours(), PageStatus::ok);
    EXPECT_NE(g_book.next_bitmap, nullptr);
}

TEST_F(ReaderPages, CopyOfAReaderPageWritesItsBytes) {
    attach({{"x/01.png", png}});
    const std::string save = lmqtest::make_temp_dir("save");
    std::string written;
    EXPECT_EQ(copy_page_to_folder(save, &written), PageStatus::ok);
    // The folder part "x/" is dropped, so the copy lands directly in the save folder.
    EXPECT_EQ(written, "01.png");
    EXPECT_EQ(lmqtest::read_file(save + "/01.png"), png);
    EXPECT_EQ(copy_page_to_folder(save, &written), PageStatus::ok);
    EXPECT_EQ(written, "01-1.png");
    EXPECT_EQ(files_in(tmp), 0u);

    // The same name now belongs to a damaged entry. The copy must fail and add no file, so the two
    // earlier copies remain the only ones.
    attach({{"x/01.png", kDamaged}});
    EXPECT_EQ(copy_page_to_folder(save, &written), PageStatus::damaged);
    EXPECT_EQ(files_in(save), 2u);
}

TEST_F(ReaderPages, OpeningAnArchiveByContentAndAFailedOpenKeepsTheBook) {
    const std::string dir = lmqtest::make_temp_dir("arch");
    // p10 goes into the archive before p9, so the page order expected below can come only from the
    // natural sort, not from the archive's own order.
    lmqtest::write_file(dir + "/src/p10.png", png);
    lmqtest::write_file(dir + "/src/p9.png", png);
    lmqtest::write_file(dir + "/src/notes.txt", "text");
    // Needs a zip program on the path. The quotes protect blanks in the folder name, but a single
    // quote in it would end them early.
    const std::string cmd = "cd '" + dir + "/src' && zip -q ../made.zip p10.png p9.png notes.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_EQ(rename((dir + "/made.zip").c_str(), (dir + "/book.cbr").c_str()), 0);

    EXPECT_EQ(open_in_folder(dir, "book.cbr").status, OpenStatus::ok); // a ZIP named .cbr is read as a ZIP
    EXPECT_EQ(g_book.kind, BookKind::zip);
    EXPECT_EQ(g_book.pages, (std::vector<std::string>{"p9.png", "p10.png"}));
    ASSERT_EQ(g_book.entries.size(), 2u);
    // The entries are sorted along with the pages; otherwise page 0 would be read from p10.png.
    // notes.txt appears in neither list.
    EXPECT_EQ(g_book.entries[0].name, "p9.png");
    EXPECT_EQ(g_book.base_folder, dir + "/");
    EXPECT_EQ(g_book.current, 0);
    // Also fills the current slot, which the last check of this test relies on.
    ASSERT_NE(current_page().page, nullptr);
    EXPECT_EQ(files_in(tmp), 0u);

    // The ZIP signature gets the file recognised as an archive, so the failure comes from opening
    // it, not from an unknown kind.
    lmqtest::write_file(dir + "/broken.cbz", "PK\x03\x04 but nothing else");
    const BookOpening broken = open_in_folder(dir, "broken.cbz");
    EXPECT_EQ(broken.status, OpenStatus::not_opened);
    EXPECT_EQ(keyboards() + transcript_lines("Message"), 0) << "the book shows nothing itself";
    // The new book may replace the old one only once it has opened: pages, base folder and the
    // decoded bitmap all survive the failure.
    EXPECT_EQ(g_book.pages, (std::vector<std::string>{"p9.png", "p10.png"}));
    EXPECT_EQ(g_book.base_folder, dir + "/");
    EXPECT_NE(g_book.current_bitmap, nullptr);
}

} // namespace
