// The dialogs: help and about texts, going to a page, the contents list, zoom entry, the
// password cycle and the page information.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/current_settings.h"
#include "book/book.h"
#include "controller/app_state.h"
#include "controller/page_dialogs.h"
#include "controller/password.h"
#include "controller/show_page.h"
#include "platform/devcaps.h"
#include "platform/inkview.h"
#include "platform/log.h"
#include "tests/controller/controller_fixture.h"
#include "tests/support/test_support.h"
#include "ui/dialogs.h"
#include "ui/keyboard_buffer.h"
#include "view/page_view.h"

namespace {

using ctltest::answer;
using ctltest::count_since_mark;
using ctltest::first_since_mark;
using ctltest::mark;

// Builds the help in a buffer of the full help size and returns the text up to its terminator.
std::string help_for(const DevCaps &caps, bool keys_step, bool touch_info) {
    std::vector<char> out(kHelpTextSize);
    build_help_text(out.data(), out.size(), caps, keys_step, touch_info);
    return out.data();
}

// Whether the help has a line for the key.
bool has_line(const std::string &help, const char *key) {
    // The leading newline and the trailing colon anchor the whole label, so a key whose label is
    // part of a longer one is not found by accident. A label on the very first line would not
    // match, but that line holds the title.
    return help.find(std::string("\n") + GetLangText(key) + ": ") != std::string::npos;
}

TEST(Help, LinesFollowTheDevice) {
    ctltest::start_device();
    struct Case {
        const char *name;
        DevCaps caps;
        bool keys_step;
        bool touch_info;
        std::vector<const char *> present;
        std::vector<const char *> absent;
    };
    DevCaps dpad; // direction keys, Back and Menu, touch, no volume or zoom keys
    // The variants start as copies of dpad, so a case differs from it just in the flags set here.
    DevCaps no_dpad = dpad;
    no_dpad.has_dpad_buttons = false;
    no_dpad.has_back_button = false;
    DevCaps buttons = dpad;
    buttons.has_volume_buttons = true;
    buttons.has_mag_buttons = true;
    buttons.has_touchscreen = false;
    buttons.has_menu_button = false;
    // The present and absent lists are checked separately, and a key named in neither is not
    // tested. The last row keeps the touch screen but passes touch_info as false, which is enough
    // to drop the two-finger lines.
    const std::vector<Case> cases = {
        {"direction keys, no volume keys", dpad, false, true,
         {"@Key_ok", "@Key_ok_h", "@Key_menu", "@Key_next", "@Key_prev", "@Key_back", "@Key_left",
          "@Key_left_h", "@Key_right", "@Key_right_h", "@Key_up", "@Key_down", "@Key_up_h",
          "@Key_down_h", "@Two-finger_tap", "@Two-finger_pinch", "@Two-finger_swipe"},
         {"@Key_plus", "@Key_minus", "@Key_next_h", "@Key_prev_h", "@Key_zoomin",
          "@Key_zoomout"}},
        {"no direction keys: Next and Prev step", no_dpad, true, true,
         {"@Key_menu", "@Key_next", "@Key_prev", "@Key_next_h", "@Key_prev_h"},
         {"@Key_ok", "@Key_left", "@Key_up_h", "@Key_back", "@Key_plus"}},
        {"volume and zoom keys, no touch", buttons, false, true,
         {"@Key_plus", "@Key_minus", "@Key_zoomin", "@Key_zoomout", "@Key_up_h"},
         {"@Key_menu", "@Two-finger_tap"}},
        {"touch screen without touch records", dpad, false, false, {"@Key_ok"},
         {"@Two-finger_tap", "@Two-finger_swipe"}},
    };
    for (const auto &c : cases) {
        std::string help = help_for(c.caps, c.keys_step, c.touch_info);
        for (const char *k : c.present) EXPECT_TRUE(has_line(help, k)) << c.name << ": " << k;
        for (const char *k : c.absent) EXPECT_FALSE(has_line(help, k)) << c.name << ": " << k;
        // Searching backwards from position 0 can match at the start alone, so this checks that
        // the title opens the text.
        EXPECT_EQ(help.rfind(std::string("===== ") + GetLangText("@Button_help_title") + " =====", 0),
                  0u)
            << c.name;
    }
    // What Next does depends on the keys-step flag.
    std::string stepping = help_for(no_dpad, true, false);
    EXPECT_NE(stepping.find(std::string(GetLangText("@Key_next")) + ": " + GetLangText("@Help_next")),
              std::string::npos);
    std::string paging = help_for(dpad, false, false);
    EXPECT_NE(paging.find(std::string(GetLangText("@Key_next")) + ": " + GetLangText("@KA_pgdn")),
              std::string::npos);
    // The two-part lines.
    EXPECT_NE(paging.find(std::string(GetLangText("@Key_left_h")) + ": " + GetLangText("@Read") +
                          " " + GetLangText("@RightToLeft")),
              std::string::npos);
}

TEST(Help, HugeTranslationsAreCutNotOverrun) {
    ctltest::start_device();
    // Three translations of 3000 characters each push the text past the buffer, so the builder has
    // to cut it.
    std::string huge(3000, 'x');
    AddTranslation("@Help_left", huge.c_str());
    AddTranslation("@Help_right", huge.c_str());
    AddTranslation("@Help_up", huge.c_str());
    // Sixteen extra bytes filled with '#' follow the size passed to the builder; a write past that
    // size would change one of them.
    std::vector<char> out(kHelpTextSize + 16, '#');
    build_help_text(out.data(), kHelpTextSize, DevCaps{}, false, true);
    // The cut text fills the buffer completely except for the byte that holds the terminator.
    EXPECT_EQ(std::strlen(out.data()), kHelpTextSize - 1);
    for (size_t i = kHelpTextSize; i < out.size(); ++i) ASSERT_EQ(out[i], '#');
}

TEST(About, VersionAndDescription) {
    ctltest::start_device();
    mark();
    show_about();
    std::string dialog = first_since_mark("Dialog 1");
    // The doubled backslashes are deliberate: the transcript shows a line break as a backslash and
    // an n, which keeps the dialog on one transcript line.
    std::string expected_start = std::string("\"") + GetLangText("@Program_name") + " v1.3.1\\n" +
                                 "is a program for viewing images collected within directories\\n" +
                                 "or within archives such as CBR(RAR), CBZ(ZIP) and TAR files.\\n";
    EXPECT_NE(dialog.find(expected_start), std::string::npos) << dialog;
}

class BookDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ctltest::start_device();
        // Set after start_device, which resets and probes g_devcaps and would overwrite it.
        g_devcaps.firmware_major = 4;
        ctltest::open_folder_book(100);
    }
};

