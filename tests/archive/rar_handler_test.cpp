// The RAR reader: listing by name or by content, extraction, passwords, names.
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app_state.h"
#include "archive/archive_handler.h"
#include "archive/rar_handler.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/test_support.h"

using archtest::Entry;

namespace {

class RarReader : public ::testing::Test {
protected:
    void SetUp() override {
        archtest::prepare_process();
        g_settings.check_rar_images = false;
        dir_ = lmqtest::make_temp_dir("lmq-rar");
        out_ = archtest::fresh_output_folder();
        reader_ = make_archive_handler(ArchiveFormat::rar, out_);
    }
    std::string rar(const std::vector<Entry> &entries, const std::vector<std::string> &options = {}) {
        return archtest::pack_rar(dir_, entries, options);
    }
    std::string dir_, out_;
    std::unique_ptr<ArchiveHandler> reader_;
};

TEST_F(RarReader, ListingByNameOrByContent) {
    std::string path = rar({{"noext1", archtest::jpeg_bytes()},
                            {"a/01.jpg", archtest::jpeg_bytes()},
                            {"fake.png", "plain text"},
                            {"empty.gif", ""},
                            {"noext2", archtest::png_bytes()}});
    struct Case {
        bool check;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {false, {"a/01.jpg", "fake.png", "empty.gif"}},
        {true, {"noext1", "a/01.jpg", "noext2"}},
    };
    for (const Case &c : cases) {
        g_settings.check_rar_images = c.check;
        std::vector<std::string> names = {"stale"};
        ASSERT_EQ(reader_->Open(path, names), 0);
        std::sort(names.begin(), names.end());
        std::vector<std::string> want = c.names;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names, want) << "check_rar_images " << c.check;
    }
}

TEST_F(RarReader, ExtractsEntriesAndMissingOnes) {
    const std::string page = archtest::real_jpeg();
    std::vector<std::string> names;
    ASSERT_EQ(reader_->Open(rar({{"vol/01.jpg", page}, {"zero.jpg", ""}}), names), 0);
    std::string path;
    ASSERT_EQ(reader_->UnpackFile("vol/01.jpg", path), 0);
    EXPECT_EQ(path, out_ + "01.jpg");
    EXPECT_EQ(lmqtest::read_file(path), page);

    path.clear();
    ASSERT_EQ(reader_->UnpackFile("zero.jpg", path), 0);
    ASSERT_EQ(path, out_ + "zero.jpg");
    EXPECT_TRUE(lmqtest::file_exists(path));
    EXPECT_EQ(lmqtest::read_file(path), "");

    // A name no longer in the archive: result 0, the path names no file.
    path.clear();
    EXPECT_EQ(reader_->UnpackFile("gone.jpg", path), 0);
    EXPECT_EQ(path, out_ + "gone.jpg");
    EXPECT_FALSE(lmqtest::file_exists(path));
}

TEST_F(RarReader, PlantedLinkInOutputFolderIsNotFollowed) {
    std::vector<std::string> names;
    ASSERT_EQ(reader_->Open(rar({{"01.jpg", archtest::jpeg_bytes("page")}}), names), 0);
    archtest::expect_planted_link_not_followed(*reader_, dir_, out_, "01.jpg",
                                               archtest::jpeg_bytes("page"));
}

TEST_F(RarReader, EncryptedEntries) {
    const std::string page = archtest::real_jpeg();
    {
        std::string path = rar({{"p1.jpg", page}, {"p2.txt", archtest::jpeg_bytes()}},
                               {"-pTopSecret"});
        reader_ = make_archive_handler(ArchiveFormat::rar, out_);
        for (bool check : {false, true}) {
            g_settings.check_rar_images = check;
            std::vector<std::string> names;
            ASSERT_EQ(reader_->Open(path, names), 0);
            EXPECT_EQ(names, (std::vector<std::string>{"p1.jpg"}));
        }
        archtest::begin_messages();
        archtest::expect_password_steps(*reader_, out_, "p1.jpg", "TopSecret", page);
    }
}

