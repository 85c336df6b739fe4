// The dialogs end to end: going to a page by selector, number or contents list, the custom zoom
// entry, the help text as each device's buttons shape it, the about text and the page
// information message.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"

namespace lmqtest {
namespace {

// The status counters ("N/M") of the DrawPanel lines, with repeats of one page and the empty
// bar painted at start-up before the book opens dropped.
std::vector<std::string> pages_shown(const ViewerRun &run) {
    // Consecutive repeats alone are dropped, so a return to an earlier page is listed again: a run
    // that goes 1, 2, 3 and back to 1 gives four counters. Tests can therefore compare the result
    // with the whole route taken.
    std::vector<std::string> out;
    for (const std::string &line : lines_with(run.transcript, "DrawPanel ")) {
        // A panel line without a quoted text has no counter to read and is passed over.
        auto q = line.find('"');
        if (q == std::string::npos) continue;
        // The counter runs from just after the first quote to the next space, so "2/3 - 95%"
        // yields 2/3 and a change of zoom alone does not count as a new page.
        std::string counter = line.substr(q + 1, line.find(' ', q) - q - 1);
        if (counter != "0/0" && (out.empty() || out.back() != counter)) out.push_back(counter);
    }
    return out;
}

// The prefill of each keyboard serves as the proof of what the previous entry did, so entries are
// chained in one run and their order matters: the expected counter of each row depends on the rows
// before it.
TEST(GoToPage, NumberEntryRefusesANumberOutsideTheBookAndPrefillsTheCurrentPage) {
    Device device;
    // The firmware version decides which dialog menu 100 opens: with this one it is the keyboard,
    // with the 2.x version of the next test the page selector.
    device.env["LMQ_SOFTWARE_VERSION"] = "U632.3.1.1";
    std::string cbz = device.cbz_book("comics/long.cbz", 100);
    // Each entry is confirmed with the text given; the next keyboard shows where it led. A
    // number outside the book leaves the page as it was, with a message.
    const std::pair<const char *, const char *> entries[] = {
        {"250", "1/100"}, {"37", "37/100"}, {"0", "37/100"}, {"12abc", "12/100"},
        {"-5", "12/100"}, {"abc", "12/100"}, {"99", "99/100"}};
    std::vector<std::string> script;
    for (const auto &e : entries) {
        script.insert(script.end(), {"press OK", "menu 100", std::string("text ") + e.first});
    }
    // One more keyboard is opened after the last entry, because the effect of 99 can only be read
    // from the prefill that follows it. Its bare "text" line confirms an empty text.
    script.insert(script.end(), {"press OK", "menu 100", "text"});
    ViewerRun run = device.run(script, cbz);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto keyboards = lines_with(run.transcript, "OpenKeyboard ");
    // One keyboard per entry plus the closing one. This must stop the test on failure, since the
    // loop below pairs keyboards with entries by index.
    ASSERT_EQ(keyboards.size(), std::size(entries) + 1) << run.transcript;
    // The book opens on page 1, so that is the first prefill. Afterwards it is the part of the
    // expected counter before the slash: entry 37 expects 37/100, so the next keyboard must offer
    // 37, and still 37 after the refused 0.
    std::string prefill = "1";
    for (size_t i = 0; i < keyboards.size(); ++i) {
        EXPECT_EQ(keyboards[i], "OpenKeyboard \"Go to page\" \"" + prefill + "\" 1024 4");
        if (i < std::size(entries)) {
            std::string counter = entries[i].second;
            prefill = counter.substr(0, counter.find('/'));
        }
    }
    // Refused entries leave the counter as it was, so they add nothing here. The entry 12abc
    // counts as 12, its leading digits.
    std::vector<std::string> expected = {"1/100", "37/100", "12/100", "99/100"};
    EXPECT_EQ(pages_shown(run), expected) << run.transcript;
    // The four refusals are 250, 0, -5 and abc. The empty text is not among them: it closes the
    // keyboard without a message.
    EXPECT_EQ(lines_with(run.transcript, "\"No such page in this book (1-100)\"").size(), 4u)
        << run.transcript;
    // The empty text at the end changes nothing: the run ends on page 99.
    auto t = run.transcript_lines();
    // A page that is shown again starts with ClearScreen, so its absence after the last keyboard
    // means that the empty text did not even redraw.
    int last = find_lines(t, "OpenKeyboard ").back();
    for (const std::string &line : until_next_event(t, last)) EXPECT_NE(line, "ClearScreen");
}

// Page 4 is accepted and page 9 of a five-page book refused, so two selectors open but one message
// appears and the route ends at 4/5. The range check thus holds for the selector as well as for
// the keyboard.
TEST(GoToPage, FirmwareTwoUsesThePageSelector) {
    Device device;
    device.env["LMQ_SOFTWARE_VERSION"] = "U632.2.1.1";
    std::string cbz = device.cbz_book("comics/c.cbz", 5);
    ViewerRun run = device.run({"press OK", "menu 100", "page 4", "press OK", "menu 100",
                                "page 9"},
                               cbz);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    EXPECT_EQ(lines_with(run.transcript, "OpenPageSelector").size(), 2u);
    EXPECT_TRUE(lines_with(run.transcript, "OpenKeyboard").empty());
    EXPECT_EQ(pages_shown(run), (std::vector<std::string>{"1/5", "4/5"}));
    EXPECT_EQ(lines_with(run.transcript, "\"No such page in this book (1-5)\"").size(), 1u);
}

// Covers both ways to the list in one run. With has_menu_button=0 the Menu key opens it directly;
// menu 1200 does so from the menu. Positions count from 0: "contents 2" leads to page 3 and
// "contents 0" back to page 1.
TEST(GoToPage, ContentsListFromTheMenuKeyAndTheMenuCommand) {
    Device device;
    device.env["LMQ_SOFTWARE_VERSION"] = "U632.3.1.1";
    device.override_caps("has_menu_button=0\n");
    std::string cbz = device.cbz_book("comics/c.cbz", 3);
    ViewerRun run = device.run({"press Next", "press Menu", "contents 2", "press OK", "menu 1200",
                                "contents 0"},
                               cbz);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto t = run.transcript_lines();
    auto lists = find_lines(t, "OpenContents ");
    // Both entries of lists are used as indices below, so a missing list has to end the test here.
    ASSERT_EQ(lists.size(), 2u) << run.transcript;
    // Each opens at the current page, one entry per page named as in the book.
    EXPECT_EQ(t[static_cast<size_t>(lists[0])], "OpenContents 3 1");
    // The first list opened after one Next, at position 1. Choosing position 2 moved the book, so
    // the second list opens there.
    EXPECT_EQ(t[static_cast<size_t>(lists[1])], "OpenContents 3 2");
    // The three lines right after the first OpenContents are its entries. In each, the second
    // number is the page counted from 1 and the third the position counted from 0.
    std::vector<std::string> entries(t.begin() + lists[0] + 1, t.begin() + lists[0] + 4);
    EXPECT_EQ(entries, (std::vector<std::string>{"  1 1 0 \"p001.jpg\"", "  1 2 1 \"p002.jpg\"",
                                                  "  1 3 2 \"p003.jpg\""}));
    // On the way through the menu the panel type is set immediately before the list opens, hence
    // the check of the line directly above it.
    EXPECT_EQ(t[static_cast<size_t>(lists[1] - 1)], "SetPanelType 1");
    EXPECT_EQ(pages_shown(run), (std::vector<std::string>{"1/3", "2/3", "3/3", "1/3"}));
}

// Four keyboards in one run: 0, an empty text, 150 and a cancelled one. The last is opened only to
// read its prefill after a page turn.
TEST(ZoomEntry, ZeroChangesNothingAndAPercentageSetsTheCustomZoom) {
    Device device;
    std::string cbz = device.cbz_book("comics/c.cbz", 2);
    ViewerRun run = device.run({"press OK", "menu 215", "text 0", "press OK", "menu 215",
                                "text", "press OK", "menu 215", "text 150", "press Next",
                                "press OK", "menu 215", "cancel"},
                               cbz);
    ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
    auto t = run.transcript_lines();
    auto keyboards = find_lines(t, "OpenKeyboard ");
    ASSERT_EQ(keyboards.size(), 4u) << run.transcript;
    // The entry offers 100 until a percentage has been accepted. Neither 0 nor the empty text
    // counts as one, so 150 first appears in the fourth keyboard, on page 2.
    const char *prefills[] = {"\"100\"", "\"100\"", "\"100\"", "\"150\""};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NE(t[static_cast<size_t>(keyboards[i])].find(std::string(prefills[i]) + " 1024 4"),
                  std::string::npos)
            << t[static_cast<size_t>(keyboards[i])];
    // Answering a keyboard writes no event line, so the lines up to the next event include
    // whatever the viewer did with the text. None at all means no redraw and no message.
    EXPECT_TRUE(until_next_event(t, keyboards[0]).empty());
    EXPECT_TRUE(until_next_event(t, keyboards[1]).empty());
    // 60 x 80 pages at 150%, centred, and the zoom stays for the next page.
    auto zoomed = until_next_event(t, keyboards[2]);
    // 60 x 80 at 150% is 90 x 120. Centred in the 600 x 760 view, it starts at (600 - 90) / 2 =
    // 255 and (760 - 120) / 2 = 320.
    EXPECT_GE(find_line(zoomed, "StretchBitmap 255 320 90 120 60x80x8"), 0) << run.transcript;
    EXPECT_FALSE(lines_with(run.transcript, "\"2/2 - 150%\"").empty());
    std::string saved = device.saved_book_settings();
    // The size is asserted before single bytes are read. The casts below matter for 150, which
    // would compare as a negative number where char is signed.
    ASSERT_EQ(saved.size(), 60u);
    EXPECT_EQ(static_cast<unsigned char>(saved[8]), 5);    // layout: custom zoom
    EXPECT_EQ(static_cast<unsigned char>(saved[12]), 150); // its percentage
}

// The "@Key_..." names of the help text's lines, in order (the platform's own texts are shown
// as their keys).
std::vector<std::string> help_keys(const std::string &dialog_line) {
    // The transcript writes a line break as a backslash and an n, so that pair is what is searched
    // for; a key name elsewhere in a line is not collected.
    std::vector<std::string> keys;
    size_t pos = 0;
    while ((pos = dialog_line.find("\\n@Key_", pos)) != std::string::npos) {
        // Skips the two characters of the written line break, leaving pos at the @. The name then
        // lies between the five characters of "@Key_" and the colon: "@Key_ok_h:" gives ok_h.
        // Moving pos also keeps the next search from finding the same line again.
        pos += 2;
        keys.push_back(dialog_line.substr(pos + 5, dialog_line.find(':', pos) - pos - 5));
    }
    return keys;
}

// An empty caps means that no override file is written and the model's own capabilities apply. The
// order of keys is compared too, and gestures tells whether the text has a second "===== "
// heading.
struct HelpCase {
    const char *name;
    const char *caps;
    const char *touchinfo;
    std::vector<std::string> keys;
    bool gestures;
};

TEST(Help, LinesFollowTheDevicesButtons) {
    const HelpCase cases[] = {
        {"direction keys, no volume keys", "", "both",
         {"ok", "ok_h", "menu", "next", "prev", "back", "left", "left_h", "right", "right_h", "up",
          "down", "up_h", "down_h"},
         true},
        {"volume and zoom keys", "has_volume_buttons=1\nhas_mag_buttons=1\n", "both",
         {"ok", "ok_h", "menu", "next", "plus", "prev", "minus", "back", "left", "left_h", "right",
          "right_h", "up", "down", "zoomin", "up_h", "zoomout", "down_h"},
         true},
        {"no direction keys", "has_dpad_buttons=0\n", "both",
         {"menu", "next", "prev", "back", "next_h", "prev_h"}, true},
        {"no menu or back key, no touch screen", "has_menu_button=0\nhas_back_button=0\nhas_touchscreen=0\n",
         "both",
         {"ok", "ok_h", "next", "prev", "left", "left_h", "right", "right_h", "up", "down", "up_h",
          "down_h"},
         false},
        // The gesture part depends on the touch functions being offered, not on what they give.
        {"touch functions giving no records", "", "none",
         {"ok", "ok_h", "menu", "next", "prev", "back", "left", "left_h", "right", "right_h", "up",
          "down", "up_h", "down_h"},
         true},
    };
    for (const HelpCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new Device for each case gives it a folder of its own, so an override file from one
        // case cannot reach the next.
        Device device;
        device.env["LMQ_SOFTWARE_VERSION"] = "U632.3.1.1";
        device.env["LMQ_PLATFORM_TEXTS"] = "keys";
        device.env["LMQ_TOUCHINFO"] = c.touchinfo;
        if (*c.caps) device.override_caps(c.caps);
        std::string book = device.picture_book("b", 1) + "/page01.jpg";
        ViewerRun run = device.run({"press OK", "menu 1300", "dialog 1"}, book);
        ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
        auto dialogs = lines_with(run.transcript, "Dialog 1 \"lumaquire\" \"===== ");
        ASSERT_EQ(dialogs.size(), 1u) << run.transcript;
        const std::string &d = dialogs[0];
        EXPECT_EQ(help_keys(d), c.keys) << d;
        // The heading that opens the text has no line break before it, so this matches only a
        // further heading, the one of the gesture part.
        EXPECT_EQ(d.find("\\n===== ") != std::string::npos, c.gestures) << d;
        // One button, no second one.
        EXPECT_EQ(d.substr(d.size() - 3), " \"\"") << d;
    }
}

// Only the start of the text is compared, so what follows the archive types is left open. The
// version is spelled out here and has to be changed together with the program's.
TEST(About, NamesTheProgramAndItsVersion) {
    Device device;
    device.env["LMQ_SOFTWARE_VERSION"] = "U632.3.1.1";
    std::string book = device.picture_book("b", 1) + "/page01.jpg";
    ViewerRun run = device.run({"press OK", "menu 1400", "dialog 1"}, book);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    auto dialogs = lines_with(run.transcript, "Dialog 1 \"lumaquire\" ");
    ASSERT_EQ(dialogs.size(), 1u) << run.transcript;
    EXPECT_EQ(dialogs[0].rfind(
                  "Dialog 1 \"lumaquire\" \"lumaquire v1.3.1\\nis a program for viewing images "
                  "collected within directories\\nor within archives such as CBR(RAR), CBZ(ZIP) "
                  "and TAR files.\\n",
                  0),
              0u)
        << dialogs[0];
}

struct InfoCase {
    const char *name;
    const char *config;
    std::vector<std::string> before;  // script lines before the tap
    const char *text;  // the message text, "*" standing for a zoom that panel scaling sets
};

// The 95% is the page fit: 600 x 800 pages in a 600 x 760 view are limited by their height, 760 /
// 800. Each setting or menu choice adds its marker after the zoom.
TEST(PageInfo, TheMessageCarriesPageZoomAndMarkers) {
    const InfoCase cases[] = {
        {"defaults", "", {}, "Page: 2/3\\nZoom: 95%\\n"},
        {"crop on, touch navigation off", "do_crop_margins=1\ntouch_nav=0\n", {},
         "Page: 2/3\\nZoom: 95%\\n >||< <-X->"},
        {"panels detected", "", {"press OK", "menu 600"}, "Page: 2/3\\nZoom: 95%\\n [ ]  "},
        {"panels detected and scaled", "", {"press OK", "menu 600", "press OK", "menu 601"},
         "Page: 2/3\\nZoom: *\\n <[ ]>  "},
    };
    for (const InfoCase &c : cases) {
        SCOPED_TRACE(c.name);
        Device device;
        // The configuration lines are given whole, so the log setting of the constructor is
        // repeated before those of the case.
        device.configure(std::string("log_dir_idx=1\n") + c.config);
        std::string book = device.picture_book("b", 3) + "/page01.jpg";
        // Turning to page 2 first shows that the message follows the current page and not the one
        // opened.
        std::vector<std::string> script = {"press Next"};
        script.insert(script.end(), c.before.begin(), c.before.end());
        // The middle of the bottom band of a 600 x 760 view (zone unit 60).
        script.push_back("tap 300 700");
        ViewerRun run = device.run(script, book);
        ASSERT_EQ(run.exit_status, 0) << run.err << run.transcript;
        auto messages = lines_with(run.transcript, "Message 1 ");
        ASSERT_EQ(messages.size(), 1u) << run.transcript;
        std::string expected = "Message 1 \"lumaquire\" \"" + std::string(c.text) + "\" 3000";
        const std::string &m = messages[0];
        // The star covers the number and its percent sign, so the message is compared in two
        // parts: up to "Zoom: " and after the first % found behind that. The value between them is
        // not checked.
        auto star = expected.find('*');
        if (star == std::string::npos) {
            EXPECT_EQ(m, expected);
        } else {
            std::string head = expected.substr(0, star), tail = expected.substr(star + 1);
            auto percent = m.find('%', head.size());
            EXPECT_EQ(m.substr(0, head.size()), head) << m;
            // Has to stop the test: with no % found, percent + 1 would wrap to 0 and the whole
            // message would be compared with the tail.
            ASSERT_NE(percent, std::string::npos) << m;
            EXPECT_EQ(m.substr(percent + 1), tail) << m;
        }
    }
}

} // namespace
} // namespace lmqtest