TEST_F(BookDialogs, GoToPageRefusesANumberOutsideTheBook) {
    struct Case {
        const char *typed;
        int expected_index; // 20: refused, the page stays
    };
    // Typed numbers count from 1 and g_book.current from 0, so "50" gives 49 and "100" gives 99,
    // the last page. Leading digits are enough, so "7th" goes to index 6, while "abc" has none and
    // is refused.
    const Case cases[] = {{"250", 20}, {"50", 49}, {"0", 20}, {"-3", 20}, {"abc", 20},
                          {"7th", 6}, {"100", 99}, {"101", 20}, {"1", 0}};
    for (const auto &c : cases) {
        // Each round starts from index 20, because an accepted entry moves the page. No row types
        // 21, so finding 20 afterwards means that the entry was refused.
        turn_to(20);
        ask_page_number();
        // Marked after the keyboard opens, so that the count below covers just what the answer
        // causes.
        mark();
        ASSERT_TRUE(answer(std::string("text ") + c.typed)) << c.typed;
        EXPECT_EQ(g_book.current, c.expected_index) << c.typed;
        // A refusal shows exactly one message; an accepted number shows none.
        EXPECT_EQ(count_since_mark("Message"), c.expected_index == 20 ? 1 : 0) << c.typed;
    }
    // The entry is prefilled with the current page number.
    turn_to(41);
    mark();
    ask_page_number();
    // Index 41 is offered as "42", the number a reader would type for the same page.
    EXPECT_NE(first_since_mark("OpenKeyboard").find("\"42\" 1024 4"), std::string::npos);
    answer("cancel");
    EXPECT_EQ(g_book.current, 41);
}

TEST_F(BookDialogs, ContentsListGoesToTheChosenEntry) {
    turn_to(9);
    mark();
    open_contents();
    std::string open = first_since_mark("OpenContents");
    // The list holds 100 entries and opens at position 9, the index of the current page, not its
    // number 10.
    EXPECT_EQ(open, "OpenContents 100 9");
    std::vector<std::string> lines = ctltest::lines_since_mark();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "  1 1 0 \"001.png\"");
    EXPECT_EQ(lines[2], "  1 2 1 \"002.png\"");
    ASSERT_TRUE(answer("contents 57"));
    // The list answers with a position counted from 0, so 57 is used as the page index unchanged,
    // unlike a number typed at the keyboard.
    EXPECT_EQ(g_book.current, 57);
}

TEST_F(BookDialogs, ZoomEntry) {
    // Known starting values, so that the refused entries below can be shown to leave both the
    // layout and the percentage alone.
    g_settings.layout_mode = LayoutMode::fit_page;
    g_settings.custom_zoom_percentage = 100;
    mark();
    ask_zoom_percentage();
    EXPECT_NE(first_since_mark("OpenKeyboard").find("\"100\" 1024 4"), std::string::npos);
    // A plain "0" leaves everything as it was, whereas "00" further down is taken as a number and
    // zooms to 1.0.
    ASSERT_TRUE(answer("text 0"));
    EXPECT_EQ(g_settings.layout_mode, LayoutMode::fit_page);
    EXPECT_EQ(g_settings.custom_zoom_percentage, 100);
    EXPECT_NE(g_view.fit_mode, kFitCustom);

    ask_zoom_percentage();
    // No text after the command stands for an empty entry, which also changes nothing.
    ASSERT_TRUE(answer("text"));
    EXPECT_EQ(g_settings.layout_mode, LayoutMode::fit_page);

    ask_zoom_percentage();
    ASSERT_TRUE(answer("text 150"));
    EXPECT_EQ(g_settings.custom_zoom_percentage, 150);
    EXPECT_EQ(g_settings.layout_mode, LayoutMode::custom_zoom);
    EXPECT_EQ(g_view.fit_mode, kFitCustom);
    // The percentage is divided by 100: 150 gives 1.5, and the view takes it over as its scale at
    // once.
    EXPECT_DOUBLE_EQ(g_view.fit_scale, 1.5);
    EXPECT_DOUBLE_EQ(g_view.scale, 1.5);

    // Zero or a negative number zooms to 1.0, and the kept percentage (saved with the book)
    // says 100, not a negative count that reads back as 65531.
    for (const char *entry : {"text -5", "text 00"}) {
        ask_zoom_percentage();
        ASSERT_TRUE(answer(entry));
        EXPECT_DOUBLE_EQ(g_view.fit_scale, 1.0) << entry;
        EXPECT_EQ(g_settings.custom_zoom_percentage, 100) << entry;
    }
}

