// What each menu command does to the state, and which commands show the page again.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/current_settings.h"
#include "book/book.h"
#include "controller/app_state.h"
#include "controller/menu_commands.h"
#include "controller/open_book.h"
#include "controller/show_page.h"
#include "platform/devcaps.h"
#include "platform/inkview.h"
#include "tests/controller/controller_fixture.h"
#include "tests/support/test_support.h"
#include "ui/menus.h"
#include "view/page_view.h"

namespace {

using ctltest::count_since_mark;
using ctltest::first_since_mark;
using ctltest::mark;

class MenuCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ctltest::start_device();
        build_menus_with({3, true, true, true}, menu_toggles());
        ctltest::open_folder_book(3);
    }
    // Runs a command and tells whether the page was drawn again.
    bool run_redraws(int command) {
        // Marking first leaves out the drawing done while the book was opened. A ClearScreen line
        // is taken as the sign that the page was shown again.
        mark();
        menu_command(command);
        return count_since_mark("ClearScreen") > 0;
    }
};

TEST_F(MenuCommand, FitModes) {
    // The rows form a chain, with layout_before repeating the layout_after of the row above. A fit
    // command is 200 plus its layout, so 203 selects layout 3; 205 fits the pattern but has no
    // layout behind it and must leave layout 6 in place.
    struct Case {
        int layout_before;
        int command;
        int layout_after;
        int fit_mode_after; // -1: unchanged
        bool redraws;
    };
    // The emulated screen starts in portrait.
    const Case cases[] = {
        {1, 201, 1, -1, false},       // the current fit: nothing at all
        {1, 203, 3, kFitWidth, true},
        {3, 204, 4, kFitActual, true},
        {4, 202, 2, kFitHeight, true},
        {2, 200, 0, kFitPage, true},  // default fit in portrait
        {0, 206, 6, kFitHeight, true}, // double fit in portrait
        {6, 205, 6, -1, false},       // not a command
    };
    for (const auto &c : cases) {
        g_settings.layout_mode = static_cast<LayoutMode>(c.layout_before);
        // Read anew for each row, because -1 in the table means that the fit mode must equal what
        // it was just before the command.
        int fit_before = g_view.fit_mode;
        EXPECT_EQ(run_redraws(c.command), c.redraws) << c.command;
        EXPECT_EQ(to_int(g_settings.layout_mode), c.layout_after) << c.command;
        EXPECT_EQ(g_view.fit_mode, c.fit_mode_after < 0 ? fit_before : c.fit_mode_after)
            << c.command;
        // The command is recorded even when it changes nothing, as with 201 on the current fit or
        // the unknown 205.
        EXPECT_EQ(last_menu_command(), c.command);
    }
}

TEST_F(MenuCommand, TogglesFlipRefreshTheirLabelAndRedrawWhenTheyShow) {
    struct Case {
        int command;
        // Points into g_settings or g_view, so that one loop can check flags held in two different
        // globals.
        bool *state;
        bool redraws;
    };
    const Case cases[] = {
        {300, &g_settings.do_fine_update, false},
        {400, &g_settings.status_bar_shown, true},
        {500, &g_view.crop_margins, true},
        {600, &g_view.auto_detect_panels, true},
        {601, &g_view.auto_scale_panels, true},
        {1600, &g_settings.touch_nav, true},
    };
    for (const auto &c : cases) {
        // Two rounds test both directions, and the second puts the flag back, so a row does not
        // affect the ones after it.
        for (int round = 0; round < 2; ++round) {
            bool before = *c.state;
            EXPECT_EQ(run_redraws(c.command), c.redraws) << c.command;
            EXPECT_EQ(*c.state, !before) << c.command;
            // The label now offers the opposite action.
            const imenu *m = main_menu();
            // Works as a queue: the walk starts at the main menu and appends the submenus it
            // meets, so nested entries are reached without recursion. The outer loop uses an index
            // because push_back may move the vector's storage; the item pointer refers to the menu
            // array and stays valid.
            std::vector<const imenu *> lists = {m};
            std::string text;
            for (size_t i = 0; i < lists.size(); ++i)
                for (const imenu *it = lists[i]; it->type != ITEM_END; ++it) {
                    if (it->type == ITEM_ACTIVE && it->index == c.command) text = it->text;
                    if (it->submenu) lists.push_back(it->submenu);
                }
            // Guards the substr below, which needs at least the four characters of the suffix, its
            // leading space included.
            ASSERT_GE(text.size(), 4u) << c.command;
            // The sign names what a press would do next: a flag that is on offers " (-)", one that
            // is off " (+)".
            EXPECT_EQ(text.substr(text.size() - 4), *c.state ? " (-)" : " (+)") << c.command;
        }
    }
}

TEST_F(MenuCommand, StatusBarToggleChangesTheScreenArea) {
    ASSERT_TRUE(g_settings.status_bar_shown);
    // The bar starts out shown, so the first command hides it and gives the page the whole height.
    // The second brings it back and takes PanelHeight() off again.
    const int full = ScreenHeight();
    menu_command(400);
    EXPECT_EQ(g_view.screen_area.h, full);
    // No mark is set in this test; the one made at the end of open_folder_book still applies.
    EXPECT_NE(first_since_mark("SetPanelType 0"), "");
    menu_command(400);
    EXPECT_EQ(g_view.screen_area.h, full - PanelHeight());
}

