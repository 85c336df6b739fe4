// Archive books end to end: every kind opens and pages, kinds are decided by content before
// name, compressed TAR books are unpacked and removed, and the password cycle of the ZIP, RAR
// and 7z readers (ask, wrong password, ask again, cancel ends).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/tools.h"

namespace lmqtest {
namespace {

// Makes an archive of three pages in the device's comics folder with the given tool command
// (the page names are appended) and returns its path.
std::string make_book(const Device &device, const std::string &name,
                      std::vector<std::string> command) {
    std::string src = make_temp_dir("lmq-pages");
    auto pages = write_pages(src, 3);
    std::string dir = device.root + "/mnt/ext1/comics";
    make_dirs(dir);
    std::string path = dir + "/" + name;
    for (auto &arg : command)
        if (arg == "OUT") arg = path;
    command.insert(command.end(), pages.begin(), pages.end());
    EXPECT_EQ(run_tool(command, src), 0) << name;
    return path;
}

bool shows(const ViewerRun &run, const std::string &counter) {
    return !lines_with(run.transcript, "\"" + counter + " - ").empty();
}

struct Kind {
    const char *name;
    std::vector<std::string> command;
};

const std::vector<Kind> &kinds() {
    static const std::vector<Kind> k = {
        {"book.cbz", {"zip", "-q", "OUT"}},
        {"book.zip", {"zip", "-q", "-0", "OUT"}},
        {"book.cbr", {"rar", "a", "-inul", "OUT"}},
        {"book.cb7", {"7z", "a", "-bd", "OUT"}},
        {"book.7z", {"7z", "a", "-bd", "OUT"}},
        {"book.cbt", {"tar", "cf", "OUT"}},
        {"Book.TAR", {"tar", "cf", "OUT"}},
        {"book.tgz", {"tar", "czf", "OUT"}},
        {"book.tar.gz", {"tar", "czf", "OUT"}},
        {"book.tar.bz2", {"tar", "cjf", "OUT"}},
        {"book.tbz2", {"tar", "cjf", "OUT"}},
        {"it's a \"book\" $(x) & more.cbz", {"zip", "-q", "OUT"}},
        {"it's a \"book\" $(x) & more.tgz", {"tar", "czf", "OUT"}},
        {"rar inside.zip", {"rar", "a", "-inul", "OUT"}}, // decided by content, not name
        {"zip inside.cbr", {"zip", "-q", "OUT"}},
    };
    return k;
}

TEST(Archives, EveryKindOpensAndPages) {
    for (const Kind &kind : kinds()) {
        Device device;
        std::string book = make_book(device, kind.name, kind.command);
        ViewerRun run = device.run({"press Next", "press Next", "press Next"}, book);
        EXPECT_EQ(run.exit_status, 0) << kind.name << run.err;
        EXPECT_TRUE(shows(run, "1/3") && shows(run, "2/3") && shows(run, "3/3"))
            << kind.name << "\n" << run.transcript;
        EXPECT_TRUE(lines_with(run.transcript, "Message 4").empty()) << kind.name;
        // Unpack folders of compressed TAR books go at exit; extracted pages right after use.
        EXPECT_FALSE(file_exists(book + ".dir")) << kind.name;
        for (const char *page : {"/tmp/p1.jpg", "/tmp/p2.jpg", "/tmp/p3.jpg"})
            EXPECT_FALSE(file_exists(device.device_file(page))) << kind.name << page;
    }
}

TEST(Archives, UnpackingACompressedTarBookShowsItsProgress) {
    Device device;
    // Pages that do not compress, so that the book is read in many parts.
    const std::string src = make_temp_dir("lmq-pages");
    std::vector<std::string> command = {"tar", "czf", device.root + "/mnt/ext1/comics/big.tgz"};
    unsigned state = 12345;
    for (int i = 1; i <= 4; ++i) {
        std::string noise(300 * 1024, '\0');
        for (char &c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
        noise.replace(0, 4, "\xFF\xD8\xFF\xE0"); // listed as a page by its signature
        const std::string name = "p" + std::to_string(i) + ".jpg";
        write_file(src + "/" + name, noise);
        command.push_back(name);
    }
    make_dirs(device.root + "/mnt/ext1/comics");
    ASSERT_EQ(run_tool(command, src), 0);
    ViewerRun run = device.run({"quit"}, command[2]);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::vector<int> percents;
    for (const std::string &line : lines_with(run.transcript, "\"Unpacking ")) {
        const size_t at = line.find("\"Unpacking ") + 11;
        percents.push_back(std::stoi(line.substr(at)));
    }
    ASSERT_GE(percents.size(), 3u) << run.transcript;
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << run.transcript;
    EXPECT_LT(percents.front(), 50) << run.transcript;
    EXPECT_EQ(percents.back(), 100) << run.transcript;
    // All of it before the first page is shown.
    auto t = run.transcript_lines();
    int done = -1, page = -1;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (t[i].find("\"Unpacking 100%\"") != std::string::npos) done = i;
        if (page < 0 && t[i].find("\"1/4 - ") != std::string::npos) page = i;
    }
    ASSERT_GE(page, 0) << run.transcript;
    EXPECT_LT(done, page) << run.transcript;
}

TEST(Archives, ListingALargeArchiveShowsItsProgressBeforeTheFirstPage) {
    Device device;
    const std::string page = jpeg_bytes(8, 8, 100);
    std::vector<std::pair<std::string, std::string>> entries;
    char name[16];
    for (int i = 1; i <= 600; ++i) {
        std::snprintf(name, sizeof name, "p%03d.jpg", i);
        entries.emplace_back(name, page);
    }
    const std::string book = device.root + "/mnt/ext1/comics/many.cbz";
    make_dirs(device.root + "/mnt/ext1/comics");
    write_zip(book, entries);
    ViewerRun run = device.run({"quit"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    auto t = run.transcript_lines();
    std::vector<int> percents;
    bool page_shown = false;
    for (const std::string &line : t) {
        if (line.find("\"1/600 - ") != std::string::npos) {
            page_shown = true;
            break;
        }
        const size_t at = line.find("\"Listing ");
        if (at != std::string::npos) percents.push_back(std::stoi(line.substr(at + 9)));
    }
    ASSERT_TRUE(page_shown) << run.transcript;
    ASSERT_GE(percents.size(), 3u) << run.transcript;
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << run.transcript;
    EXPECT_LT(percents.front(), 50) << run.transcript;
    EXPECT_EQ(percents.back(), 100) << run.transcript;
    // A book of a few pages lists in a blink: nothing is shown for it.
    const std::string small = make_book(device, "small.cbz", {"zip", "-q", "OUT"});
    ViewerRun quick = device.run({"quit"}, small);
    EXPECT_TRUE(lines_with(quick.transcript, "\"Listing ").empty()) << quick.transcript;
}

struct Encrypted {
    const char *name;
    std::vector<std::string> command;
    friend void PrintTo(const Encrypted &e, std::ostream *os) { *os << e.name; }
};

class PasswordCycle : public testing::TestWithParam<Encrypted> {
protected:
    Device device;
    std::string book;
    void SetUp() override {
        device.env["LMQ_PLATFORM_TEXTS"] = "keys";
        book = make_book(device, GetParam().name, GetParam().command);
    }
};

TEST_P(PasswordCycle, AsksThenRefusesAWrongPasswordThenShowsThePage) {
    ViewerRun run = device.run({"text wrong", "text right", "press Next"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto t = run.transcript_lines();
    // The keyboard's title names the book.
    const std::string asked = std::string("OpenKeyboard \"@Password ") + GetParam().name + "\"";
    int first_ask = find_line(t, asked);
    ASSERT_GE(first_ask, 0) << run.transcript;
    // No complaint before the first password was typed, and no page to show yet.
    for (int i = 0; i < first_ask; ++i) EXPECT_EQ(t[i].find("PasswordNotMatch"), std::string::npos);
    int wrong = find_line(t, "Message 4 \"lumaquire\" \"@PasswordNotMatch\"", first_ask);
    ASSERT_GT(wrong, first_ask) << run.transcript;
    int second_ask = find_line(t, asked, wrong);
    ASSERT_GT(second_ask, wrong) << run.transcript;
    EXPECT_EQ(find_line(t, "CloseApp"), -1) << "the password cycle must not end the run";
    EXPECT_TRUE(shows(run, "1/3") && shows(run, "2/3")) << run.transcript;
    EXPECT_TRUE(lines_with(run.transcript, "@Nothing_found").empty());
    EXPECT_EQ(device.log().find("right"), std::string::npos) << "the password reached the log";
}

TEST_P(PasswordCycle, CancellingThePasswordEndsTheRun) {
    ViewerRun run = device.run({"cancel", "press Next"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    auto t = run.transcript_lines();
    int ask = find_line(t, "OpenKeyboard \"@Password ");
    ASSERT_GE(ask, 0) << run.transcript;
    EXPECT_GT(find_line(t, "CloseApp", ask), ask);
    EXPECT_TRUE(lines_with(device.log(), "Key Next").empty());
}

TEST_P(PasswordCycle, AShowEventWhileAskingKeepsTheRun) {
    // The platform may ask for a repaint (wake-up, a window closed) while the keyboard is open.
    ViewerRun run = device.run({"event 23 0 0", "text right", "press Next"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    EXPECT_EQ(find_line(run.transcript_lines(), "CloseApp"), -1) << run.transcript;
    EXPECT_TRUE(lines_with(run.transcript, "@Nothing_found").empty()) << run.transcript;
    EXPECT_TRUE(shows(run, "1/3") && shows(run, "2/3")) << run.transcript;
}

INSTANTIATE_TEST_SUITE_P(
    EachReader, PasswordCycle,
    testing::Values(Encrypted{"locked.cbz", {"zip", "-q", "-P", "right", "OUT"}},
                    Encrypted{"locked.cbr", {"rar", "a", "-inul", "-pright", "OUT"}},
                    Encrypted{"locked.cb7", {"7z", "a", "-bd", "-pright", "OUT"}},
                    // Nothing listed before the password: the opening itself asks for it.
                    Encrypted{"headers.cbr", {"rar", "a", "-inul", "-hpright", "OUT"}},
                    Encrypted{"headers.cb7", {"7z", "a", "-bd", "-pright", "-mhe=on", "OUT"}},
                    Encrypted{"aes.cbz", {"7z", "a", "-bd", "-tzip", "-mem=AES256", "-pright",
                                          "OUT"}}),
    [](const testing::TestParamInfo<Encrypted> &info) {
        std::string n = info.param.name;
        n[n.find('.')] = '_';
        return n;
    });

} // namespace
} // namespace lmqtest
