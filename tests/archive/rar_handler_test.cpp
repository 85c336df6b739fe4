// The RAR reader: listing by name or by content, extraction, passwords, names.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/archive_handler.h"
#include "archive/rar_handler.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/test_support.h"

using archtest::Entry;

namespace {

using archtest::extract_named;
using archtest::names_of;

class RarReader : public ::testing::Test {
protected:
    void SetUp() override {
        archtest::prepare_process();
        dir_ = lmqtest::make_temp_dir("lmq-rar");
        reader_ = make_archive_handler(ArchiveFormat::rar);
    }
    std::string rar(const std::vector<Entry> &entries, const std::vector<std::string> &options = {}) {
        return archtest::pack_rar(dir_, entries, options);
    }
    std::string dir_;
    std::unique_ptr<ArchiveHandler> reader_;
};

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(RarReader, ListingByNameOrByContent) {
    std::string path = rar({{"noext1", archtest::jpeg_bytes()},
                            {"a/01.jpg", archtest::jpeg_bytes()},
                            {"fake.png", "plain text"},
                            {"empty.gif", ""},
                            {"noext2", archtest::png_bytes()}});
    struct Case {
        bool by_content;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {false, {"a/01.jpg", "fake.png", "empty.gif"}},
        {true, {"noext1", "a/01.jpg", "noext2"}},
    };
    for (const Case &c : cases) {
        auto reader = make_archive_handler(ArchiveFormat::rar, c.by_content);
        OpenResult opened = reader->open(path);
        ASSERT_EQ(opened.status, ReadStatus::ok);
        EXPECT_EQ(sorted(names_of(opened)), sorted(c.names)) << "by content " << c.by_content;
        // Both listings give the same index for an entry, and it finds the entry's bytes.
        EXPECT_EQ(extract_named(*reader, opened, "a/01.jpg"), archtest::jpeg_bytes());
    }
}

TEST_F(RarReader, ExtractsEntriesAndMissingOnes) {
    const std::string page = archtest::real_jpeg();
    OpenResult opened = reader_->open(rar({{"vol/01.jpg", page}, {"zero.jpg", ""}}));
    ASSERT_EQ(opened.status, ReadStatus::ok);
    EXPECT_EQ(extract_named(*reader_, opened, "vol/01.jpg"), page);
    EXPECT_EQ(extract_named(*reader_, opened, "zero.jpg"), "");
    // An entry that is not in the archive, or not under that name at that index.
    const ArchiveEntry page_entry = archtest::entry_named(opened, "vol/01.jpg");
    for (const ArchiveEntry &e : {ArchiveEntry{"gone.jpg", 7, 1}, ArchiveEntry{"zero.jpg", page_entry.index, 0}})
        EXPECT_EQ(reader_->extract(e).status, ReadStatus::damaged) << e.name;
}

TEST_F(RarReader, EncryptedEntries) {
    const std::string page = archtest::real_jpeg();
    std::string path = rar({{"p1.jpg", page}, {"p2.txt", archtest::jpeg_bytes()}}, {"-pTopSecret"});
    for (bool by_content : {false, true}) {
        auto reader = make_archive_handler(ArchiveFormat::rar, by_content);
        OpenResult opened = reader->open(path);
        ASSERT_EQ(opened.status, ReadStatus::ok);
        EXPECT_EQ(names_of(opened), (std::vector<std::string>{"p1.jpg"}));
        archtest::expect_password_steps(*reader, opened, "p1.jpg", "TopSecret", page);
    }
}

TEST_F(RarReader, NonAsciiNamesUnderCLocale) {
    setlocale(LC_ALL, "C");
    const std::string jp = "\xE6\xBC\xAB\xE7\x94\xBB/\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8.jpg";
    const std::string fr = "\xC3\xA9t\xC3\xA9.png";
    OpenResult opened =
        reader_->open(rar({{jp, archtest::jpeg_bytes("jp")}, {fr, archtest::png_bytes()}}));
    ASSERT_EQ(opened.status, ReadStatus::ok);
    EXPECT_EQ(sorted(names_of(opened)), sorted({jp, fr}));
    EXPECT_EQ(extract_named(*reader_, opened, jp), archtest::jpeg_bytes("jp"));
}

// True while pid is a child of this process that has not been reaped (running or a zombie).
bool unreaped(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

TEST_F(RarReader, OneHelperServesTheBookAndANewOneFollowsADeadOne) {
    const std::string page1 = archtest::jpeg_bytes("first page");
    const std::string page2 = archtest::jpeg_bytes("second page");
    const std::string book = rar({{"01", page1}, {"02", page2}});
    pid_t pid = -1;
    {
        RarHandler reader(true); // the listing's probe runs in the helper too
        OpenResult opened = reader.open(book);
        EXPECT_EQ(names_of(opened), (std::vector<std::string>{"01", "02"}));
        pid = reader.helper_pid();
        ASSERT_GT(pid, 0);
        for (int round = 0; round < 2; ++round) {
            for (const auto &[name, page] : {std::pair{"01", page1}, std::pair{"02", page2}}) {
                EXPECT_EQ(extract_named(reader, opened, name), page);
                EXPECT_EQ(reader.helper_pid(), pid) << "a new helper for " << name;
            }
        }
        // The helper ends as a fault of the library would end it: the next page is extracted
        // by a new helper.
        kill(pid, SIGKILL);
        siginfo_t info{};
        ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
        EXPECT_EQ(extract_named(reader, opened, "02"), page2);
        EXPECT_FALSE(unreaped(pid));
        EXPECT_NE(reader.helper_pid(), pid);
        pid = reader.helper_pid();
        ASSERT_GT(pid, 0);
    }
    // The reader's end ends its helper and reaps it.
    EXPECT_FALSE(unreaped(pid));
}

TEST_F(RarReader, NotAnArchiveFails) {
    std::string path = dir_ + "/fake.cbr";
    lmqtest::write_file(path, "Rar!\x1a\x07 but broken");
    for (bool by_content : {false, true}) {
        OpenResult opened = make_archive_handler(ArchiveFormat::rar, by_content)->open(path);
        EXPECT_EQ(opened.status, ReadStatus::damaged);
        EXPECT_EQ(opened.message.rfind("OpenRar: couldn't open archive " + path + ": error = ", 0), 0u)
            << opened.message;
    }
    EXPECT_TRUE(archtest::messages().empty());
}

} // namespace

namespace {

TEST_F(RarReader, DamagedPlainEntryIsNoPasswordCase) {
    const std::string page = archtest::jpeg_bytes("0123456789abcdefghij");
    std::string path = rar({{"p1.jpg", page}});
    archtest::damage_at_marker(path, "0123456789abcdefghij");
    OpenResult opened = reader_->open(path);
    // Bad data in an entry without encryption: a damaged page, never a password prompt.
    for (const char *password : {"", "anything"}) {
        reader_->set_password(password);
        ReadStatus status = ReadStatus::ok;
        EXPECT_EQ(extract_named(*reader_, opened, "p1.jpg", &status), std::nullopt);
        EXPECT_EQ(status, ReadStatus::damaged) << password;
    }
}

} // namespace

namespace {

// A distinct page of about 100 KB: larger than one block of data the library hands over.
std::string numbered_page(int n) {
    std::string tail;
    for (int i = 0; tail.size() < 100 * 1024; ++i)
        tail += "page " + std::to_string(n) + " line " + std::to_string(i * 7919 % 10007) + "\n";
    return archtest::jpeg_bytes(tail);
}

// Pages asked for in any order, also backwards, again, and after an entry that is not there:
// every extraction gives that entry's bytes, stored, compressed and solid, from one helper.
TEST_F(RarReader, PagesInAnyOrderGiveTheirOwnBytes) {
    std::vector<Entry> entries;
    for (int i = 0; i < 5; ++i) entries.push_back({"p" + std::to_string(i) + ".jpg", numbered_page(i)});
    const std::vector<std::vector<std::string>> packings = {{}, {"-m3"}, {"-m3", "-s"}};
    const int order[] = {0, 1, 2, 3, 4, 4, 2, 0, 3, -1, 1, -1, 4, 0};
    for (const auto &options : packings) {
        RarHandler reader;
        OpenResult opened = reader.open(rar(entries, options));
        ASSERT_EQ(opened.entries.size(), entries.size());
        pid_t pid = -1;
        for (int index : order) {
            if (index < 0) {
                EXPECT_EQ(reader.extract({"missing.jpg", 99, 1}).status, ReadStatus::damaged);
                continue;
            }
            const std::string &name = entries[size_t(index)].name;
            EXPECT_EQ(extract_named(reader, opened, name), entries[size_t(index)].data)
                << name << " packed with " << options.size() << " options";
            if (pid < 0) pid = reader.helper_pid();
            EXPECT_EQ(reader.helper_pid(), pid);
        }
    }
}

// The archive file replaced under the book's path between two pages, or removed: the next
// page comes from the file now at the path, or fails as an archive that cannot be opened.
TEST_F(RarReader, ReplacedOrRemovedArchiveBetweenPages) {
    const std::vector<Entry> first = {{"01.jpg", numbered_page(1)}, {"02.jpg", numbered_page(2)},
                                      {"03.jpg", numbered_page(3)}};
    const std::vector<Entry> second = {{"01.jpg", numbered_page(11)}, {"02.jpg", numbered_page(12)},
                                       {"03.jpg", numbered_page(13)}};
    const std::string book = rar(first);
    const std::string replacement = rar(second);
    RarHandler reader;
    OpenResult opened = reader.open(book);
    EXPECT_EQ(extract_named(reader, opened, "01.jpg"), first[0].data);

    ASSERT_EQ(rename(replacement.c_str(), book.c_str()), 0);
    for (const Entry &e : {second[1], second[0]})
        EXPECT_EQ(extract_named(reader, opened, e.name), e.data) << e.name;

    ASSERT_EQ(unlink(book.c_str()), 0);
    ExtractResult gone = reader.extract(archtest::entry_named(opened, "02.jpg"));
    EXPECT_EQ(gone.status, ReadStatus::damaged);
    EXPECT_EQ(gone.reason.rfind("OpenRar: couldn't open archive " + book + ": error = ", 0), 0u)
        << gone.reason;
    EXPECT_TRUE(archtest::messages().empty());
}

} // namespace
