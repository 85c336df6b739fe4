// A page that cannot be shown, inside a book that has pages: the blank page with "damaged page"
// in the status bar, the pages after it still reached, and the book reopened at it later.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/tools.h"

namespace lmqtest {
namespace {

struct DamagedBook {
    const char *name;
    std::vector<std::string> command; // stores the pages as they are, so page 2 can be found
    bool spoil_bytes;                 // true: 64 bytes of page 2 in the archive; false: the picture
    friend void PrintTo(const DamagedBook &b, std::ostream *os) { *os << b.name; }
};

// A three-page book whose page 2 cannot be shown.
std::string make_damaged_book(const Device &device, const DamagedBook &kind) {
    const std::string src = make_temp_dir("lmq-pages");
    const auto pages = write_pages(src, 3);
    if (!kind.spoil_bytes) // a picture's signature, then nothing a decoder takes
        write_file(src + "/p2.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(200, 'x'));
    const std::string dir = device.root + "/mnt/ext1/comics";
    make_dirs(dir);
    const std::string path = dir + "/" + kind.name;
    std::vector<std::string> command = kind.command;
    command.push_back(path);
    command.insert(command.end(), pages.begin(), pages.end());
    EXPECT_EQ(run_tool(command, src), 0);
    if (kind.spoil_bytes) {
        std::string archive = read_file(path);
        const std::string page2 = read_file(src + "/p2.jpg");
        const size_t at = archive.find(page2);
        EXPECT_NE(at, std::string::npos) << "page 2 is not stored as it is";
        EXPECT_EQ(archive.find(page2, at + 1), std::string::npos);
        if (at == std::string::npos) return path;
        for (size_t i = 0; i < 64; ++i) archive[at + page2.size() / 2 + i] ^= 0x5A;
        write_file(path, archive);
    }
    return path;
}

// The first status bar drawn for a page of the book.
int first_page_panel(const std::vector<std::string> &lines) {
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].rfind("DrawPanel ", 0) == 0 && lines[i].find("/3 - ") != std::string::npos)
            return i;
    return -1;
}

class DamagedPage : public testing::TestWithParam<DamagedBook> {};

TEST_P(DamagedPage, IsShownBlankAndMarkedAndNeitherEndsNorLocksTheBook) {
    Device device;
    const std::string book = make_damaged_book(device, GetParam());
    if (testing::Test::HasFailure()) return;

    ViewerRun first = device.run({"press Next", "press Next", "press Prev", "quit"}, book);
    ASSERT_EQ(first.exit_status, 0) << first.err;
    auto t = first.transcript_lines();
    const int one = first_page_panel(t);
    ASSERT_GE(one, 0) << first.transcript;
    EXPECT_NE(t[one].find("\"1/3 - "), std::string::npos) << t[one];
    EXPECT_EQ(t[one].find("Damaged page"), std::string::npos) << t[one];
    const auto damaged = lines_with(first.transcript, "\"Damaged page: p2.jpg\"");
    ASSERT_FALSE(damaged.empty()) << first.transcript;
    EXPECT_NE(damaged.front().find("\"2/3 - "), std::string::npos) << damaged.front();
    EXPECT_FALSE(lines_with(first.transcript, "\"3/3 - ").empty()) << first.transcript;
    EXPECT_TRUE(lines_with(first.transcript, "@Nothing_found").empty()) << first.transcript;
    EXPECT_EQ(find_line(t, "CloseApp"), -1) << first.transcript;

    // Saved at the damaged page: the book opens there again, says so, and goes on.
    ViewerRun second = device.run({"press Next", "quit"}, book);
    ASSERT_EQ(second.exit_status, 0) << second.err;
    auto u = second.transcript_lines();
    const int reopened = first_page_panel(u);
    ASSERT_GE(reopened, 0) << second.transcript;
    EXPECT_NE(u[reopened].find("\"2/3 - "), std::string::npos) << u[reopened];
    EXPECT_NE(u[reopened].find("Damaged page"), std::string::npos) << u[reopened];
    EXPECT_GE(find_line(u, "DrawPanel ", reopened + 1), 0);
    EXPECT_FALSE(lines_with(second.transcript, "\"3/3 - ").empty()) << second.transcript;
    EXPECT_TRUE(lines_with(second.transcript, "@Nothing_found").empty()) << second.transcript;
    EXPECT_EQ(find_line(u, "CloseApp"), -1) << second.transcript;
}

INSTANTIATE_TEST_SUITE_P(
    EachReader, DamagedPage,
    testing::Values(DamagedBook{"spoilt.cbz", {"zip", "-q", "-0"}, true},
                    DamagedBook{"spoilt.cbr", {"rar", "a", "-inul", "-m0"}, true},
                    DamagedBook{"spoilt.cb7", {"7z", "a", "-bd", "-mx0"}, true},
                    DamagedBook{"undecodable.cbz", {"zip", "-q", "-0"}, false}),
    [](const testing::TestParamInfo<DamagedBook> &info) {
        std::string n = info.param.name;
        return n.substr(0, n.find('.')) + "_" + n.substr(n.find('.') + 1);
    });

} // namespace
} // namespace lmqtest