TEST_F(MenuCommand, CropSizesThresholdsAndShades) {
    struct Case {
        int command;
        int *field; // null: background threshold
        int value;
        bool redraws;
    };
    // Margin settings show the page again, because they change how it is cropped. The three
    // background thresholds are stored without a redraw.
    const Case cases[] = {
        {510, &g_view.margin_size, 2, true},      {511, &g_view.margin_size, 4, true},
        {512, &g_view.margin_size, 8, true},      {520, &g_view.margin_threshold, 2, true},
        {521, &g_view.margin_threshold, 4, true}, {522, &g_view.margin_threshold, 8, true},
        {603, nullptr, 168, false},               {604, nullptr, 127, false},
        {602, nullptr, 220, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run_redraws(c.command), c.redraws) << c.command;
        // A row without a field pointer is compared with the background threshold, converted to
        // int.
        int got = c.field ? *c.field : g_view.background_threshold;
        EXPECT_EQ(got, c.value) << c.command;
    }
}

TEST_F(MenuCommand, AutoPanelsDetectAtOnceAndEndPanelModeWhenOff) {
    std::string folder = lmqtest::make_temp_dir("lmq-panels");
    ctltest::write_panel_page(folder + "/01.png");
    // Replaces the three-page book from SetUp, whose plain grey pages have no panels to find.
    open_book_folder(folder);
    ASSERT_FALSE(g_view.panel_mode);
    menu_command(600);
    EXPECT_TRUE(g_view.auto_detect_panels);
    EXPECT_TRUE(g_view.panel_mode);
    // The four black squares of write_panel_page give one panel each. They are found by the toggle
    // itself, with no page turn in between.
    EXPECT_EQ(g_view.panels.size(), 4u);
    menu_command(600);
    EXPECT_FALSE(g_view.auto_detect_panels);
    // Switching detection off must also leave panel mode, which is a separate state from the flag.
    EXPECT_FALSE(g_view.panel_mode);
}

TEST_F(MenuCommand, RotationSetsTheChoiceAndTurnsTheScreen) {
    // Taken before the first turn, since ScreenWidth() and ScreenHeight() follow the orientation.
    const int w = ScreenWidth(), h = ScreenHeight();
    EXPECT_TRUE(run_redraws(1001));
    EXPECT_EQ(g_app.orientation_choice, 1);
    EXPECT_EQ(GetOrientation(), 1);
    // A quarter turn swaps the sides, so the new width is the old height, and the view's screen
    // area must follow. Orientation 3 below has the original width again.
    EXPECT_EQ(ScreenWidth(), h);
    EXPECT_EQ(g_view.screen_area.w, h);
    menu_command(1003);
    EXPECT_EQ(g_app.orientation_choice, 3);
    EXPECT_EQ(GetOrientation(), 3);
    EXPECT_EQ(ScreenWidth(), w);
}

TEST_F(MenuCommand, CopyToFolderReportsTheNameWritten) {
    std::string save = lmqtest::make_temp_dir("lmq-save");
    // An existing empty folder, so the first copy can keep the page's own name.
    g_settings.save_dir = save;
    mark();
    menu_command(1100);
    std::string first = first_since_mark("Message 1");
    EXPECT_NE(first.find(save + "/001.png"), std::string::npos) << first;
    EXPECT_TRUE(lmqtest::file_exists(save + "/001.png"));
    mark();
    menu_command(1100); // a second copy never replaces the first
    std::string second = first_since_mark("Message 1");
    // The closing quote belongs to the pattern, so it matches a reported path that ends in
    // 001.png. The second copy gets "-1" before the extension instead.
    EXPECT_EQ(second.find(save + "/001.png\""), std::string::npos) << second;
    EXPECT_NE(second.find(save + "/001-1.png"), std::string::npos) << second;

    g_settings.save_dir.reset(); // the folder could not be created
    mark();
    menu_command(1100);
    // Without a save folder the command ends quietly, with no message at all.
    EXPECT_EQ(count_since_mark("Message"), 0);

    // The folder is made at the first copy; one that cannot be made takes no copy.
    g_settings.save_dir = save + "/new/deeper";
    mark();
    menu_command(1100);
    EXPECT_TRUE(lmqtest::file_exists(save + "/new/deeper/001.png"));
    // A regular file now stands where a parent folder is needed, so "blocker/images" cannot be
    // created.
    lmqtest::write_file(save + "/blocker", "a file, not a folder");
    g_settings.save_dir = save + "/blocker/images";
    mark();
    menu_command(1100);
    EXPECT_EQ(count_since_mark("Message"), 0);
}

TEST_F(MenuCommand, DialogsAndExit) {
    mark();
    menu_command(235);
    EXPECT_TRUE(g_app.custom_layout_pending);
    EXPECT_NE(first_since_mark("Dialog 1"), "");

    // The firmware's major version decides what the same command 100 opens: the page selector on
    // 2, the number keyboard on 3.
    g_devcaps.firmware_major = 2;
    mark();
    menu_command(100);
    EXPECT_EQ(count_since_mark("OpenPageSelector"), 1);
    // Ends the selector before the next command opens another window.
    ctltest::answer("cancel");

    g_devcaps.firmware_major = 3;
    // Index 0 is what makes the prefilled "1" below the right page number.
    ASSERT_EQ(g_book.current, 0);
    mark();
    menu_command(100);
    std::string keyboard = first_since_mark("OpenKeyboard");
    EXPECT_NE(keyboard.find("\"1\" 1024 4"), std::string::npos) << keyboard;
    ctltest::answer("cancel");

    mark();
    // Comes last because it asks the application to close.
    menu_command(1500);
    EXPECT_EQ(count_since_mark("CloseApp"), 1);
}

} // namespace
