// The RAR reader's helper reads the next entry ahead while the viewer decodes a page: forward
// paging is answered from it, any other request gets its own entry, a damaged entry read
// ahead is still damaged, a book with a password never reads ahead, and a helper lost while
// reading ahead costs no page.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/rar_handler.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/test_support.h"

using archtest::Entry;

namespace {

class RarReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        archtest::prepare_process();
        dir_ = lmqtest::make_temp_dir("lmq-rar-ahead");
    }
    std::string rar(const std::vector<Entry> &entries, const std::vector<std::string> &options = {}) {
        return archtest::pack_rar(dir_, entries, options);
    }
    // Opens the book in the reader and keeps its listing.
    void open(RarHandler &reader, const std::string &book) {
        opened_ = reader.open(book);
        ASSERT_EQ(opened_.status, ReadStatus::ok);
    }
    // Extracts name and checks the answer: its bytes, or (want empty) a damaged page; a name
    // not listed asks for an entry that is not there.
    void expect_page(RarHandler &reader, const std::string &name, const std::string &want) {
        ArchiveEntry entry{name, 999, 1};
        for (const ArchiveEntry &e : opened_.entries)
            if (e.name == name) entry = e;
        ExtractResult result = reader.extract(entry);
        if (want.empty()) {
            EXPECT_EQ(result.status, ReadStatus::damaged) << name;
            return;
        }
        ASSERT_EQ(result.status, ReadStatus::ok) << name << ": " << result.reason;
        EXPECT_EQ(archtest::text_of(result), want) << name;
    }
    std::string dir_;
    OpenResult opened_;
};

// A distinct page of about 100 KB, more than one block of data the library hands over.
std::string numbered_page(int n) {
    std::string tail;
    for (int i = 0; tail.size() < 100 * 1024; ++i)
        tail += "page " + std::to_string(n) + " line " + std::to_string(i * 7919 % 10007) + "\n";
    return archtest::jpeg_bytes(tail);
}

std::vector<Entry> numbered_pages(int count) {
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"p" + std::to_string(i) + ".jpg", numbered_page(i)});
    return entries;
}

// Forward paging is answered from what was read ahead; jumps back and forward, the last
// entry, a name that is not there and the first page again all give their own bytes, stored,
// compressed and solid.
TEST_F(RarReadAhead, ForwardPagingIsReadAheadAndOtherRequestsGetTheirOwnEntry) {
    const std::vector<Entry> entries = numbered_pages(7);
    const std::vector<std::vector<std::string>> packings = {{}, {"-m3"}, {"-m3", "-s"}};
    // -1: a missing name.
    const int jumps[] = {0, 1, 0, 1, 2, 5, 3, 6, -1, 6, 2, -1, -1, 0, 1};
    for (const auto &options : packings) {
        const std::string book = rar(entries, options);
        RarHandler reader;
        open(reader, book);
        for (const Entry &e : entries) expect_page(reader, e.name, e.data);
        EXPECT_EQ(reader.read_ahead_answers(), entries.size() - 1) << options.size() << " options";

        for (int index : jumps) {
            SCOPED_TRACE(index);
            if (index < 0) expect_page(reader, "missing.jpg", "");
            else expect_page(reader, entries[size_t(index)].name, entries[size_t(index)].data);
        }
        // 0 to 1 and 1 to 2 follow on; the rest never had their entry read ahead.
        EXPECT_GE(reader.read_ahead_answers(), entries.size() + 1);
    }
}

// A damaged entry read ahead is answered as its extraction answers it: no page, no message,
// no password prompt; the page after it is right.
TEST_F(RarReadAhead, DamagedEntryReadAheadIsDamaged) {
    const std::vector<Entry> entries = {{"01.jpg", archtest::jpeg_bytes("first")},
                                        {"02.jpg", archtest::jpeg_bytes("0123456789abcdefghij")},
                                        {"03.jpg", archtest::jpeg_bytes("third")}};
    const std::string book = rar(entries);
    archtest::damage_at_marker(book, "0123456789abcdefghij");
    RarHandler reader;
    open(reader, book);
    archtest::begin_messages();
    expect_page(reader, "01.jpg", entries[0].data);
    expect_page(reader, "02.jpg", "");
    EXPECT_EQ(reader.read_ahead_answers(), 1u);
    expect_page(reader, "03.jpg", entries[2].data);
    expect_page(reader, "02.jpg", ""); // asked for on its own, it fails the same way
    EXPECT_TRUE(archtest::messages().empty());
}

// A book with a password gets every page from an archive opened for its request alone, its
// plain entries too (the first two here; the last two are encrypted).
TEST_F(RarReadAhead, PasswordBookDoesNotReadAhead) {
    const std::vector<Entry> entries = numbered_pages(4);
    const std::string book = rar({entries[0], entries[1]});
    const std::string src = dir_ + "/encrypted";
    archtest::write_tree(src, {entries[2], entries[3]});
    ASSERT_TRUE(archtest::run_tool({"rar", "a", "-idq", "-m0", "-psecret", book, entries[2].name,
                                    entries[3].name},
                                   src));
    RarHandler reader;
    reader.set_password("secret");
    open(reader, book);
    for (const Entry &e : entries) expect_page(reader, e.name, e.data);
    EXPECT_EQ(reader.read_ahead_answers(), 0u);
}

// The helper killed just after an answer, while it decompresses a large next entry: the
// next request gets that entry's bytes from a new helper.
TEST_F(RarReadAhead, HelperKilledWhileReadingAheadCostsNoPage) {
    std::string large;
    for (int i = 0; large.size() < (12u << 20); ++i)
        large += "row " + std::to_string(i * 2654435761u % 1000003u) + " of the large page\n";
    const std::vector<Entry> entries = {{"01.jpg", archtest::jpeg_bytes("first")},
                                        {"02.jpg", archtest::jpeg_bytes(large)},
                                        {"03.jpg", archtest::jpeg_bytes("third")}};
    const std::string book = rar(entries, {"-m5"});
    RarHandler reader;
    open(reader, book);
    expect_page(reader, "01.jpg", entries[0].data);
    const pid_t pid = reader.helper_pid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    expect_page(reader, "02.jpg", entries[1].data);
    EXPECT_NE(reader.helper_pid(), pid);
    expect_page(reader, "03.jpg", entries[2].data);
}

} // namespace
