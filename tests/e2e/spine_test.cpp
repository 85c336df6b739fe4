// The application spine end to end: start-up order, the log line of every key, long presses,
// gesture cancellation and the exit steps, through the real binary and the headless platform.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"

namespace lmqtest {
namespace {

// Runs the real viewer on a scripted list of key presses and raw events, then judges it by what it
// leaves behind: the platform-call transcript, its own log and files on the emulated device. Each
// test gets a fresh fixture, so the device tree, the three-page book and changed environment
// entries are not shared between tests. Where order matters, a test searches onward from its
// previous match instead of only checking that a line exists.
class Spine : public testing::Test {
protected:
    Device device;
    // Must stay declared after device, since members initialise in declaration order and this one
    // calls into it. It names the first picture because a folder book is opened through a picture,
    // not through the folder path.
    std::string book = device.picture_book("comics/book", 3) + "/page01.jpg";
};

TEST_F(Spine, StartUpLogsTheCapabilitiesFirstAndShowsTheBook) {
    // Model and firmware come from this one string: U632.6.5.1234 is logged as model 632 and
    // firmware 6.5, without the last group.
    device.env["LMQ_SOFTWARE_VERSION"] = "U632.6.5.1234"; // the version the log must show
    ViewerRun run = device.run({"quit"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::string log = device.log();
    // The log is chosen by the global settings, so its first lines are the capability dump.
    EXPECT_EQ(log.rfind("Model number = 632\nFirmware version = 6.5\n", 0), 0u) << log;
    auto t = run.transcript_lines();
    // Events 21, 23 and 22 are InkView's init, show and exit. Each search starts at the previous
    // hit, so the strict comparisons below prove the order as well as the presence of every step.
    int init = find_line(t, "event 21 0 0");
    int panel = find_line(t, "SetPanelType 1", init);
    int page = find_line(t, "StretchBitmap", panel);
    int recent = find_line(t, "AddLastOpen", page);
    int show = find_line(t, "event 23 0 0", recent);
    int ready = find_line(t, "BookReady", show);
    int exit = find_line(t, "event 22 0 0", ready);
    EXPECT_TRUE(init >= 0 && panel > init && page > panel && recent > page && show > recent &&
                ready > show && exit > ready)
        << run.transcript;
    // The page is painted before the show event arrives, and the log records that this event skips
    // a second redraw.
    EXPECT_NE(log.find("EVT_SHOW: dont_redraw = 1, infile.empty = 0"), std::string::npos);
}

TEST_F(Spine, EveryKeyLogsItsLine) {
    // Menu and OK each open something on screen, so cancel and menu cancel dismiss it before the
    // next key is sent. Minus shares its click line with Prev, and Plus with Next, but their holds
    // log separately.
    ViewerRun run = device.run({"press Up", "press Down", "press Left", "press Right",
                                "press Minus", "press Prev", "press Plus", "press Next",
                                "press Back", "press Menu", "cancel", "press OK", "menu cancel",
                                "hold OK", "hold Up", "hold Down", "hold Left", "hold Right",
                                "hold Minus", "hold Plus", "hold Menu", "hold Prev",
                                "hold Next"},
                               book);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    std::string log = device.log();
    const char *expected[] = {
        "Key Up click", "Key Down click", "Key Left click", "Key Right click",
        "Key Prev (Minus) click", "Key Prev (Minus) click", "Key Next (Plus) click",
        "Key Next (Plus) click", "Key Back click", "Key Menu click", "Key OK click",
        "Key OK hold", "Key Up hold", "Key Down hold", "Key Left hold", "Key Right hold",
        "Key Minus hold", "Key Plus hold", "Key Menu hold", "Key Prev hold", "Key Next hold"};
    size_t pos = 0;
    for (const char *line : expected) {
        size_t at = log.find(std::string("\n") + line + "\n", pos);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line;
        // Stepping one past the match stops a repeated line, such as the two Prev clicks, from
        // matching the same entry twice. It still leaves the closing newline available as the
        // opening newline of the next line.
        pos = at + 1;
    }
}

TEST_F(Spine, LongBackEndsTheRunWithoutAHoldLine) {
    // The two Down presses are there to go unlogged: the long Back must have ended the run before
    // they are handled.
    ViewerRun run = device.run({"hold Back", "press Down", "press Down"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::string log = device.log();
    EXPECT_EQ(log.find("Back hold"), std::string::npos);
    EXPECT_EQ(log.find("Key Down click"), std::string::npos);
    EXPECT_FALSE(lines_with(run.transcript, "CloseApp").empty());
}

TEST_F(Spine, ReleaseAfterALongPressDoesNothing) {
    // Key 18 is Down. After the hold come a release (26) and a further repeat (28) with count 2,
    // and neither may add a click or a second hold line.
    ViewerRun run = device.run({"hold Down", "event 26 18 3", "event 28 18 2"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::string log = device.log();
    EXPECT_EQ(lines_with(log, "Key Down hold").size(), 1u);
    EXPECT_TRUE(lines_with(log, "Key Down click").empty());
}

TEST_F(Spine, PrevAndNextHoldsDoNothingWithDirectionKeys) {
    ViewerRun run = device.run({"hold Prev", "hold Next"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    auto t = run.transcript_lines();
    // The window runs from the first hold event to the exit event, which leaves out the start-up
    // paint and the cover drawn at exit.
    int from = find_line(t, "event 28 24 1");
    int to = find_line(t, "event 22 0 0", from);
    ASSERT_TRUE(from >= 0 && to > from);
    for (int i = from; i < to; ++i) {
        EXPECT_NE(t[i], "ClearScreen");
        EXPECT_NE(t[i], "FullUpdate");
    }
}

TEST_F(Spine, KeyDuringAGestureCancelsItAndStillActs) {
    // The pointer goes down and is never lifted, so the gesture is still open when the key press,
    // event type 25, arrives.
    ViewerRun run = device.run({"event 30 300 400", "press Down"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(read_file(device.device_file("/tmp/lumaquire.out")),
              "Pointer action canceled by event type: 25\n");
    EXPECT_FALSE(lines_with(device.log(), "Key Down click").empty());
}

TEST_F(Spine, ExitLeavesTheCoverAndRemovesTheDisplayConfiguration) {
    write_file(device.device_file("/mnt/ext1/system/logo/bookcover.lnk"), "old link");
    ViewerRun run = device.run({"press Next", "quit"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_TRUE(file_exists(device.device_file("/mnt/ext1/system/logo/bookcover")));
    EXPECT_FALSE(file_exists(device.device_file("/mnt/ext1/system/logo/bookcover.lnk")));
    EXPECT_FALSE(file_exists(device.device_file("/tmp/dispcfg")));
    EXPECT_FALSE(lines_with(run.transcript, "SaveBitmap").empty());
}

TEST_F(Spine, ABookThatDidNotOpenLeavesTheLastCover) {
    ASSERT_EQ(device.run({"quit"}, book).exit_status, 0);
    const std::string cover_path = device.device_file("/mnt/ext1/system/logo/bookcover");
    const std::string cover = read_file(cover_path);
    // Without this check, an empty cover before and after would compare equal and prove nothing.
    ASSERT_FALSE(cover.empty());
    const std::string broken = device.root + "/mnt/ext1/comics/broken.cbz";
    write_file(broken, "not an archive");
    ViewerRun run = device.run({}, broken);
    EXPECT_FALSE(lines_with(run.transcript, "CloseApp").empty()) << run.transcript;
    EXPECT_TRUE(lines_with(run.transcript, "SaveBitmap").empty()) << run.transcript;
    EXPECT_EQ(read_file(cover_path), cover);
}

TEST_F(Spine, WithoutAPathTheChooserShowsAndTheCoverIsStillWritten) {
    // A display configuration left behind by a run that did not reach its exit.
    write_file(device.device_file("/tmp/dispcfg"), "brightness=2\n");
    // Cancelling the chooser ends the run normally, and the exit steps still write a cover
    // although no book was opened.
    ViewerRun run = device.run_without_path({"cancel"});
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto t = run.transcript_lines();
    EXPECT_GE(find_line(t, "OpenContents 2 1"), 0) << run.transcript;
    EXPECT_TRUE(file_exists(device.device_file("/mnt/ext1/system/logo/bookcover")));
    EXPECT_FALSE(file_exists(device.device_file("/tmp/dispcfg")));
}

} // namespace
} // namespace lmqtest
