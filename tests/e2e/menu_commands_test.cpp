// The main menu end to end: its tree by firmware and device, and what each command does to the
// screen, the settings and the files, as the transcript and the log show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/e2e/e2e_fixture.h"

namespace lmqtest {
namespace {

// The menu listing as one line: a title is "h", a command its code, a submenu its items in
// brackets. "h 100 [200 201] 1500" is a title, Go to page, a two-item submenu and Exit.
std::string menu_shape(const std::vector<std::string> &items) {
    std::string out;
    int depth = 1;
    for (const std::string &line : items) {
        int level = static_cast<int>(line.find_first_not_of(' ') / 2);
        for (; depth > level; --depth) out += "]";
        std::istringstream in(line);
        std::string kind;
        int command = 0;
        in >> kind >> command;
        if (!out.empty() && out.back() != '[') out += " ";
        if (kind == "header") out += "h";
        else if (kind == "submenu") {
            out += "[";
            ++depth;
        } else out += std::to_string(command);
    }
    for (; depth > 1; --depth) out += "]";
    return out;
}

// The nth OpenMenu of a run and its item lines.
std::vector<std::string> nth_menu(const ViewerRun &run, size_t n, std::string *open_line = nullptr) {
    auto t = run.transcript_lines();
    auto at = find_lines(t, "OpenMenu ");
    if (at.size() <= n) return {};
    if (open_line) *open_line = t[static_cast<size_t>(at[n])];
    return menu_items(t, at[n]);
}

// What the viewer did in answer to the choice made in the nth menu.
std::vector<std::string> answer_to_menu(const ViewerRun &run, size_t n) {
    auto t = run.transcript_lines();
    auto at = find_lines(t, "OpenMenu ");
    if (at.size() <= n) return {};
    int last = at[n] + static_cast<int>(menu_items(t, at[n]).size());
    return until_next_event(t, last);
}

bool has_line_starting(const std::vector<std::string> &lines, const std::string &prefix) {
    return find_line(lines, prefix) >= 0;
}

bool has_text(const std::vector<std::string> &lines, const std::string &needle) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string &l) { return l.find(needle) != std::string::npos; });
}

std::string joined(const std::vector<std::string> &lines) {
    std::string s;
    for (const auto &l : lines) s += l + "\n";
    return s;
}

const std::string Z = "[200 206 201 202 203 204 [215 235] 240]";
const std::string C = "[500 [510 511 512] [520 521 522]]";
const std::string P = "[600 601 [602 603 604]]";
const std::string R = "[1000 1001 1003 1002]";

struct TreeCase {
    const char *name;
    const char *version;
    const char *caps;  // capability override lines
    std::map<std::string, std::string> env;
    std::string shape;
};

TEST(MenuTree, ShapeFollowsFirmwareAndDevice) {
    const TreeCase cases[] = {
        {"firmware 3, touch", "U632.3.1.1", "", {},
         "h 100 " + Z + " 400 300 1600 " + C + " " + P + " 700 800 " + R + " 900 1100 1300 1400 1700 1500"},
        {"firmware 3, no touch", "U632.3.1.1", "has_touchscreen=0\n", {},
         "h 100 " + Z + " 400 300 " + C + " " + P + " 700 800 " + R + " 900 1100 1300 1400 1700 1500"},
        {"firmware 4, touch", "U632.4.1.1", "", {},
         "h 100 " + R + " 900 1100 [" + Z + " 400 1600 300 " + C + " " + P +
             " 700 800 1300 1400] 1700 1500"},
        {"firmware 4, no touch", "U632.4.1.1", "has_touchscreen=0\n", {},
         "h 100 " + R + " 900 1100 [" + Z + " 400 300 " + C + " " + P + " 700 800 1300 1400] 1700 1500"},
        {"firmware 4, sensor-driven orientation", "U632.4.1.1", "",
         {{"LMQ_GSENSOR", "1"}, {"LMQ_GLOBAL_ORIENTATION", "-1"}},
         "h 100 900 1100 [" + Z + " 400 1600 300 " + C + " " + P + " 700 800 1300 1400] 1700 1500"},
        {"firmware 3, sensor present but orientation fixed", "U632.3.1.1", "",
         {{"LMQ_GSENSOR", "1"}, {"LMQ_GLOBAL_ORIENTATION", "0"}},
         "h 100 " + Z + " 400 300 1600 " + C + " " + P + " 700 800 " + R + " 900 1100 1300 1400 1700 1500"},
        {"firmware 3, no menu button", "U632.3.1.1", "has_menu_button=0\n", {},
         "h 100 " + Z + " 400 300 1600 " + C + " " + P + " 700 800 " + R +
             " 1200 900 1100 1300 1400 1700 1500"},
        {"firmware 3, no menu button, sensor-driven", "U632.3.1.1", "has_menu_button=0\n",
         {{"LMQ_GSENSOR", "1"}, {"LMQ_GLOBAL_ORIENTATION", "-1"}},
         "h 100 " + Z + " 400 300 1600 " + C + " " + P + " 700 800 1200 900 1100 1300 1400 1700 1500"},
    };
    for (const TreeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Device device;
        device.env["LMQ_SOFTWARE_VERSION"] = c.version;
        for (const auto &[k, v] : c.env) device.env[k] = v;
        if (*c.caps) device.override_caps(c.caps);
        std::string book = device.picture_book("b", 2) + "/page01.jpg";
        ViewerRun run = device.run({"press OK", "menu cancel"}, book);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        std::string open;
        EXPECT_EQ(menu_shape(nth_menu(run, 0, &open)), c.shape) << run.transcript;
        // Centred on the 600 x 800 screen, nothing chosen yet.
        EXPECT_EQ(open, "OpenMenu 0 200 280");
    }
}

