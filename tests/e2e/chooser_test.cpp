// The folder chooser end to end: the storage roots, a folder's listing and its order, going up
// and down, opening a folder or a file as a book, and a command-line folder leading to it.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"

namespace lmqtest {
namespace {

// The entry lines of every OpenContents of a run, each list as one vector.
std::vector<std::vector<std::string>> listings(const ViewerRun &run) {
    std::vector<std::vector<std::string>> out;
    auto t = run.transcript_lines();
    for (int at : find_lines(t, "OpenContents ")) {
        std::vector<std::string> list = {t[static_cast<size_t>(at)]};
        auto items = menu_items(t, at);
        list.insert(list.end(), items.begin(), items.end());
        out.push_back(list);
    }
    return out;
}

class Chooser : public testing::Test {
protected:
    Device device;
    std::string ext1 = device.root + "/mnt/ext1";
    void SetUp() override {
        std::string comics = ext1 + "/comics";
        for (const char *folder : {"/a10", "/a2", "/zz"}) make_dirs(comics + folder);
        std::string page = jpeg_bytes(60, 80, 100);
        for (const char *name : {"/vol10.cbz", "/vol2.cbz", "/book.epub", "/noext"})
            write_zip(comics + name, {{"p.jpg", page}});
        write_file(comics + "/Cover.JPG", page);
        write_file(comics + "/notes.txt", "not a book");
        write_file(comics + "/a2/p1.jpg", page);
        write_file(comics + "/a2/p2.jpg", page);
    }
};

TEST_F(Chooser, WalksFromTheRootsIntoAFolderAndBack) {
    ViewerRun run = device.run_without_path({"contents 0", "contents 2", "contents 1",
                                             "contents 1", "cancel"});
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto lists = listings(run);
    ASSERT_EQ(lists.size(), 5u) << run.transcript;
    const std::vector<std::string> roots = {"OpenContents 2 1", "  1 0 0 \"Device memory\"",
                                            "  1 1 1 \"SD card\""};
    EXPECT_EQ(lists[0], roots);
    // The listed folder by its device path, not by the host folder standing in for it. No save
    // folder: it is made only when a page is copied.
    const std::vector<std::string> memory = {
        "OpenContents 4 1", "  1 0 0 \"/mnt/ext1/\"", "  2 1 1 \"../\"",
        "  2 2 2 \"comics/\"", "  2 3 3 \"system/\""};
    EXPECT_EQ(lists[1], memory);
    // Folders first, then archives (by content or ending) and pictures in natural order; the
    // epub and the text file are left out.
    const std::vector<std::string> comics = {
        "OpenContents 9 1",        "  1 0 0 \"/mnt/ext1/comics/\"",
        "  2 1 1 \"../\"",         "  2 2 2 \"a2/\"",
        "  2 3 3 \"a10/\"",        "  2 4 4 \"zz/\"",
        "  2 5 5 \"Cover.JPG\"",   "  2 6 6 \"noext\"",
        "  2 7 7 \"vol2.cbz\"",    "  2 8 8 \"vol10.cbz\""};
    EXPECT_EQ(lists[2], comics);
    // ".." from the comics lists device memory, from device memory the roots.
    EXPECT_EQ(lists[3], memory);
    EXPECT_EQ(lists[4], roots);
}

TEST_F(Chooser, TheFirstEntryOpensTheListedFolderAsABook) {
    ViewerRun run = device.run_without_path({"contents 0", "contents 2", "contents 2",
                                             "contents 0", "press Next"});
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    EXPECT_EQ(listings(run).size(), 4u) << run.transcript;
    EXPECT_FALSE(lines_with(run.transcript, "\"1/2 - 950%\" \"p1.jpg\"").empty()) << run.transcript;
    EXPECT_FALSE(lines_with(run.transcript, "\"2/2 - 950%\" \"p2.jpg\"").empty()) << run.transcript;
}

TEST_F(Chooser, PickingAnArchiveOpensItAndTellsThePlatform) {
    ViewerRun run = device.run_without_path({"contents 0", "contents 2", "contents 8"});
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    std::string cbz = ext1 + "/comics/vol10.cbz";
    auto t = run.transcript_lines();
    int page = find_line(t, "StretchBitmap");
    EXPECT_GE(page, 0) << run.transcript;
    EXPECT_GE(find_line(t, "BookReady \"" + cbz + "\"", page), 0) << run.transcript;
    EXPECT_FALSE(lines_with(run.transcript, "AddLastOpen \"" + cbz + "\"").empty());
    EXPECT_EQ(listings(run).size(), 3u);
}

TEST_F(Chooser, ClosingItWithNoBookOpenEndsTheViewer) {
    for (const char *input : {"press Menu", "press Back", "tap 300 400"}) {
        SCOPED_TRACE(input);
        ViewerRun run = device.run_without_path({"cancel", input, "press Next"});
        ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
        auto t = run.transcript_lines();
        const int end = find_line(t, "CloseApp");
        ASSERT_GE(end, 0) << run.transcript;
        EXPECT_EQ(listings(run).size(), 1u) << "no empty list of pages: " << run.transcript;
        EXPECT_EQ(find_line(t, "OpenMenu"), -1) << run.transcript;
    }
}

TEST_F(Chooser, OkAfterClosingItWithNoBookOpenShowsItAgain) {
    ViewerRun run = device.run_without_path({"cancel", "press OK", "contents 0", "cancel",
                                             "press Back", "press Next"});
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto lists = listings(run);
    ASSERT_EQ(lists.size(), 3u) << run.transcript;
    EXPECT_EQ(lists[1], lists[0]) << "the roots again";
    EXPECT_EQ(lists[2][1], "  1 0 0 \"/mnt/ext1/\"");
    auto t = run.transcript_lines();
    EXPECT_GE(find_line(t, "CloseApp", find_lines(t, "OpenContents ").back()), 0) << run.transcript;
    EXPECT_EQ(find_line(t, "OpenMenu"), -1) << run.transcript;
}

TEST_F(Chooser, TheMainMenuShowsItAtTheOpenBooksFolder) {
    ViewerRun run =
        device.run({"press OK", "menu 1700", "contents 7", "quit"}, ext1 + "/comics/vol10.cbz");
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto lists = listings(run);
    ASSERT_EQ(lists.size(), 1u) << run.transcript;
    ASSERT_GE(lists[0].size(), 9u) << run.transcript;
    EXPECT_EQ(lists[0][1], "  1 0 0 \"/mnt/ext1/comics/\"");
    EXPECT_EQ(lists[0][8], "  2 7 7 \"vol2.cbz\"");
    // The row picked replaces the open book.
    EXPECT_FALSE(lines_with(run.transcript, "BookReady \"" + ext1 + "/comics/vol2.cbz\"").empty())
        << run.transcript;
}

TEST_F(Chooser, AFolderOnTheCommandLineIsListedAndItsFirstRowOpensIt) {
    ViewerRun run = device.run({"contents 0", "press Next"}, ext1 + "/comics/a2/");
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto t = run.transcript_lines();
    const std::vector<std::string> a2 = {"OpenContents 4 1", "  1 0 0 \"/mnt/ext1/comics/a2/\"",
                                         "  2 1 1 \"../\"", "  2 2 2 \"p1.jpg\"",
                                         "  2 3 3 \"p2.jpg\""};
    auto lists = listings(run);
    ASSERT_EQ(lists.size(), 1u) << run.transcript;
    EXPECT_EQ(lists[0], a2);
    // The show event that follows start-up neither ends the run nor draws a page.
    int list = find_line(t, "OpenContents ");
    int show = find_line(t, "event 23 0 0", list);
    ASSERT_GT(show, list) << run.transcript;
    auto after_show = until_next_event(t, show);
    EXPECT_EQ(find_line(after_show, "CloseApp"), -1) << run.transcript;
    EXPECT_EQ(find_line(after_show, "Message"), -1) << run.transcript;
    // The first row opens the folder as a book.
    EXPECT_FALSE(lines_with(run.transcript, "\"1/2 - 950%\" \"p1.jpg\"").empty()) << run.transcript;
    EXPECT_FALSE(lines_with(run.transcript, "\"2/2 - 950%\" \"p2.jpg\"").empty()) << run.transcript;
}

} // namespace
} // namespace lmqtest
