// The two settings editors end to end: which changes act at once, which only next time, the
// save folder that cannot be made, the log folder moving, and the display settings redrawing
// the page.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"

namespace lmqtest {
namespace {

class Editors : public testing::Test {
protected:
    Device device;
    std::string book;
    void SetUp() override {
        device.env["LMQ_SOFTWARE_VERSION"] = "U632.3.1.1";
        book = device.picture_book("b", 2) + "/page01.jpg";
    }
    std::string config_file() const {
        return read_file(device.root + "/mnt/ext1/system/config/lumaquire.cfg");
    }
};

// The answer of the viewer to the nth "config" line: the lines after the OpenConfigEditor
// listing (for n = 0) up to the next event are all that happened while the editor was open.
std::vector<std::string> after_editor(const ViewerRun &run) {
    auto t = run.transcript_lines();
    int at = find_line(t, "OpenConfigEditor ");
    if (at < 0) return {};
    return until_next_event(t, at + static_cast<int>(menu_items(t, at).size()));
}

// Nothing saved: the editor shows "Open at beginning when archive was finished" and "Ask to
// open next archive" on, and the viewer acts so: the end of a volume offers the next one, and
// the volume left on its last page reopens at its first.
TEST_F(Editors, WithNothingSavedTheResetAndTheNextArchiveOfferShowOnAndAreOn) {
    device.configure("log_dir_idx=1\n");
    const std::string vol1 = device.cbz_book("series/vol1.cbz", 2);
    device.cbz_book("series/vol2.cbz", 2);
    ViewerRun run = device.run(
        {"press OK", "menu 700", "config close", "press Next", "press Next", "dialog 2"}, vol1);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto t = run.transcript_lines();
    const auto items = menu_items(t, find_line(t, "OpenConfigEditor "));
    for (const char *key : {"\"do_reset_last_page\"", "\"do_start_next_archive\""}) {
        SCOPED_TRACE(key);
        auto item = std::find_if(items.begin(), items.end(), [&](const std::string &line) {
            return line.find(key) != std::string::npos;
        });
        ASSERT_NE(item, items.end()) << run.transcript;
        EXPECT_TRUE(item->ends_with(" \"1\"")) << *item;
    }
    EXPECT_EQ(lines_with(run.transcript, "Dialog 2 ").size(), 1u) << run.transcript;

    ViewerRun again = device.run({"quit"}, vol1);
    ASSERT_EQ(again.exit_status, 0) << again.err;
    auto bars = lines_with(again.transcript, "DrawPanel pagemap");
    ASSERT_FALSE(bars.empty()) << again.transcript;
    EXPECT_NE(bars.back().find("\"1/2 - "), std::string::npos) << bars.back();
}

TEST_F(Editors, StepPercentageActsAtOnceAndIsClamped) {
    // A page three screens high at fit width: Down moves by the step share of the 760 rows.
    write_jpeg_grey(device.root + "/mnt/ext1/tall/p.jpg", 600, 2400, solid_grey(600, 2400, 128));
    device.configure("log_dir_idx=1\nlayout_mode=3\n");
    const std::pair<const char *, const char *> cases[] = {
        {"50", "StretchBitmap 0 -380 600 2400"}, {"250", "StretchBitmap 0 -760 600 2400"},
        {"75", "StretchBitmap 0 -570 600 2400"}};
    for (const auto &[value, stretch] : cases) {
        SCOPED_TRACE(value);
        ViewerRun run = device.run({"press OK", "menu 700", std::string("config step_percentage ") + value,
                                    "config close", "press Down"},
                                   device.root + "/mnt/ext1/tall/p.jpg");
        ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
        auto t = run.transcript_lines();
        auto down = until_next_event(t, find_line(t, "event 26 18 0"));
        EXPECT_GE(find_line(down, stretch), 0) << run.transcript;
        EXPECT_NE(config_file().find(std::string("step_percentage=") + value + "\n"),
                  std::string::npos)
            << config_file();
    }
}

TEST_F(Editors, CropSettingsApplyToThePageShownAgain) {
    // White page with a dark block from (100, 200) to (499, 599).
    std::string page = device.margins_page();
    // Every change re-chooses the log folder, which starts the log afresh: the log holds what
    // the last change did.
    const struct {
        std::vector<std::string> changes;
        const char *margins;
        const char *status;
    } cases[] = {
        {{"config do_crop_margins 1"}, "l = 96, r = 96, t = 196, b = 196", "\"1/1 - 147% >||<\""},
        {{"config do_crop_margins 1", "config margin_size_idx 2"},
         "l = 92, r = 92, t = 192, b = 192", "\"1/1 - 144% >||<\""},
        {{"config margin_size_idx 0", "config do_crop_margins 1"},
         "l = 98, r = 98, t = 198, b = 198", "\"1/1 - 149% >||<\""},
        {{"config do_crop_margins 1", "config do_crop_margins 0"}, "l = 0, r = 0, t = 0, b = 0",
         "\"1/1 - 95%\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.margins);
        device.configure("log_dir_idx=1\n");
        std::vector<std::string> script = {"press OK", "menu 700"};
        script.insert(script.end(), c.changes.begin(), c.changes.end());
        script.push_back("config close");
        ViewerRun run = device.run(script, page);
        ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
        auto margins = lines_with(device.log(), "l = ");
        ASSERT_FALSE(margins.empty()) << device.log();
        EXPECT_EQ(margins.back(), c.margins);
        auto bars = lines_with(run.transcript, "DrawPanel ");
        ASSERT_FALSE(bars.empty());
        EXPECT_NE(bars.back().find(c.status), std::string::npos) << bars.back();
    }
}

TEST_F(Editors, LayoutModeIsSavedButTheOpenBookIsNotRefitted) {
    ViewerRun run = device.run({"press OK", "menu 700", "config layout_mode 3", "config close"},
                               book);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto answer = after_editor(run);
    // Shown again at the fit it had (fit page 95%), not at the width fit (100%).
    EXPECT_GE(find_line(answer, "ClearScreen"), 0) << run.transcript;
    EXPECT_GE(find_line(answer, "StretchBitmap 15 0 570 760 570x760x8"), 0) << run.transcript;
    EXPECT_NE(config_file().find("layout_mode=3\n"), std::string::npos) << config_file();
    // An archive opened later, without settings of its own, takes it: 60 x 80 at the width.
    ViewerRun next = device.run({"quit"}, device.cbz_book("other.cbz", 1));
    ASSERT_EQ(next.exit_status, 0) << next.err;
    EXPECT_FALSE(lines_with(next.transcript, "\"1/1 - 1000%\"").empty()) << next.transcript;
}

TEST_F(Editors, LogFolderMoveDeletesTheOldLogThere) {
    write_file(device.root + "/mnt/ext2/lmq.log", "a log of an earlier run\n");
    ViewerRun run = device.run({"press OK", "menu 700", "config log_dir_idx 2", "config close",
                                "press Down"},
                               book);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    std::string sd_log = read_file(device.root + "/mnt/ext2/lmq.log");
    EXPECT_EQ(sd_log.find("earlier run"), std::string::npos) << sd_log;
    // Lines after the change go to the new place.
    EXPECT_NE(sd_log.find("Key Down click"), std::string::npos) << sd_log;
    EXPECT_EQ(device.log().find("Key Down click"), std::string::npos);
}

TEST_F(Editors, UncreatableSaveFolderShowsTheDialogAndSavesNothing) {
    write_file(device.root + "/mnt/ext1/blocker", "a file where a folder would go");
    std::string before = config_file();
    ViewerRun run = device.run({"press OK", "menu 700", "config save_dir /mnt/ext1/blocker/saved",
                                "dialog 1", "config close", "press OK", "menu 1100"},
                               book);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto answer = after_editor(run);
    ASSERT_FALSE(answer.empty()) << run.transcript;
    EXPECT_EQ(answer[0].rfind("Dialog 4 \"lumaquire\" \"", 0), 0u) << answer[0];
    EXPECT_EQ(answer[0].substr(answer[0].size() - 3), " \"\"") << answer[0];
    // Nothing shown again until the dialog is closed, and closing it redraws.
    int dialog_at = find_line(answer, "Dialog 4");
    EXPECT_EQ(find_line(answer, "ClearScreen"), find_line(answer, "ClearScreen", dialog_at + 1));
    EXPECT_GE(find_line(answer, "ClearScreen", dialog_at + 1), 0) << run.transcript;
    EXPECT_EQ(config_file(), before);
    // Without a save folder, copying does nothing.
    EXPECT_TRUE(lines_with(run.transcript, "Message ").empty()) << run.transcript;
    EXPECT_FALSE(file_exists(device.root + "/mnt/ext1/blocker/saved"));
}

TEST_F(Editors, GammaPointTwoDarkensThePageAtOnce) {
    std::string page = device.root + "/mnt/ext1/grey/p.png";
    write_png_grey(page, 600, 760, solid_grey(600, 760, 128));
    std::string dir = make_temp_dir("lmq-shots");
    ViewerRun run = device.run({"shot " + dir + "/before.pgm", "press OK", "menu 800",
                                "config gamma 9", "config close", "shot " + dir + "/after.pgm"},
                               page);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto answer = after_editor(run);
    EXPECT_GE(find_line(answer, "StretchBitmap 0 0 600 760 600x760x8"), 0) << run.transcript;
    double before = mean_grey(dir + "/before.pgm"), after = mean_grey(dir + "/after.pgm");
    ASSERT_GT(before, 0);
    // 128 becomes (128 / 255)^5 x 255, about 8, on the 760 page rows; the bar stays as it was.
    EXPECT_LT(after, before - 80) << before << " " << after;
    // The book keeps the index of the gamma chosen.
    std::string saved = device.saved_book_settings();
    ASSERT_EQ(saved.size(), 60u);
    EXPECT_EQ(static_cast<unsigned char>(saved[40]), 9);
}

} // namespace
} // namespace lmqtest