TEST(MenuTree, FirmwareFourHidesHelpAndAboutInTheMoreSubmenu) {
    Device device;
    device.env["LMQ_SOFTWARE_VERSION"] = "U632.4.1.1";
    std::string book = device.picture_book("b", 1) + "/page01.jpg";
    ViewerRun run = device.run({"press OK", "menu 1300", "dialog 1", "press OK", "menu 1400",
                                "dialog 1"},
                               book);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto items = nth_menu(run, 0);
    // The top level names the submenu; its own lines carry help and about one level deeper.
    EXPECT_TRUE(has_text(items, "  submenu 0 \"")) << joined(items);
    EXPECT_TRUE(has_line_starting(items, "    active 1300 ")) << joined(items);
    EXPECT_FALSE(has_line_starting(items, "  active 1300 "));
    EXPECT_EQ(lines_with(run.transcript, "Dialog 1 \"lumaquire\"").size(), 2u) << run.transcript;
}

// A folder book of 600 x 800 pages and the 200 x 400 page used for the fit table.
class MenuCommands : public testing::Test {
protected:
    Device device;
    std::string book;
    void SetUp() override {
        device.env["LMQ_SOFTWARE_VERSION"] = "U632.3.1.1";
        book = device.picture_book("b", 3) + "/page01.jpg";
    }
    // Opens the menu, chooses cmd, then opens it again and closes it: the second listing shows
    // the labels after the command.
    ViewerRun choose(const std::string &cmd, const std::string &path) {
        return device.run({"press OK", "menu " + cmd, "press OK", "menu cancel"}, path);
    }
};

struct FitCase {
    int layout_before;
    int command;
    const char *status;  // the status text of the page shown again, or null: nothing redrawn
};

TEST_F(MenuCommands, FitCommandsRefitOnlyWhenTheLayoutChanges) {
    // A 200 x 400 page in 600 x 760: width fit 300%, height and page fit 190%, actual 100%.
    const FitCase cases[] = {
        {1, 201, nullptr}, {0, 200, nullptr}, {3, 203, nullptr}, {6, 206, nullptr},
        {0, 201, "1/1 - 190%"}, {0, 203, "1/1 - 300%"}, {0, 202, "1/1 - 190%"},
        {0, 204, "1/1 - 100%"}, {3, 206, "1/1 - 190%"}, {3, 200, "1/1 - 190%"},
    };
    for (const FitCase &c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout_before) + ", command " +
                     std::to_string(c.command));
        // A device of its own, so that no settings of the book are left from another case.
        Device fresh;
        fresh.env = device.env;
        fresh.env["LMQ_ROOT"] = fresh.root;
        fresh.configure("log_dir_idx=1\nlayout_mode=" + std::to_string(c.layout_before) + "\n");
        std::string narrow = fresh.root + "/mnt/ext1/narrow/p.jpg";
        write_jpeg_grey(narrow, 200, 400, solid_grey(200, 400, 90));
        ViewerRun run = fresh.run({"press OK", "menu " + std::to_string(c.command), "press OK",
                                   "menu cancel"},
                                  narrow);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        auto answer = answer_to_menu(run, 0);
        if (!c.status) {
            EXPECT_TRUE(answer.empty()) << joined(answer);
        } else {
            EXPECT_TRUE(has_line_starting(answer, "ClearScreen")) << joined(answer);
            EXPECT_TRUE(has_text(answer, "\"" + std::string(c.status) + "\"")) << joined(answer);
        }
        // The command is remembered and highlighted next time.
        std::string open;
        nth_menu(run, 1, &open);
        EXPECT_EQ(open, "OpenMenu " + std::to_string(c.command) + " 200 280");
        // The book keeps the layout chosen.
        std::string saved = fresh.saved_book_settings();
        ASSERT_EQ(saved.size(), 60u);
        int expected = c.status ? c.command - 200 : c.layout_before;
        EXPECT_EQ(static_cast<unsigned char>(saved[8]), expected);
    }
}

