// Values read for single rows of the settings table, and the folder-creating routine.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "settings/global_settings.h"
#include "settings/settings_table.h"
#include "tests/support/test_support.h"

namespace {

Settings stored(const char *key, int value) {
    const SettingRow *row = find_setting(key);
    EXPECT_NE(row, nullptr) << key;
    Settings s;
    if (row) store_setting(*row, s, value);
    return s;
}

TEST(SettingsValues, StepPercentageIsClamped) {
    struct Case { int percentage; double step; } cases[] = {
        {-10, 0.0}, {0, 0.0}, {75, 0.75}, {100, 1.0}, {250, 1.0}};
    for (auto c : cases)
        EXPECT_DOUBLE_EQ(stored("step_percentage", c.percentage).step, c.step) << c.percentage;
}

TEST(SettingsValues, MarginSizeIndex) {
    struct Case { int index, size; } cases[] = {{0, 2}, {1, 4}, {2, 8}, {3, 4}, {-1, 4}, {40, 4}};
    for (auto c : cases) {
        EXPECT_EQ(margin_size_for_index(c.index), c.size) << c.index;
        EXPECT_EQ(stored("margin_size_idx", c.index).margin_size, c.size) << c.index;
    }
}

TEST(SettingsValues, ValuesOutsideTheirChoicesKeepTheFieldOrFollowTheirRule) {
    // A layout or orientation outside its list keeps what is held; any reading direction but 0
    // is right-to-left.
    EXPECT_EQ(stored("layout_mode", 6).layout_mode, LayoutMode::fit_double);
    EXPECT_EQ(stored("layout_mode", 7).layout_mode, LayoutMode::fit_default);
    EXPECT_EQ(stored("layout_mode", -1).layout_mode, LayoutMode::fit_default);
    EXPECT_EQ(stored("open_orientation", 3).open_orientation, 3);
    EXPECT_EQ(stored("open_orientation", 4).open_orientation, 0);
    EXPECT_EQ(stored("readdir_idx", 0).reading_direction, ReadingDirection::left_to_right);
    EXPECT_EQ(stored("readdir_idx", 1).reading_direction, ReadingDirection::right_to_left);
    EXPECT_EQ(stored("readdir_idx", 7).reading_direction, ReadingDirection::right_to_left);
    EXPECT_TRUE(stored("do_crop_margins", 5).crop_margins); // any non-zero is on
}

TEST(SettingsValues, MakeFolders) {
    std::string base = lmqtest::make_temp_dir("lmq-folders");
    EXPECT_EQ(make_folders(""), -1);
    EXPECT_EQ(make_folders(base), 0);
    EXPECT_EQ(make_folders(base + "/a/b/c"), 0);
    struct stat st;
    ASSERT_EQ(stat((base + "/a/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    lmqtest::write_file(base + "/file", "x");
    EXPECT_EQ(make_folders(base + "/file"), -1);
    EXPECT_NE(make_folders(base + "/file/below"), 0);
    // Characters a command interpreter would act on are just part of the name.
    EXPECT_EQ(make_folders(base + "/$(touch pwned); `x` 'q'"), 0);
    EXPECT_FALSE(lmqtest::file_exists("pwned"));
}

} // namespace
