// The configuration editors: both item layouts, the icons, and what an edit takes effect on.
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "settings/current_settings.h"
#include "book/book.h"
#include "controller/app_state.h"
#include "controller/menu_commands.h"
#include "controller/show_page.h"
#include "image/ibitmap.h"
#include "platform/devcaps.h"
#include "platform/device_paths.h"
#include "platform/inkview.h"
#include "settings/settings_table.h"
#include "tests/controller/controller_fixture.h"
#include "tests/support/test_support.h"
#include "ui/config_editor.h"
#include "ui/icons.h"
#include "view/page_view.h"

namespace {

using ctltest::count_since_mark;
using ctltest::first_since_mark;
using ctltest::mark;

// Indexed by position in the editor, as are the defaults and choice counts. A null key stands for
// a section heading, at 0 and 9, which has no setting behind it.
const char *const kSystemKeys[] = {
    nullptr,          "layout_mode",      "do_fine_update",     "smooth_scaling",
    "dithering",      "do_draw_panel",
    "do_crop_margins", "margin_size_idx", "split_spreads",      nullptr, "unpack_in_tmp",
    "check_rar_images", "save_dir",       "step_percentage",    "do_reset_last_page",
    "do_start_next_archive", "open_orientation", "autorot",     "touch_nav",
    "readdir_idx",    "log_dir_idx"};
// What the viewer acts on when the key is not saved: smooth scaling and dithering (3, 4),
// "Open at beginning" (15) and "Ask to open next archive" (16) are on.
const char *const kSystemDefaults[] = {
    nullptr, "0", "0", "1", "1", "1", "0", "1", "0", nullptr, "0", "0",
    "/mnt/ext1/lmq-saved-images", "75", "1", "1", "0", "0", "1", "0", "0"};
// Items including both headings; the entry at index 21 is the terminator.
constexpr int kSystemItems = 21;

// A template because the two item layouts are different structs: the caller casts the table to the
// layout it asked for, and the same checks then run on either.
template <typename Item> void check_system_table(const Item *t, bool hints) {
    // Number of choices at each position. Zero belongs to the headings (0 and 9) and to the text
    // and number items (12 and 13).
    const int choice_counts[] = {0, 7, 2, 2, 2, 2, 2, 3, 2, 0, 2, 2, 0, 0, 2, 2, 4, 3, 2, 2, 3};
    for (int i = 0; i < kSystemItems; ++i) {
        SCOPED_TRACE(i);
        if (!kSystemKeys[i]) {
            EXPECT_EQ(t[i].type, CFG_INFO);
            EXPECT_EQ(t[i].icon, section_icon());
            EXPECT_EQ(t[i].name, nullptr);
            continue;
        }
        // An assertion, since the string comparison after it needs a name; failing here leaves the
        // function.
        ASSERT_NE(t[i].name, nullptr);
        EXPECT_STREQ(t[i].name, kSystemKeys[i]);
        EXPECT_STREQ(t[i].deflt, kSystemDefaults[i]);
        EXPECT_EQ(t[i].icon, item_icon());
        // A null choice list counts as zero choices; otherwise the list ends at its first null.
        int n = 0;
        while (t[i].variant && t[i].variant[n]) ++n;
        EXPECT_EQ(n, choice_counts[i]);
    }
    EXPECT_EQ(t[kSystemItems].type, 0);
    // Hints only in the 8-word layout: "@Default_zoom_hint" on the zoom item, none on crop.
    if (hints) {
        ASSERT_NE(t[1].hint, nullptr);
        EXPECT_STREQ(t[1].hint, GetLangText("@Default_zoom_hint"));
    } else {
        EXPECT_EQ(t[1].hint, nullptr);
    }
    EXPECT_EQ(t[6].hint, nullptr);
    EXPECT_EQ(t[12].type, CFG_TEXT);
    EXPECT_STREQ(t[12].deflt, "/mnt/ext1/lmq-saved-images");
    EXPECT_EQ(t[13].type, CFG_NUMBER);
    EXPECT_STREQ(t[13].deflt, "75");
    // Index 6 is the last of the seven layout choices.
    EXPECT_STREQ(t[1].variant[6], GetLangText("@Fit_double"));
    EXPECT_STREQ(t[16].variant[2], GetLangText("@Rotate_270"));
}

TEST(ConfigTables, BothLayouts) {
    ctltest::start_device();
    check_system_table(static_cast<const iconfigedit *>(system_config_items(false)), true);
    // The flag decides which struct the untyped pointer really addresses, so the cast has to match
    // it: true goes with iconfigedit9.
    auto *nine = static_cast<const iconfigedit9 *>(system_config_items(true));
    check_system_table(nine, false);
    // Runs one past the items so that the terminator's reserved word is checked as well.
    for (int i = 0; i <= kSystemItems; ++i) EXPECT_EQ(nine[i].reserved, nullptr);

    auto *display = static_cast<const iconfigedit *>(display_config_items(false));
    const char *keys[] = {"brightness", "contrast", "gamma", "depth"};
    // A choice item's value is an index: the defaults are the indices of the texts "0", "0",
    // "1.0" and "8", the values the viewer starts a book with.
    const char *defaults[] = {"4", "4", "5", "1"};
    const char *default_texts[] = {"0", "0", "1.0", "8"};
    const int counts[] = {9, 9, 10, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(display[i].name, keys[i]);
        EXPECT_STREQ(display[i].deflt, defaults[i]);
        int n = 0;
        while (display[i].variant[n]) ++n;
        EXPECT_EQ(n, counts[i]);
        // Follows the stored index to its text: the gamma default "5" must lead to "1.0", not be
        // taken as a value of 5.
        EXPECT_STREQ(display[i].variant[std::atoi(display[i].deflt)], default_texts[i]);
    }
    EXPECT_STREQ(display[2].variant[9], "0.2");
    EXPECT_EQ(display[4].type, 0);

    // The table the device uses follows its layout.
    g_devcaps.has_new_config_struct = true;
    // Compares pointers, so the call without an argument must return the very table that the flag
    // selects, not an equal copy.
    EXPECT_EQ(system_config_items(), system_config_items(true));
    g_devcaps.has_new_config_struct = false;
    EXPECT_EQ(system_config_items(), system_config_items(false));
}

// Every row of the settings table is an item of the editor, in its order, with its kind, texts,
// default and choices; a row added to the table reaches the editor with nothing else to do.
TEST(ConfigTables, EveryRowOfTheSettingsTableIsAnItemWithItsDefault) {
    ctltest::start_device();
    // Generic over the rows, as the system and display tables are passed through the same check.
    // It walks rows and items side by side, so a missing or reordered item shows at its position.
    auto check = [](const auto &rows, const iconfigedit *t) {
        size_t i = 0;
        for (const auto &row : rows) {
            const EditorRow e = editor_row(row);
            SCOPED_TRACE(e.text_key);
            EXPECT_EQ(t[i].type, e.kind);
            EXPECT_STREQ(t[i].text, GetLangText(e.text_key));
            // Headings have only a kind and a text; the name, default and choices belong to real
            // settings.
            if (e.kind != CFG_INFO) {
                ASSERT_NE(t[i].name, nullptr);
                EXPECT_STREQ(t[i].name, e.key);
                EXPECT_EQ(t[i].deflt, e.default_text);
                size_t n = 0;
                while (t[i].variant && t[i].variant[n]) {
                    EXPECT_STREQ(t[i].variant[n], GetLangText(e.choices[n]));
                    ++n;
                }
                // The loop stops at the end of the item's list, so the count is needed to notice
                // choices that the item lacks.
                EXPECT_EQ(n, e.choices.size());
            }
            ++i;
        }
        // The items must end exactly where the rows do.
        EXPECT_EQ(t[i].type, 0);
    };
    check(system_setting_rows(), static_cast<const iconfigedit *>(system_config_items(false)));
    check(display_setting_rows(), static_cast<const iconfigedit *>(display_config_items(false)));
}

TEST(ConfigTables, IconsAre55By55FourBit) {
    for (const ibitmap *icon : {section_icon(), item_icon()}) {
        EXPECT_EQ(icon->width, 55);
        EXPECT_EQ(icon->height, 55);
        EXPECT_EQ(icon->depth, 0x8004);
        // 55 pixels of 4 bits take 27.5 bytes, rounded up to 28.
        EXPECT_EQ(icon->scanline, 28);
    }
    // Two different designs, each with dark and white pixels.
    EXPECT_NE(std::string(reinterpret_cast<const char *>(section_icon()->data), 28 * 55),
              std::string(reinterpret_cast<const char *>(item_icon()->data), 28 * 55));
    for (const ibitmap *icon : {section_icon(), item_icon()}) {
        bool dark = false, white = false;
        // Looks at the high four bits of each byte, one pixel of every pair, where 15 is white and
        // values below 4 count as dark.
        for (int i = 0; i < 28 * 55; ++i) {
            dark = dark || (icon->data[i] >> 4) < 4;
            white = white || (icon->data[i] >> 4) == 15;
        }
        EXPECT_TRUE(dark && white);
    }
}

// Starts the device with a two-page folder book open, so that an edit has a page to redraw.
class ConfigEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ctltest::start_device();
        ctltest::open_folder_book(2);
        config_file = device_path(paths::kGlobalConfig);
    }
    std::string config_file;
};