struct ToggleCase {
    int command;
    const char *before;   // label suffix in the first listing
    const char *after;    // label suffix in the second listing
    bool redraws;
    const char *evidence; // text in the answer's lines, or null
};

TEST_F(MenuCommands, TogglesFlipTheirLabelAndAct) {
    const ToggleCase cases[] = {
        {300, " (+)", " (-)", false, nullptr},
        {400, " (-)", " (+)", true, "StretchBitmap 0 0 600 800 600x800x8"},
        {1600, " (-)", " (+)", true, "95% <-X->\""},
        {500, " (+)", " (-)", true, "95% >||<\""},
        {600, " (+)", " (-)", true, "95% []\""},
        {601, " (+)", " (-)", true, nullptr},
    };
    for (const ToggleCase &c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command));
        ViewerRun run = choose(std::to_string(c.command), book);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        // The label's item, at whatever depth of the tree it sits.
        std::string item = "active " + std::to_string(c.command) + " \"";
        auto label_suffix = [&](size_t n) {
            for (const std::string &line : nth_menu(run, n)) {
                std::string l = line.substr(line.find_first_not_of(' '));
                if (l.rfind(item, 0) == 0) return l.size() >= 5 ? l.substr(l.size() - 5, 4) : l;
            }
            return std::string("(missing)");
        };
        EXPECT_EQ(label_suffix(0), c.before);
        EXPECT_EQ(label_suffix(1), c.after);
        auto answer = answer_to_menu(run, 0);
        EXPECT_EQ(has_line_starting(answer, "ClearScreen"), c.redraws) << joined(answer);
        if (c.evidence) {
            EXPECT_TRUE(has_text(answer, c.evidence)) << joined(answer);
        }
    }
}

