// The shared set-up of the controller tests.
#include "controller/app_state.h"
#include "controller/open_book.h"
#include "controller/show_page.h"
#include "tests/controller/controller_fixture.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "settings/current_settings.h"
#include "platform/optional_functions.h"
#include "book/book.h"
#include "desktop/desktop_control.h"
#include "platform/devcaps.h"
#include "platform/device_paths.h"
#include "platform/inkview.h"
#include "tests/support/test_support.h"
#include "ui/config_editor.h"
#include "ui/dialogs.h"
#include "ui/menus.h"
#include "view/page_view.h"

namespace ctltest {

namespace {

// Length of the transcript at the last mark(). Lines from this index onward count as new.
size_t g_mark = 0;

// Clearing the pointers after closing lets this run repeatedly: start_device calls it before every
// fresh set-up and the environment calls it once more at the end, without closing a handle twice.
void close_configurations() {
    if (g_settings.global_config) CloseConfig(g_settings.global_config);
    if (g_settings.display_config) CloseConfig(g_settings.display_config);
    g_settings.global_config = nullptr;
    g_settings.display_config = nullptr;
}

// Closes what the last test left open, after the tests and before anything static is gone.
class CloseAtEnd : public ::testing::Environment {
public:
    void TearDown() override {
        close_configurations();
        free_contents_table();
        book_destroy();
    }
};
// Initialising this at namespace scope registers the environment before the tests run. GoogleTest
// takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment *const g_close_at_end =
    ::testing::AddGlobalTestEnvironment(new CloseAtEnd);

} // namespace

void start_device() {
    // Must come before g_settings is replaced below, which would drop the open handles.
    close_configurations();
    lmqtest::use_fresh_device_root();
    lmqdesk::reset_device(); // the stand-in reads the new root
    // The globals are reset before the calls that fill them; resetting g_devcaps after
    // probe_devcaps would wipe what it found.
    g_app = AppState{};
    g_settings = Settings{};
    g_view = PageView{};
    g_devcaps = DevCaps{};
    probe_devcaps(); // the editor layout must match the platform's firmware
    look_up_optional_functions(); // as at start-up: the contents list is found by name
    create_fixed_menus();
    create_config_tables();
    book_init();
    g_view.step = 0.75;
    set_screen_area(0, 0, ScreenWidth(), usable_height());
    std::string path = device_path(paths::kGlobalConfig);
    g_settings.global_config = OpenConfig(path.c_str(), system_config_items());
    mark();
}

std::string open_folder_book(int count) {
    std::string folder = lmqtest::make_temp_dir("lmq-book");
    for (int i = 0; i < count; ++i) {
        char name[32];
        // Zero padding keeps the names in page order for up to 999 pages: index 0 becomes 001.png,
        // index 41 becomes 042.png.
        std::snprintf(name, sizeof name, "/%03d.png", i + 1);
        // The grey runs from 100 to 199, so it fits a byte; from page 101 on the shades repeat.
        lmqtest::write_png_grey(folder + name, 8, 8,
                                lmqtest::solid_grey(8, 8, static_cast<unsigned char>(100 + i % 100)));
    }
    open_book_folder(folder);
    mark();
    return folder;
}

void write_panel_page(const std::string &path) {
    const int w = 200, h = 200;
    std::vector<unsigned char> px(static_cast<size_t>(w) * h, 255);
    auto box = [&](int x0, int y0) {
        for (int y = y0; y < y0 + 80; ++y)
            for (int x = x0; x < x0 + 80; ++x) px[static_cast<size_t>(y) * w + x] = 0;
    };
    // Boxes are 80 pixels wide, so they cover 10 to 89 and 110 to 189, leaving a white gutter of
    // 20 pixels and a margin of 10.
    box(10, 10);
    box(110, 10);
    box(10, 110);
    box(110, 110);
    lmqtest::write_png_grey(path, w, h, px);
}

void mark() { g_mark = lmqdesk::transcript().size(); }

std::vector<std::string> lines_since_mark() {
    const auto all = lmqdesk::transcript();
    // A transcript shorter than the mark, as after clearing it, yields no lines instead of an
    // iterator past the end.
    if (g_mark > all.size()) return {};
    return std::vector<std::string>(all.begin() + static_cast<long>(g_mark), all.end());
}

int count_since_mark(const std::string &prefix) {
    int n = 0;
    for (const auto &l : lines_since_mark())
        if (l.rfind(prefix, 0) == 0) ++n;
    return n;
}

std::string first_since_mark(const std::string &prefix) {
    for (const auto &l : lines_since_mark())
        if (l.rfind(prefix, 0) == 0) return l;
    return {};
}

bool answer(const std::string &script_line) {
    std::string error;
    bool ok = lmqdesk::run_script_line(script_line, &error);
    if (!ok) std::fprintf(stderr, "script line \"%s\" failed: %s\n", script_line.c_str(),
                          error.c_str());
    return ok;
}

} // namespace ctltest