// Writes new values for many keys, runs config_changed once, and then separates the settings that
// wait for the next start from those that act immediately.
TEST_F(ConfigEdit, OnlyItsKeysTakeEffect) {
    iconfig *cfg = g_settings.global_config;
    // Set to a known value that differs from the one written below, so an unwanted change would be
    // visible.
    g_settings.layout_mode = LayoutMode::fit_page;
    const int fit_before = g_view.fit_mode;
    WriteInt(cfg, "layout_mode", 3);
    WriteInt(cfg, "do_draw_panel", 0);
    WriteInt(cfg, "readdir_idx", 1);
    WriteInt(cfg, "step_percentage", 40);
    WriteInt(cfg, "margin_size_idx", 2);
    WriteInt(cfg, "do_crop_margins", 1);
    WriteInt(cfg, "open_orientation", 2);
    WriteInt(cfg, "touch_nav", 0);
    WriteInt(cfg, "do_start_next_archive", 0);
    // Placed after the writes so that only drawing caused by config_changed is counted.
    mark();
    config_changed();
    // Serve the next start only.
    EXPECT_EQ(g_settings.layout_mode, LayoutMode::fit_page);
    EXPECT_EQ(g_view.fit_mode, fit_before);
    EXPECT_TRUE(g_settings.status_bar_shown);
    EXPECT_EQ(g_view.reading_direction, kDirRight);
    // At once.
    EXPECT_DOUBLE_EQ(g_view.step, 0.4);
    // The setting is an index into the margin sizes; index 2 stands for 8.
    EXPECT_EQ(g_view.margin_size, 8);
    EXPECT_TRUE(g_view.crop_margins);
    EXPECT_EQ(g_app.orientation_choice, 2);
    EXPECT_EQ(GetOrientation(), 0); // the screen does not turn now
    EXPECT_FALSE(g_settings.touch_nav);
    EXPECT_FALSE(g_settings.do_start_next_archive);
    // Saved, and the page shown again.
    EXPECT_NE(lmqtest::read_file(config_file).find("layout_mode=3"), std::string::npos);
    EXPECT_GT(count_since_mark("ClearScreen"), 0);
    ASSERT_TRUE(g_settings.save_dir.has_value());
    // No folder was written in this test, so this is the default one, turned into a path below the
    // device root.
    EXPECT_EQ(*g_settings.save_dir, device_path("/mnt/ext1/lmq-saved-images"));
}

