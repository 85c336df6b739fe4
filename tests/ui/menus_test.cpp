// The menu tree as the device shapes it, the toggle labels and the list bound.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/desktop_control.h"
#include "platform/devcaps.h"
#include "platform/inkview.h"
#include "platform/log.h"
#include "tests/support/test_support.h"
#include "ui/menus.h"

namespace {

// A fresh device whose fixed submenus took their texts.
void start_device() {
    // The new root must be set before the calls below touch the platform. g_devcaps is global, so
    // it is cleared before probing to keep values of an earlier test out of this one.
    lmqtest::use_fresh_device_root();
    lmqdesk::reset_device();
    g_devcaps = DevCaps{};
    probe_devcaps();
    create_fixed_menus();
}

// One expected item: kind, command, and the key of its text. A label item's text is the
// key's text followed by " (+)" or " (-)".
struct Item {
    // Compared with the item's type; command below is compared with its index.
    int kind;
    int command;
    const char *key;
};

constexpr int T = ITEM_HEADER, C = ITEM_ACTIVE, S = ITEM_SUBMENU;

// Commands whose text ends in a toggle sign. A new toggle item has to be added here, or
// expect_list compares its whole text with the bare translation and fails.
bool is_label(int command) {
    return command == 300 || command == 400 || command == 1600 || command == 500 ||
           command == 600 || command == 601 || command == 240;
}

// Gives one "type:index:text" line per item for failure messages. It accepts a null list and null
// texts, so it can print a broken menu.
std::string describe(const imenu *list) {
    std::string out;
    for (const imenu *m = list; m && m->type != ITEM_END; ++m)
        out += std::to_string(m->type) + ":" + std::to_string(m->index) + ":" +
               (m->text ? m->text : "(null)") + "\n";
    return out;
}

// Compares a list item by item with the expected one. The list must not be null and must end in
// ITEM_END, as the count below runs up to that mark.
void expect_list(const imenu *list, const std::vector<Item> &expected, const std::string &what) {
    SCOPED_TRACE(what + "\n" + describe(list));
    size_t n = 0;
    while (list[n].type != ITEM_END) ++n;
    // Fatal, since the loop indexes both lists with the same i. An ASSERT leaves only this helper,
    // so the calling test goes on with its next list.
    ASSERT_EQ(n, expected.size());
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(list[i].type, expected[i].kind) << "item " << i;
        EXPECT_EQ(list[i].index, expected[i].command) << "item " << i;
        ASSERT_NE(list[i].text, nullptr) << "item " << i;
        std::string text = GetLangText(expected[i].key);
        if (is_label(expected[i].command)) {
            // rfind with position 0 tests for a prefix. After a text "Help", the label "Help (+)"
            // leaves the tail " (+)"; either sign passes here, as the state is tested separately.
            EXPECT_EQ(std::string(list[i].text).rfind(text, 0), 0u) << "item " << i;
            std::string tail = std::string(list[i].text).substr(text.size());
            EXPECT_TRUE(tail == " (+)" || tail == " (-)") << "item " << i << ": " << tail;
        } else {
            EXPECT_EQ(std::string(list[i].text), text) << "item " << i;
        }
        // Checks both directions: a submenu item must have a list to open, and no other item may
        // have one.
        EXPECT_EQ(list[i].submenu != nullptr, expected[i].kind == S) << "item " << i;
    }
}

// An empty more list still requires more_menu() to return a terminated list, because expect_list
// reads it in any case.
struct ShapeCase {
    const char *name;
    MenuShape shape;
    std::vector<Item> main;
    std::vector<Item> more; // empty: no "more" items
};