TEST_F(BookDialogs, PasswordKeyboardOpensOnceAndIsNeverLogged) {
    // A new folder gives this test its own log, which is read back below to look for the password.
    std::string logs = lmqtest::make_temp_dir("lmq-log");
    set_log_dir(logs);
    // A page number typed before must not be offered as the password.
    std::strcpy(keyboard_buffer(), "42");
    // The flag lets one prompt through: the first ask_password clears it, the second finds it
    // clear and opens nothing, and answering the keyboard sets it again.
    g_app.password_prompt_armed = true;
    g_app.infile = "/mnt/ext1/Comics/Locked one.cbr";
    mark();
    ask_password();
    ask_password(); // a second request while the keyboard is open
    EXPECT_EQ(count_since_mark("OpenKeyboard"), 1);
    // The title names the book that asks.
    EXPECT_EQ(first_since_mark("OpenKeyboard"),
              "OpenKeyboard \"" + std::string(GetLangText("@Password")) +
                  " Locked one.cbr\" \"\" 1024 256");
    EXPECT_FALSE(g_app.password_prompt_armed);

    ASSERT_TRUE(answer("text s3cr3t-pass"));
    EXPECT_TRUE(g_app.password_prompt_armed);
    EXPECT_EQ(keyboard_buffer()[0], '\0');
    // The explicit length makes the string span the whole buffer, so the search also covers bytes
    // behind the first terminator.
    EXPECT_EQ(std::string(keyboard_buffer(), kKeyboardBufferSize).find("s3cr3t"),
              std::string::npos);
    EXPECT_EQ(lmqtest::read_file(logs + "/lmq.log").find("s3cr3t"), std::string::npos);
    set_log_dir("");

    // Cancelling ends the application.
    mark();
    // This prompt opens because the answer above armed the flag again.
    ask_password();
    ASSERT_TRUE(answer("cancel"));
    EXPECT_EQ(count_since_mark("CloseApp"), 1);
    g_app.infile.clear();
}

TEST_F(BookDialogs, PageInformation) {
    struct Case {
        bool auto_panels, scale_panels, crop, touch, touch_nav;
        const char *markers;
    };
    // The markers follow the flags in combination. Panel scaling shows its mark together with
    // panel detection, and alone adds nothing, as the fourth row tells. The crossed arrows need a
    // touch screen with touch navigation off; the last row has navigation off but no touch screen,
    // so it stays empty.
    const Case cases[] = {
        {false, false, false, true, true, ""},
        {true, true, false, true, true, " <[ ]>  "},
        {true, false, true, true, true, " [ ]   >||<"},
        {false, true, false, true, false, " <-X->"},
        {false, false, false, false, false, ""},
    };
    turn_to(4);
    // A scale of 0.5 reads as 50%, and index 4 as page 5 of 100.
    g_view.scale = 0.5;
    for (const auto &c : cases) {
        // The flags are written straight into the globals; page_info_facts() gathers them anew on
        // every round.
        g_view.auto_detect_panels = c.auto_panels;
        g_view.auto_scale_panels = c.scale_panels;
        g_view.crop_margins = c.crop;
        g_devcaps.has_touchscreen = c.touch;
        g_settings.touch_nav = c.touch_nav;
        char out[kPageInfoSize];
        build_page_info(out, sizeof out, page_info_facts());
        std::string expected = std::string(GetLangText("@Page")) + ": 5/100\n" +
                               GetLangText("@Zoom") + ": 50%\n" + c.markers;
        EXPECT_EQ(std::string(out), expected);
    }
    // A long translation is cut to the 64-byte buffer.
    AddTranslation("@Page", std::string(100, 'P').c_str());
    // Eight guard bytes follow the size passed to build_page_info, and the last check looks at the
    // first of them.
    char out[kPageInfoSize + 8];
    std::memset(out, '#', sizeof out);
    build_page_info(out, kPageInfoSize, page_info_facts());
    EXPECT_EQ(std::strlen(out), kPageInfoSize - 1);
    EXPECT_EQ(out[kPageInfoSize], '#');
}

} // namespace
