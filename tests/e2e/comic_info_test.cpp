// A book's ComicInfo.xml end to end, in every book kind and in a folder: a manga opens right to
// left the first time (saved settings win afterwards), its texts and marked pages show in the
// page information, the file is never a page, and a malformed, oversized or DOCTYPE file is
// ignored with a log line.
#include <gtest/gtest.h>

#include "book/comic_info.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/tools.h"

namespace lmqtest {
namespace {

const std::string kManga =
    "<?xml version=\"1.0\"?>\n<ComicInfo><Title>Night Train</Title><Series>Rails</Series>"
    "<Number>7</Number><Manga>YesAndRightToLeft</Manga><Pages>"
    "<Page Image=\"0\" Type=\"FrontCover\"/><Page Image=\"2\" Type=\"Deleted\"/>"
    "</Pages></ComicInfo>\n";
const std::string kWestern =
    "<ComicInfo><Title>Day Trip</Title><Manga>No</Manga></ComicInfo>";
const std::string kMalformed = "<ComicInfo><Title>Broken<Manga>YesAndRightToLeft</Manga>";
const std::string kDoctype =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE ComicInfo [<!ENTITY rtl \"YesAndRightToLeft\">]>\n"
    "<ComicInfo><Manga>&rtl;</Manga></ComicInfo>";
// Well-formed and a manga, but over the size limit: refused unread.
std::string oversized() {
    std::string padding(book::kMaxComicInfoBytes, ' ');
    return "<ComicInfo><Manga>YesAndRightToLeft</Manga>" + padding + "</ComicInfo>";
}

constexpr unsigned char kLeftToRight = 8, kRightToLeft = 4;

struct Kind {
    const char *name;                 // the book's file name; "" for a folder book
    std::vector<std::string> command; // the tool, OUT standing for the book
    const char *config = "";          // the viewer's configuration lines
};

const std::vector<Kind> &kinds() {
    static const std::vector<Kind> k = {
        {"book.cbz", {"zip", "-q", "OUT"}},
        {"book.cb7", {"7z", "a", "-bd", "OUT"}},
        {"book.cbr", {"rar", "a", "-inul", "OUT"}},
        // RAR entries judged by their first bytes, in the listing helper.
        {"by content.cbr", {"rar", "a", "-inul", "OUT"}, "check_rar_images=1\n"},
        {"book.cbt", {"tar", "cf", "OUT"}},
        {"book.tgz", {"tar", "czf", "OUT"}},
        {"", {}},
    };
    return k;
}

// A book of three pages and a ComicInfo.xml of the given bytes (none when empty); returns the
// path the viewer is given.
std::string make_book(const Device &device, const Kind &kind, const std::string &comic_info,
                      const std::string &info_name = "ComicInfo.xml") {
    const bool folder = kind.command.empty();
    std::string src = folder ? device.root + "/mnt/ext1/comics/book" : make_temp_dir("lmq-pages");
    make_dirs(src);
    std::vector<std::string> files = write_pages(src, 3);
    if (!comic_info.empty()) {
        write_file(src + "/" + info_name, comic_info);
        files.push_back(info_name);
    }
    if (folder) return src + "/p1.jpg";
    std::string dir = device.root + "/mnt/ext1/comics";
    make_dirs(dir);
    std::string path = dir + "/" + kind.name;
    std::vector<std::string> command = kind.command;
    for (auto &arg : command)
        if (arg == "OUT") arg = path;
    command.insert(command.end(), files.begin(), files.end());
    EXPECT_EQ(run_tool(command, src), 0) << kind.name;
    return path;
}

std::string label(const Kind &kind) { return *kind.name ? kind.name : "folder"; }

// The middle of the bottom band of the 600 x 760 view asks for the page information.
const std::vector<std::string> kInfoThenQuit = {"tap 300 700", "quit"};

std::string page_info(const ViewerRun &run) {
    auto messages = lines_with(run.transcript, "Message 1 ");
    return messages.empty() ? std::string() : messages.back();
}

unsigned char saved_direction(const Device &device) {
    std::string saved = device.saved_book_settings();
    return saved.size() == 60 ? static_cast<unsigned char>(saved[56]) : 0;
}

struct Content {
    const char *name;
    std::string bytes;
    unsigned char direction;  // the reading direction the first opening saves
    const char *info;         // what the page information carries, or "" for nothing added
    const char *log;          // a log line's text, or ""
};

TEST(ComicInfo, EveryBookKindReadsItsFileAndNeverShowsItAsAPage) {
    const Content contents[] = {
        {"manga", kManga, kRightToLeft,
         "\\nNight Train\\nRails #7\\nFront cover: 1\\nDeleted pages: 3\" 3000",
         "ComicInfo.xml: front cover page(s) 0"},
        {"western", kWestern, kLeftToRight, "\\nDay Trip\" 3000",
         "ComicInfo.xml: title \"Day Trip\""},
        {"malformed", kMalformed, kLeftToRight, "", "ComicInfo.xml damaged and ignored"},
        {"doctype", kDoctype, kLeftToRight, "", "ComicInfo.xml refused and ignored"},
        {"oversized", oversized(), kLeftToRight, "", "ComicInfo.xml refused and ignored"},
        {"none", "", kLeftToRight, "", ""},
    };
    for (const Kind &kind : kinds()) {
        for (const Content &c : contents) {
            SCOPED_TRACE(label(kind) + ", " + c.name);
            Device device;
            device.configure(std::string("log_dir_idx=1\n") + kind.config);
            std::string book = make_book(device, kind, c.bytes);
            ViewerRun run = device.run(kInfoThenQuit, book);
            ASSERT_EQ(run.exit_status, 0) << run.err;
            // Three pages: the metadata file is not one of them.
            EXPECT_FALSE(lines_with(run.transcript, "\"1/3 - ").empty()) << run.transcript;
            EXPECT_EQ(saved_direction(device), c.direction);
            const std::string info = page_info(run);
            if (*c.info) {
                EXPECT_NE(info.find(c.info), std::string::npos) << info;
            } else {
                EXPECT_NE(info.find("%\\n\" 3000"), std::string::npos) << info;
            }
            if (*c.log) {
                EXPECT_FALSE(lines_with(device.log(), c.log).empty()) << device.log();
            }
        }
    }
}

TEST(ComicInfo, OnlyTheFileAtTheTopOfTheBookCounts) {
    Device device;
    const Kind zip{"book.cbz", {"zip", "-q", "OUT"}};
    std::string src = make_temp_dir("lmq-pages");
    make_dirs(src + "/extras");
    std::vector<std::string> files = write_pages(src, 2);
    write_file(src + "/extras/ComicInfo.xml", kManga);
    files.push_back("extras/ComicInfo.xml");
    std::string dir = device.root + "/mnt/ext1/comics";
    make_dirs(dir);
    std::vector<std::string> command = {"zip", "-q", dir + "/book.cbz"};
    command.insert(command.end(), files.begin(), files.end());
    ASSERT_EQ(run_tool(command, src), 0);
    ViewerRun run = device.run(kInfoThenQuit, dir + "/book.cbz");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(saved_direction(device), kLeftToRight);
    EXPECT_EQ(page_info(run).find("Night Train"), std::string::npos) << page_info(run);
}

TEST(ComicInfo, SavedSettingsWinOverTheMangaDirection) {
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(label(kind));
        Device device;
        device.configure(std::string("log_dir_idx=1\n") + kind.config);
        std::string book = make_book(device, kind, kManga, "comicinfo.XML");
        ASSERT_EQ(device.run({"quit"}, book).exit_status, 0);
        ASSERT_EQ(saved_direction(device), kRightToLeft) << "the name is matched in any case";
        // The reader turns the direction back to left to right; the book keeps it.
        const std::string tag = "using settings file ";
        auto lines = lines_with(device.log(), tag);
        ASSERT_FALSE(lines.empty());
        const std::string path = lines.back().substr(lines.back().find(tag) + tag.size());
        std::string saved = read_file(path);
        ASSERT_EQ(saved.size(), 60u);
        saved[56] = static_cast<char>(kLeftToRight);
        write_file(path, saved);
        ASSERT_EQ(device.run({"quit"}, book).exit_status, 0);
        EXPECT_EQ(saved_direction(device), kLeftToRight);
    }
}

} // namespace
} // namespace lmqtest