TEST_F(MenuCommands, StatusBarOffGivesThePageTheWholeScreen) {
    ViewerRun run = device.run({"press OK", "menu 400", "press Next", "press OK", "menu 400"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    auto off = answer_to_menu(run, 0);
    EXPECT_TRUE(has_line_starting(off, "SetPanelType 0")) << joined(off);
    EXPECT_FALSE(has_line_starting(off, "DrawPanel")) << joined(off);
    // The next page is placed in the full 800 rows too, and turning it on gives the bar back.
    auto t = run.transcript_lines();
    int next = find_line(t, "event 26 25 0");
    EXPECT_TRUE(has_text(until_next_event(t, next), "StretchBitmap 0 0 600 800 600x800x8"));
    auto on = answer_to_menu(run, 1);
    EXPECT_TRUE(has_line_starting(on, "SetPanelType 1")) << joined(on);
    EXPECT_TRUE(has_text(on, "StretchBitmap 15 0 570 760 570x760x8")) << joined(on);
    EXPECT_TRUE(has_text(on, "\"2/3 - 95%\"")) << joined(on);
}

TEST_F(MenuCommands, CropCommandsDetectTheMarginsAgain) {
    // White page with a dark block from (100, 200) to (499, 599).
    std::string page = device.margins_page();
    ViewerRun run = device.run({"press OK", "menu 500", "press OK", "menu 510", "press OK",
                                "menu 512", "press OK", "menu 522", "press OK", "menu 603"},
                               page);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::string log = device.log();
    // Off at start; on with the kept margin 4, then 2 and 8; the threshold is logged as set.
    const char *expected[] = {"size = 4, thresh = 2", "l = 0, r = 0, t = 0, b = 0",
                              "size = 4, thresh = 2", "l = 96, r = 96, t = 196, b = 196",
                              "size = 2, thresh = 2", "l = 98, r = 98, t = 198, b = 198",
                              "size = 8, thresh = 2", "l = 92, r = 92, t = 192, b = 192",
                              "size = 8, thresh = 8", "l = 92, r = 92, t = 192, b = 192"};
    size_t pos = 0;
    for (const char *line : expected) {
        size_t at = log.find(line, pos);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        pos = at + 1;
    }
    // Each crop command shows the page again (the cropped 408 x 408 block fits at 147%); the
    // background shade only selects a setting.
    for (size_t n = 0; n < 4; ++n)
        EXPECT_TRUE(has_line_starting(answer_to_menu(run, n), "ClearScreen")) << n;
    EXPECT_TRUE(has_text(answer_to_menu(run, 0), "\"1/1 - 147% >||<\"")) << run.transcript;
    EXPECT_TRUE(answer_to_menu(run, 4).empty()) << joined(answer_to_menu(run, 4));
}

TEST_F(MenuCommands, BackgroundShadesDoNotRedraw) {
    ViewerRun run = device.run({"press OK", "menu 602", "press OK", "menu 603", "press OK",
                                "menu 604", "press OK", "menu cancel"},
                               book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    for (size_t n = 0; n < 3; ++n)
        EXPECT_TRUE(answer_to_menu(run, n).empty()) << n << "\n" << joined(answer_to_menu(run, n));
}

struct RotateCase {
    int command;
    const char *orientation_line;  // null: the screen is already so
    const char *stretch;
};

TEST_F(MenuCommands, RotateTurnsTheScreenAndShowsThePageInIt) {
    // 600 x 800 pages: in landscape (800 x 560) the default layout fits the width, 133%.
    const RotateCase cases[] = {
        {1000, nullptr, "StretchBitmap 15 0 570 760 570x760x8"},
        {1001, "SetOrientation 1", "StretchBitmap 0 0 800 1066 600x800x8"},
        {1002, "SetOrientation 2", "StretchBitmap 0 0 800 1066 600x800x8"},
        {1003, "SetOrientation 3", "StretchBitmap 15 0 570 760 570x760x8"},
    };
    for (const RotateCase &c : cases) {
        SCOPED_TRACE(c.command);
        ViewerRun run = choose(std::to_string(c.command), book);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        auto answer = answer_to_menu(run, 0);
        if (c.orientation_line)
            EXPECT_EQ(find_line(answer, c.orientation_line), 0) << joined(answer);
        else
            EXPECT_FALSE(has_line_starting(answer, "SetOrientation")) << joined(answer);
        EXPECT_TRUE(has_line_starting(answer, c.stretch)) << joined(answer);
    }
}

TEST_F(MenuCommands, TheSaveFolderIsMadeWhenAPageIsCopiedNotAtStart) {
    const std::string folder = device.root + "/mnt/ext1/lmq-saved-images";
    ASSERT_EQ(device.run({"press Next"}, book).exit_status, 0);
    EXPECT_FALSE(file_exists(folder));
    ASSERT_EQ(device.run({"press OK", "menu 1100"}, book).exit_status, 0);
    EXPECT_TRUE(file_exists(folder + "/page01.jpg"));
}

TEST_F(MenuCommands, CopyToFolderNeverReplacesAnEarlierCopy) {
    ViewerRun run = device.run({"press OK", "menu 1100", "press OK", "menu 1100"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::string folder = device.root + "/mnt/ext1/lmq-saved-images";
    // The message names the folder by its device path.
    const std::string shown = "/mnt/ext1/lmq-saved-images";
    auto messages = lines_with(run.transcript, "Message 1 \"lumaquire\"");
    ASSERT_EQ(messages.size(), 2u) << run.transcript;
    EXPECT_NE(messages[0].find(" " + shown + "/page01.jpg\" 3000"), std::string::npos)
        << messages[0];
    // The second copy's name differs from the first and the message names it.
    auto q = messages[1].find(" " + shown + "/");
    ASSERT_NE(q, std::string::npos) << messages[1];
    std::string second = messages[1].substr(q + shown.size() + 2);
    second = second.substr(0, second.find('"'));
    EXPECT_NE(second, "page01.jpg");
    std::string original = read_file(device.root + "/mnt/ext1/b/page01.jpg");
    EXPECT_EQ(read_file(folder + "/page01.jpg"), original);
    EXPECT_EQ(read_file(folder + "/" + second), original) << second;
}

TEST_F(MenuCommands, CopyFromAnArchiveLeavesNoExtractedFile) {
    std::string cbz = device.cbz_book("comics/c.cbz", 3);
    ViewerRun run = device.run({"press Next", "press OK", "menu 1100"}, cbz);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::string copy = device.root + "/mnt/ext1/lmq-saved-images/p002.jpg";
    EXPECT_EQ(read_file(copy), jpeg_bytes(60, 80, static_cast<unsigned char>(40 + 74)));
    EXPECT_FALSE(lines_with(run.transcript, "/lmq-saved-images/p002.jpg\" 3000").empty())
        << run.transcript;
    EXPECT_FALSE(file_exists(device.root + "/tmp/p002.jpg"));
}

TEST_F(MenuCommands, DictionaryAndExit) {
    ViewerRun run = device.run({"press OK", "menu 900", "press OK", "menu 1500", "press Next"},
                               book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(answer_to_menu(run, 0), std::vector<std::string>{"OpenDictionaryView"});
    auto exit = answer_to_menu(run, 1);
    ASSERT_FALSE(exit.empty());
    EXPECT_EQ(exit[0], "CloseApp");
    // The exit event follows and the line after the choice is not run.
    auto t = run.transcript_lines();
    EXPECT_GE(find_line(t, "event 22 0 0", find_line(t, "CloseApp")), 0);
    EXPECT_TRUE(lines_with(device.log(), "Key Next").empty());
}

} // namespace
} // namespace lmqtest