TEST(Menus, TreeFollowsFirmwareTouchMenuButtonAndSensor) {
    start_device();
    const std::vector<Item> flat_all = {
        {T, 0, "@Menu"},           {C, 100, "@Goto_page"},      {S, 0, "@Zoom"},
        {C, 400, "@Toggle_status_bar"}, {C, 300, "@Fine_updates"}, {C, 1600, "@Toggle_touch_nav"},
        {S, 0, "@Crop_margins"},   {S, 0, "@Panel_detection"},  {C, 700, "@Configuration"},
        {C, 800, "@Display_params"}, {S, 0, "@Rotate_dir"},     {C, 900, "@Dictionary"},
        {C, 1100, "@Copy_to_folder"}, {C, 1300, "@Help"},       {C, 1400, "@About"},
        {C, 1700, "@Folder_chooser"}, {C, 1500, "@Exit"}};
    // Compared with flat_all, this lacks the touch toggle and the rotation submenu and gains
    // "@Contents", giving 16 items instead of 17.
    const std::vector<Item> flat_bare = {
        {T, 0, "@Menu"},           {C, 100, "@Goto_page"},      {S, 0, "@Zoom"},
        {C, 400, "@Toggle_status_bar"}, {C, 300, "@Fine_updates"}, {S, 0, "@Crop_margins"},
        {S, 0, "@Panel_detection"}, {C, 700, "@Configuration"}, {C, 800, "@Display_params"},
        {C, 1200, "@Contents"},    {C, 900, "@Dictionary"},     {C, 1100, "@Copy_to_folder"},
        {C, 1300, "@Help"},        {C, 1400, "@About"},         {C, 1700, "@Folder_chooser"},
        {C, 1500, "@Exit"}};
    // The touch toggle comes before "@Fine_updates" here but after it in the flat menu, so the two
    // orders cannot share one table.
    const std::vector<Item> more_touch = {
        {S, 0, "@Zoom"},           {C, 400, "@Toggle_status_bar"}, {C, 1600, "@Toggle_touch_nav"},
        {C, 300, "@Fine_updates"}, {S, 0, "@Crop_margins"},    {S, 0, "@Panel_detection"},
        {C, 700, "@Configuration"}, {C, 800, "@Display_params"}, {C, 1300, "@Help"},
        {C, 1400, "@About"}};
    std::vector<Item> more_no_touch = more_touch;
    // Index 2 is "@Toggle_touch_nav"; reordering more_touch means changing this number too.
    more_no_touch.erase(more_no_touch.begin() + 2);

    const std::vector<ShapeCase> cases = {
        {"firmware 3, everything", {3, true, true, true}, flat_all, {}},
        {"firmware 2 is flat too", {2, true, true, true}, flat_all, {}},
        {"firmware 3, no touch, no menu button, sensor-driven", {3, false, false, false},
         flat_bare, {}},
        {"firmware 4, everything", {4, true, true, true},
         {{T, 0, "@Menu"}, {C, 100, "@Goto_page"}, {S, 0, "@Rotate_dir"}, {C, 900, "@Dictionary"},
          {C, 1100, "@Copy_to_folder"}, {S, 0, "@About_more"}, {C, 1700, "@Folder_chooser"},
          {C, 1500, "@Exit"}},
         more_touch},
        {"firmware 4, no touch, no menu button, sensor-driven", {4, false, false, false},
         {{T, 0, "@Menu"}, {C, 100, "@Goto_page"}, {C, 1200, "@Contents"},
          {C, 900, "@Dictionary"}, {C, 1100, "@Copy_to_folder"}, {S, 0, "@About_more"},
          {C, 1700, "@Folder_chooser"}, {C, 1500, "@Exit"}},
         more_no_touch},
    };
    // The menus are rebuilt without restarting the device, so each build must fully replace the
    // last: the main menu goes from 17 items to 16 and then to 8.
    for (const auto &c : cases) {
        build_menus_with(c.shape, MenuToggles{});
        expect_list(main_menu(), c.main, std::string(c.name) + ": main");
        expect_list(more_menu(), c.more, std::string(c.name) + ": more");
        if (!c.more.empty()) {
            // The "more" item opens the built "more" list itself.
            const imenu *m = main_menu();
            while (m->type != ITEM_END && !(m->type == S && m->submenu == more_menu())) ++m;
            // The search compares pointers, so a submenu with equal items in another list would
            // not pass.
            EXPECT_NE(m->type, ITEM_END) << c.name;
        }
    }
}

// Finds a submenu by its translated text, because submenu items all carry command 0 in these
// menus. Returns null when there is none.
const imenu *submenu_named(const imenu *list, const char *key) {
    for (const imenu *m = list; m->type != ITEM_END; ++m)
        if (m->type == ITEM_SUBMENU && std::string(m->text) == GetLangText(key)) return m->submenu;
    return nullptr;
}

TEST(Menus, FixedSubmenus) {
    start_device();
    // The firmware 3 shape keeps the zoom, crop and panel submenus directly in the main menu,
    // where the lookups below expect them.
    build_menus_with({3, true, true, true}, MenuToggles{});
    const imenu *zoom = submenu_named(main_menu(), "@Zoom");
    ASSERT_NE(zoom, nullptr);
    expect_list(zoom,
                {{C, 200, "@Fit_default"}, {C, 206, "@Fit_double"}, {C, 201, "@Fit_page"},
                 {C, 202, "@Fit_height"}, {C, 203, "@Fit_width"}, {C, 204, "@Full_size"},
                 {S, 0, "@Custom_zoom"}, {C, 240, "@Split_spreads"}},
                "zoom");
    expect_list(submenu_named(zoom, "@Custom_zoom"),
                {{C, 215, "@Custom_scale"}, {C, 235, "@Custom_layout"}}, "custom zoom");

    const imenu *crop = submenu_named(main_menu(), "@Crop_margins");
    ASSERT_NE(crop, nullptr);
    expect_list(crop,
                {{C, 500, "@Crop_toggle"}, {S, 0, "@Crop_margin_size"},
                 {S, 0, "@Crop_margin_thresh"}},
                "crop");
    expect_list(submenu_named(crop, "@Crop_margin_size"),
                {{C, 510, "@border_small"}, {C, 511, "@border_medium"}, {C, 512, "@border_large"}},
                "margin size");
    expect_list(submenu_named(crop, "@Crop_margin_thresh"), {{C, 520, "2"}, {C, 521, "4"},
                {C, 522, "8"}}, "threshold");

    const imenu *panels = submenu_named(main_menu(), "@Panel_detection");
    ASSERT_NE(panels, nullptr);
    expect_list(panels,
                {{C, 600, "@Toggle_auto_panels"}, {C, 601, "@Toggle_scale_panels"},
                 {S, 0, "@Select_bkgd_shade"}},
                "panels");
    expect_list(submenu_named(panels, "@Select_bkgd_shade"),
                {{C, 602, "@White"}, {C, 603, "@Bkgd_lgrey"}, {C, 604, "@Gray"}}, "shades");
    // The items are ordered by angle and not by command: 180 degrees is 1003 and 270 degrees is
    // 1002.
    expect_list(submenu_named(main_menu(), "@Rotate_dir"),
                {{C, 1000, "@Rotate_0"}, {C, 1001, "@Rotate_90"}, {C, 1003, "@Rotate_180"},
                 {C, 1002, "@Rotate_270"}},
                "rotate");
}