TEST_F(RarReader, NonAsciiNamesUnderCLocale) {
    setlocale(LC_ALL, "C");
    const std::string jp = "\xE6\xBC\xAB\xE7\x94\xBB/\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8.jpg";
    const std::string fr = "\xC3\xA9t\xC3\xA9.png";
    std::vector<std::string> names;
    ASSERT_EQ(reader_->Open(rar({{jp, archtest::jpeg_bytes("jp")}, {fr, archtest::png_bytes()}}),
                            names),
              0);
    std::sort(names.begin(), names.end());
    std::vector<std::string> want = {jp, fr};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);
    std::string path;
    ASSERT_EQ(reader_->UnpackFile(jp, path), 0);
    EXPECT_EQ(path, out_ + "\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8.jpg");
    EXPECT_EQ(lmqtest::read_file(path), archtest::jpeg_bytes("jp"));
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
    g_settings.check_rar_images = true; // the listing's probe runs in the helper too
    pid_t pid = -1;
    {
        RarHandler reader(out_);
        std::vector<std::string> names;
        ASSERT_EQ(reader.OpenRar(book, names), 0);
        EXPECT_EQ(names, (std::vector<std::string>{"01", "02"}));
        pid = reader.helper_pid();
        ASSERT_GT(pid, 0);
        for (int round = 0; round < 2; ++round) {
            for (const auto &[name, page] : {std::pair{"01", page1}, std::pair{"02", page2}}) {
                std::string path;
                ASSERT_EQ(reader.UnpackRarFile(name, path), 0);
                EXPECT_EQ(lmqtest::read_file(path), page);
                EXPECT_EQ(reader.helper_pid(), pid) << "a new helper for " << name;
            }
        }
        // The helper ends as a fault of the library would end it: the next page is extracted
        // by a new helper.
        kill(pid, SIGKILL);
        siginfo_t info{};
        ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
        std::string path;
        ASSERT_EQ(reader.UnpackRarFile("02", path), 0);
        EXPECT_EQ(lmqtest::read_file(path), page2);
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
    std::vector<std::string> names;
    EXPECT_EQ(reader_->Open(path, names), 1);
    std::vector<std::string> shown = archtest::messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("OpenRar: couldn't open archive " + path + ": error = ", 0), 0u);
}

} // namespace

namespace {

TEST_F(RarReader, DamagedPlainEntryIsNoPasswordCase) {
    const std::string page = archtest::jpeg_bytes("0123456789abcdefghij");
    std::string path = rar({{"p1.jpg", page}});
    archtest::damage_at_marker(path, "0123456789abcdefghij");
    std::vector<std::string> names;
    ASSERT_EQ(reader_->Open(path, names), 0);
    archtest::begin_messages();
    std::string out;
    // Bad data in an entry without encryption: a damaged page, never a password prompt.
    EXPECT_EQ(reader_->UnpackFile("p1.jpg", out), 0);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(lmqtest::file_exists(out_ + "p1.jpg"));
    reader_->set_password("anything");
    EXPECT_EQ(reader_->UnpackFile("p1.jpg", out), 0);
    EXPECT_TRUE(archtest::messages().empty());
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

// Pages asked for in any order, also backwards, again, and after a name that is not there:
// every extraction gives that entry's bytes, stored, compressed and solid, from one helper.
TEST_F(RarReader, PagesInAnyOrderGiveTheirOwnBytes) {
    std::vector<Entry> entries;
    for (int i = 0; i < 5; ++i) entries.push_back({"p" + std::to_string(i) + ".jpg", numbered_page(i)});
    const std::vector<std::vector<std::string>> packings = {{}, {"-m3"}, {"-m3", "-s"}};
    const int order[] = {0, 1, 2, 3, 4, 4, 2, 0, 3, -1, 1, -1, 4, 0};
    for (const auto &options : packings) {
        RarHandler reader(out_);
        std::vector<std::string> names;
        ASSERT_EQ(reader.OpenRar(rar(entries, options), names), 0);
        ASSERT_EQ(names.size(), entries.size());
        pid_t pid = -1;
        for (int index : order) {
            const std::string name = index < 0 ? "missing.jpg" : entries[size_t(index)].name;
            std::string path;
            ASSERT_EQ(reader.UnpackRarFile(name, path), 0) << name;
            ASSERT_EQ(path, out_ + name);
            if (index < 0) {
                EXPECT_FALSE(lmqtest::file_exists(path));
                continue;
            }
            EXPECT_EQ(lmqtest::read_file(path), entries[size_t(index)].data)
                << name << " packed with " << options.size() << " options";
            unlink(path.c_str());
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
    RarHandler reader(out_);
    std::vector<std::string> names;
    ASSERT_EQ(reader.OpenRar(book, names), 0);
    std::string path;
    ASSERT_EQ(reader.UnpackRarFile("01.jpg", path), 0);
    EXPECT_EQ(lmqtest::read_file(path), first[0].data);

    ASSERT_EQ(rename(replacement.c_str(), book.c_str()), 0);
    for (const Entry &e : {second[1], second[0]}) {
        path.clear();
        ASSERT_EQ(reader.UnpackRarFile(e.name, path), 0);
        EXPECT_EQ(lmqtest::read_file(path), e.data) << e.name;
        unlink(path.c_str());
    }

    ASSERT_EQ(unlink(book.c_str()), 0);
    archtest::begin_messages();
    path.clear();
    EXPECT_EQ(reader.UnpackRarFile("02.jpg", path), 0);
    EXPECT_FALSE(lmqtest::file_exists(out_ + "02.jpg"));
    std::vector<std::string> shown = archtest::messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("UnpackRarFile: couldn't open archive " + book + ": error = ", 0), 0u);
}

} // namespace
