// A series of archives end to end: at the end of a volume the next one of its folder is offered,
// accepting hands it over to the next run, which starts it on its first page with the view of
// the volume before; books that are not archives of a folder never offer.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"

namespace lmqtest {
namespace {

class Series : public testing::Test {
protected:
    Device device;
    std::string vol1 = device.cbz_book("series/vol1.cbz", 2);
    std::string vol2 = device.cbz_book("series/vol2.cbz", 2);
    std::string vol10 = device.cbz_book("series/vol10.cbz", 3);
    std::string handover = device.root + "/tmp/lumaquire_last_archive_path";
    void SetUp() override {
        device.cbz_book("series/sub/vol11.cbz", 2);
        device.configure("log_dir_idx=1\ndo_start_next_archive=1\n");
    }
    static std::vector<std::string> offers(const ViewerRun &run) {
        return lines_with(run.transcript, "Dialog 2 ");
    }
};

TEST_F(Series, TheEndOfAVolumeOffersTheNextInNaturalOrderAndHandsItOver) {
    // vol10 was read before to its second page; as the next volume it starts on its first.
    ViewerRun earlier = device.run({"press Next", "quit"}, vol10);
    ASSERT_EQ(earlier.exit_status, 0) << earlier.err;

    // vol2 read at the width, right to left, to its end.
    ViewerRun run = device.run({"press OK", "menu 203", "hold Left", "press Next", "press Next",
                                "dialog 1", "press Next"},
                               vol2);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    ASSERT_EQ(offers(run).size(), 1u) << run.transcript;
    EXPECT_EQ(offers(run)[0], "Dialog 2 \"lumaquire\" \"At end of current archive. Open the next "
                              "one?\\n/mnt/ext1/series/vol10.cbz\" \"Yes\" \"No\"")
        << "the volume by its device path";
    auto t = run.transcript_lines();
    int dialog = find_line(t, "Dialog 2 ");
    int open = find_line(t, "OpenBook \"" + vol10 + "\"", dialog);
    EXPECT_GT(open, dialog) << run.transcript;
    EXPECT_GT(find_line(t, "CloseApp", open), open);
    EXPECT_EQ(read_file(handover), vol2 + std::string(1, '\0'));

    ViewerRun next = device.run({"quit"}, vol10);
    ASSERT_EQ(next.exit_status, 0) << next.err;
    // 60 x 80 pages at the width of 600 are ten times larger.
    EXPECT_FALSE(lines_with(next.transcript, "\"1/3 - 1000%\" \"p001.jpg\"").empty())
        << next.transcript;
    EXPECT_TRUE(lines_with(next.transcript, "\"2/3 ").empty()) << next.transcript;
    EXPECT_FALSE(file_exists(handover));
    std::string saved = device.saved_book_settings();
    ASSERT_EQ(saved.size(), 60u);
    EXPECT_EQ(static_cast<unsigned char>(saved[8]), 3);  // fit width
    EXPECT_EQ(static_cast<unsigned char>(saved[52]), 4); // right to left
}

TEST_F(Series, DeclinedOfferStaysOnTheLastPage) {
    ViewerRun run = device.run({"press Next", "press Next", "dialog 2", "press Next", "dialog 2"},
                               vol1);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto o = offers(run);
    ASSERT_EQ(o.size(), 2u) << run.transcript;
    EXPECT_NE(o[0].find("\\n/mnt/ext1/series/vol2.cbz\""), std::string::npos) << o[0];
    EXPECT_TRUE(lines_with(run.transcript, "OpenBook").empty());
    EXPECT_TRUE(lines_with(run.transcript, "CloseApp").empty());
    EXPECT_FALSE(file_exists(handover));
    EXPECT_EQ(lines_with(device.log(), "book state: C=2 N=2").size(), 1u) << device.log();
}

TEST_F(Series, BooksWithoutANextArchiveNeverOffer) {
    std::string folder_book = device.picture_book("series/pictures", 2);
    write_zip(device.root + "/mnt/ext1/series/sub/vol12.cbz", {{"p.jpg", jpeg_bytes(60, 80, 90)}});
    const std::pair<const char *, std::string> cases[] = {
        {"the last volume", vol10},
        {"the last volume of a sub-folder", device.root + "/mnt/ext1/series/sub/vol12.cbz"},
        {"a folder book", folder_book + "/page01.jpg"},
    };
    for (const auto &[name, path] : cases) {
        SCOPED_TRACE(name);
        ViewerRun run = device.run({"press Next", "press Next", "press Next", "press Next"}, path);
        ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
        EXPECT_TRUE(offers(run).empty()) << run.transcript;
        EXPECT_TRUE(lines_with(run.transcript, "CloseApp").empty());
    }
}

TEST_F(Series, OffOnlyWhenSwitchedOff) {
    device.configure("log_dir_idx=1\ndo_start_next_archive=0\n");
    ViewerRun run = device.run({"press Next", "press Next"}, vol1);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    EXPECT_TRUE(offers(run).empty()) << run.transcript;
}

} // namespace
} // namespace lmqtest