// The label text of a command, found in the built tree.
std::string label_of(int command) {
    // Works as a queue: submenus found on the way are appended and searched later. Since push_back
    // may move the vector's storage, the loop goes by index, while m points into the menu itself
    // and stays valid.
    std::vector<const imenu *> lists = {main_menu(), more_menu()};
    for (size_t i = 0; i < lists.size(); ++i)
        for (const imenu *m = lists[i]; m->type != ITEM_END; ++m) {
            // Only active items count, so a submenu's command 0 is never taken for a match.
            if (m->type == ITEM_ACTIVE && m->index == command) return m->text;
            if (m->submenu) lists.push_back(m->submenu);
        }
    // Not a label any test expects, so a missing item shows up as a readable mismatch.
    return "(missing)";
}

TEST(Menus, ToggleLabelsNameTheActionAndFollowTheState) {
    start_device();
    build_menus_with({3, true, true, true}, MenuToggles{});
    struct Toggle {
        int command;
        const char *key;
        bool *state;
    };
    // Must outlive the table below, which holds pointers to its fields.
    MenuToggles state;
    const Toggle toggles[] = {
        {300, "@Fine_updates", &state.fine_updates},
        {400, "@Toggle_status_bar", &state.status_bar},
        {1600, "@Toggle_touch_nav", &state.touch_nav},
        {500, "@Crop_toggle", &state.crop_margins},
        {600, "@Toggle_auto_panels", &state.auto_panels},
        {601, "@Toggle_scale_panels", &state.scale_panels},
    };
    for (const auto &t : toggles) {
        // On comes first and off last, so each toggle is off again before the next one is tried.
        for (bool on : {true, false}) {
            *t.state = on;
            refresh_menu_labels(state); // the menus point at the labels: no rebuild needed
            // The sign names what choosing the item would do: a feature that is on shows " (-)",
            // one that is off shows " (+)".
            EXPECT_EQ(label_of(t.command), std::string(GetLangText(t.key)) + (on ? " (-)" : " (+)"))
                << t.key << " on=" << on;
        }
    }
}

TEST(Menus, LongTranslationIsCutToTheLabelBuffer) {
    start_device();
    std::string long_text;
    for (int i = 0; i < 200; ++i) long_text += "\xC3\xA9"; // 400 bytes
    // Has to come before the build, so that the labels are made from the long text.
    AddTranslation("@Fine_updates", long_text.c_str());
    build_menus_with({3, true, true, true}, MenuToggles{});
    std::string label = label_of(300);
    // Below 256 leaves room for the closing zero in a 256-byte buffer, and the lower bound rules
    // out a label cut far too short.
    EXPECT_LT(label.size(), 256u);
    EXPECT_GT(label.size(), 200u);
    // Each character is 2 bytes and a toggle sign with its space is 4, so an odd length would mean
    // half a character was left.
    EXPECT_EQ(label.size() % 2, 0u) << "a character was split";
}

TEST(Menus, SurplusItemsAreDroppedAndLogged) {
    start_device();
    std::string logs = lmqtest::make_temp_dir("lmq-log");
    set_log_dir(logs);
    BuiltMenu menu;
    menu.items[0] = imenu{};
    static char text[] = "x";
    // Commands count from 1, so the last item that fits has command kBuiltMenuItems and the three
    // after it are surplus.
    for (int i = 0; i < kBuiltMenuItems + 3; ++i) menu_append(menu, ITEM_ACTIVE, i + 1, text, nullptr);
    EXPECT_EQ(menu.count, kBuiltMenuItems);
    EXPECT_EQ(menu.items[kBuiltMenuItems - 1].index, kBuiltMenuItems);
    // The array has one more slot than the item limit, and the end mark must survive there after
    // the surplus calls.
    EXPECT_EQ(menu.items[kBuiltMenuItems].type, ITEM_END);
    std::string log = lmqtest::read_file(logs + "/lmq.log");
    size_t n = 0;
    // Counts every occurrence by searching on from one character past the last. Three are expected
    // because each dropped item is logged, not just the first.
    for (size_t p = log.find("Error! Too many items for main menu"); p != std::string::npos;
         p = log.find("Error! Too many items for main menu", p + 1))
        ++n;
    EXPECT_EQ(n, 3u);
    set_log_dir("");
}

} // namespace
