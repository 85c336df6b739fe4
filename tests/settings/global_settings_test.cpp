// The global configuration read from the settings table at start-up and after an edit: every
// row's value reaches its field, the platform is told what it must be told in order, only the
// rows that apply at once are taken after an edit, and nothing saved gives the values the
// settings start with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/desktop_control.h"
#include "platform/device_paths.h"
#include "platform/inkview.h"
#include "platform/log.h"
#include "settings/global_settings.h"
#include "settings/settings_table.h"
#include "tests/support/test_support.h"

namespace {

class GlobalSettings : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("LMQ_GSENSOR");
        unsetenv("LMQ_GLOBAL_ORIENTATION");
        lmqtest::use_fresh_device_root();
        lmqdesk::reset_device();
    }
    void TearDown() override {
        close(s);
        set_log_dir("");
        unsetenv("LMQ_GSENSOR");
        unsetenv("LMQ_GLOBAL_ORIENTATION");
    }
    static void close(Settings &settings) {
        if (settings.global_config) CloseConfig(settings.global_config);
        settings.global_config = nullptr;
    }
    // Reads a configuration file of these lines into fresh settings.
    static Settings read_from(const std::string &lines) {
        lmqtest::write_file(device_path(paths::kGlobalConfig), lines);
        Settings settings;
        read_global_settings(settings, nullptr);
        return settings;
    }
    static std::vector<std::string> calls(const char *prefix) {
        std::vector<std::string> out;
        for (const std::string &line : lmqdesk::transcript())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    Settings s;
};

const char kEveryValueChanged[] =
    "layout_mode=3\ndo_fine_update=1\ndo_draw_panel=0\ndo_crop_margins=1\nmargin_size_idx=2\n"
    "unpack_in_tmp=1\ncheck_rar_images=1\nsave_dir=/mnt/ext1/saved pages\nstep_percentage=40\n"
    "do_reset_last_page=0\ndo_start_next_archive=0\nopen_orientation=2\nautorot=1\n"
    "touch_nav=0\nreaddir_idx=1\nlog_dir_idx=1\n";

TEST_F(GlobalSettings, EveryRowReachesItsField) {
    lmqdesk::clear_transcript();
    s = read_from(kEveryValueChanged);
    ASSERT_NE(s.global_config, nullptr);
    EXPECT_EQ(s.layout_mode, LayoutMode::fit_width);
    EXPECT_TRUE(s.do_fine_update);
    EXPECT_FALSE(s.status_bar_shown);
    EXPECT_TRUE(s.crop_margins);
    EXPECT_EQ(s.margin_size, 8);
    EXPECT_TRUE(s.unpack_in_tmp);
    EXPECT_TRUE(s.check_rar_images);
    EXPECT_EQ(s.save_dir, device_path("/mnt/ext1/saved pages"));
    // Named only: the folder is made when a page is first copied.
    EXPECT_FALSE(lmqtest::file_exists(device_path("/mnt/ext1/saved pages")));
    EXPECT_DOUBLE_EQ(s.step, 0.4);
    EXPECT_FALSE(s.do_reset_last_page);
    EXPECT_FALSE(s.do_start_next_archive);
    EXPECT_EQ(s.open_orientation, 2);
    EXPECT_EQ(s.autorot, 1);
    EXPECT_FALSE(s.touch_nav);
    EXPECT_EQ(s.reading_direction, ReadingDirection::right_to_left);
    EXPECT_EQ(s.log_dir_idx, 1);
    EXPECT_EQ(log_path(), device_path("/mnt/ext1") + "/lmq.log");
    // The platform hears of the status bar, then of the orientation.
    const std::vector<std::string> told = calls("Set");
    EXPECT_EQ(told, (std::vector<std::string>{"SetPanelType 0", "SetOrientation 2"}));
}