TEST_F(ConfigEdit, UncreatableSaveFolderShowsTheDialogAndSavesNothing) {
    // A plain file where a parent folder is needed makes the save folder impossible to create.
    const std::string blocker = device_path("/mnt/ext1/blocker");
    lmqtest::write_file(blocker, "a file, not a folder");
    iconfig *cfg = g_settings.global_config;
    WriteString(cfg, "save_dir", "/mnt/ext1/blocker/images");
    WriteInt(cfg, "layout_mode", 4);
    // A value from before, so that the check below proves it was cleared and not merely never set.
    g_settings.save_dir = std::string("somewhere");
    mark();
    config_changed();
    EXPECT_FALSE(g_settings.save_dir.has_value());
    std::string dialog = first_since_mark("Dialog 4");
    EXPECT_NE(dialog.find(GetLangText("@Cant_create_dir")), std::string::npos) << dialog;
    // The failure holds back the whole edit: the layout written along with the bad folder does not
    // reach the file either.
    EXPECT_EQ(lmqtest::read_file(config_file).find("layout_mode=4"), std::string::npos);
    // No redraw happens while the dialog is up; it comes with the answer.
    EXPECT_EQ(count_since_mark("ClearScreen"), 0);
    // Its button redraws.
    mark();
    ASSERT_TRUE(ctltest::answer("dialog 1"));
    EXPECT_GT(count_since_mark("ClearScreen"), 0);
}

TEST_F(ConfigEdit, ChoosingTheCardLogStartsAFreshLogThere) {
    const std::string card_log = device_path("/mnt/ext2/lmq.log");
    lmqtest::write_file(card_log, "OLD RUN\n");
    WriteInt(g_settings.global_config, "log_dir_idx", 2);
    config_changed();
    // The earlier run's text must be gone, so the log is started anew and not appended to.
    EXPECT_EQ(lmqtest::read_file(card_log).find("OLD RUN"), std::string::npos);
    // Applies choice 0, the default, again, so that the test does not end with the card log
    // chosen.
    WriteInt(g_settings.global_config, "log_dir_idx", 0);
    config_changed();
}

TEST_F(ConfigEdit, DisplaySettingsApplyAtOnceAndIgnoreIndicesOutsideTheirLists) {
    ASSERT_NE(g_settings.display_config, nullptr);
    iconfig *cfg = g_settings.display_config;
    // The shared pointer keeps the old page alive, and its grey is read before the edit changes
    // anything.
    const SharedPage before = current_page().page;
    ASSERT_NE(before, nullptr);
    const int grey_before = get_pixel_grey(before.get(), 4, 4);
    WriteInt(cfg, "gamma", 9); // "0.2"
    // The brightness list has 9 entries, so 42 lies outside it, as -1 does for depth. Gamma 9 is
    // the last valid index of its 10.
    WriteInt(cfg, "brightness", 42);
    WriteInt(cfg, "depth", -1);
    mark();
    display_changed();
    EXPECT_EQ(g_settings.gamma_idx, 9);
    // The index outside the list is dropped and the setting keeps 4, while the valid gamma from
    // the same edit is accepted.
    EXPECT_EQ(g_settings.brightness_idx, 4);
    EXPECT_EQ(g_settings.depth_idx, 1);
    const SharedPage after = current_page().page;
    ASSERT_NE(after, nullptr);
    EXPECT_NE(get_pixel_grey(after.get(), 4, 4), grey_before); // the page was adjusted now
    EXPECT_GT(count_since_mark("ClearScreen"), 0);
}

TEST_F(ConfigEdit, EditorsOpenWithTheirTitles) {
    mark();
    open_config_editor();
    EXPECT_EQ(first_since_mark("OpenConfigEditor"),
              std::string("OpenConfigEditor \"") + GetLangText("@Conf_title") + "\"");
    // Closes the first editor before the second one is opened.
    ctltest::answer("config close");
    // A new mark, since first_since_mark would otherwise still find the first editor's line.
    mark();
    open_display_editor();
    EXPECT_EQ(first_since_mark("OpenConfigEditor"),
              std::string("OpenConfigEditor \"") + GetLangText("@Display_params") + "\"");
    ctltest::answer("config close");
}

} // namespace