TEST_F(GlobalSettings, TheOrientationRowsWaitWhileTheGSensorHoldsTheOrientation) {
    struct Case { const char *gsensor, *global; bool read; } cases[] = {
        {"1", "-1", false}, {"1", "0", true}, {"0", "-1", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.gsensor) + " " + c.global);
        setenv("LMQ_GSENSOR", c.gsensor, 1);
        setenv("LMQ_GLOBAL_ORIENTATION", c.global, 1);
        lmqdesk::reset_device();
        lmqdesk::clear_transcript();
        s = read_from("open_orientation=1\nautorot=2\n");
        EXPECT_EQ(s.open_orientation, c.read ? 1 : 0);
        EXPECT_EQ(s.autorot, c.read ? 2 : 0);
        EXPECT_EQ(calls("SetOrientation").size(), c.read ? 1u : 0u);
        close(s);
    }
}

TEST_F(GlobalSettings, AnEditTakesOnlyTheRowsThatApplyAtOnceAndSaves) {
    s = read_from("");
    const Settings before = s;
    iconfig *cfg = s.global_config;
    // These serve the next start.
    WriteInt(cfg, "layout_mode", 4);
    WriteInt(cfg, "do_fine_update", 1);
    WriteInt(cfg, "do_draw_panel", 0);
    WriteInt(cfg, "unpack_in_tmp", 1);
    WriteInt(cfg, "check_rar_images", 1);
    WriteInt(cfg, "do_reset_last_page", 0);
    WriteInt(cfg, "readdir_idx", 1);
    // These apply at once.
    WriteInt(cfg, "do_crop_margins", 1);
    WriteInt(cfg, "margin_size_idx", 0);
    WriteInt(cfg, "step_percentage", 250);
    WriteInt(cfg, "do_start_next_archive", 0);
    WriteInt(cfg, "open_orientation", 3);
    WriteInt(cfg, "autorot", 2);
    WriteInt(cfg, "touch_nav", 0);
    WriteString(cfg, "save_dir", "/mnt/ext1/elsewhere");
    lmqdesk::clear_transcript();
    ASSERT_EQ(apply_config_edit(s), ConfigEditResult::saved);

    Settings want = before;
    want.crop_margins = true;
    want.margin_size = 2;
    want.step = 1.0;
    want.do_start_next_archive = false;
    want.open_orientation = 3;
    want.autorot = 2;
    want.touch_nav = false;
    want.save_dir = device_path("/mnt/ext1/elsewhere");
    EXPECT_TRUE(s == want);
    EXPECT_TRUE(calls("Set").empty()); // the screen turns at the next start
    const std::string saved = lmqtest::read_file(device_path(paths::kGlobalConfig));
    EXPECT_NE(saved.find("layout_mode=4"), std::string::npos) << saved;
    EXPECT_NE(saved.find("touch_nav=0"), std::string::npos) << saved;
}

TEST_F(GlobalSettings, AnEditWhoseSaveFolderCannotBeMadeSavesNothing) {
    s = read_from("");
    lmqtest::write_file(device_path("/mnt/ext1/blocker"), "a file, not a folder");
    WriteString(s.global_config, "save_dir", "/mnt/ext1/blocker/images");
    WriteInt(s.global_config, "touch_nav", 0);
    EXPECT_EQ(apply_config_edit(s), ConfigEditResult::save_folder_refused);
    EXPECT_FALSE(s.save_dir.has_value());
    EXPECT_FALSE(s.touch_nav); // taken all the same
    EXPECT_EQ(lmqtest::read_file(device_path(paths::kGlobalConfig)).find("touch_nav"),
              std::string::npos);
}

// Without a saved key the viewer acts on the table's default, which is also what the editor
// shows; the values the settings start with before anything is read must be the same.
TEST_F(GlobalSettings, NothingSavedGivesTheValuesTheSettingsStartWith) {
    s = read_from("");
    Settings want;
    want.global_config = s.global_config;
    want.save_dir = device_path(paths::kDefaultSaveDir);
    EXPECT_TRUE(s == want);
    EXPECT_TRUE(s.do_reset_last_page);
    EXPECT_TRUE(s.do_start_next_archive);
}

} // namespace
