// The menu tree: the fixed submenus (texts taken at program start), the main menu and the
// "more" submenu (built once at start-up from the device's facts) and the seven toggle labels,
// whose buffers the menus point at so that refreshing a label updates every menu showing it.
#include "ui/menus.h"

#include "platform/devcaps.h"
#include "platform/log.h"
#include "ui/text_buffer.h"
#include "ui/text_pool.h"

namespace {

// Menu items hold plain pointers to label rows, submenu arrays and pooled text copies, all of
// which stay in place, so the tree can be linked by address. create_fixed_menus fills the small
// submenus; build_menus_with writes the labels and assembles g_more and g_main, which link to
// those submenus. After that, refresh_menu_labels can run alone whenever a toggle changes. Command
// codes are only stored here, not acted on.
inline constexpr int kLabelSize = 256;

// Ties a command to its label's text key and, through a pointer to member, to the MenuToggles
// field it shows, so one loop can write all the labels.
struct Toggle {
    int command;
    const char *key;
    bool MenuToggles::*state;
};

const Toggle kToggles[] = {
    {kCmdFineUpdates, "@Fine_updates", &MenuToggles::fine_updates},
    {kCmdStatusBar, "@Toggle_status_bar", &MenuToggles::status_bar},
    {kCmdTouchNav, "@Toggle_touch_nav", &MenuToggles::touch_nav},
    {kCmdCrop, "@Crop_toggle", &MenuToggles::crop_margins},
    {kCmdAutoPanels, "@Toggle_auto_panels", &MenuToggles::auto_panels},
    {kCmdScalePanels, "@Toggle_scale_panels", &MenuToggles::scale_panels},
    {kCmdSplitSpreads, "@Split_spreads", &MenuToggles::split_spreads},
};
constexpr int kToggleCount = sizeof(kToggles) / sizeof(kToggles[0]);

// Row i is the label of kToggles[i]. Menu items keep addresses into these rows, so the text may be
// rewritten but the array must not move.
char g_labels[kToggleCount][kLabelSize];

// Gives the row's address whether or not it has been written yet. A command that is not in
// kToggles gives null, so a new toggle item needs its table row first.
char *label(int command) {
    for (int i = 0; i < kToggleCount; ++i)
        if (kToggles[i].command == command) return g_labels[i];
    return nullptr;
}

// Fixed lists, each with room for its end item.
imenu g_zoom[9], g_custom_zoom[3], g_crop[4], g_margin_size[4], g_threshold[4], g_panels[4],
    g_shades[4], g_rotate[5];
BuiltMenu g_main, g_more;

// Type and command are narrowed to short, so a code must not exceed 32767; the highest in
// MenuCommand is 1700. Fields not set here stay zero.
imenu item(int kind, int command, char *text, imenu *submenu = nullptr) {
    imenu m{};
    m.type = static_cast<short>(kind);
    m.index = static_cast<short>(command);
    m.text = text;
    m.submenu = submenu;
    return m;
}
// The text is copied in the language active at this call, and a later change of translation does
// not reach the item. Toggle labels use a buffer instead, because they change.
imenu command_item(int command, const char *key) {
    return item(ITEM_ACTIVE, command, lang_text_copy(key));
}
imenu submenu_item(const char *key, imenu *submenu) {
    return item(ITEM_SUBMENU, 0, lang_text_copy(key), submenu);
}
imenu end_item() { return item(ITEM_END, 0, nullptr); }

} // namespace

// The check comes before both writes because items has one slot more than kBuiltMenuItems: with
// count at 19, the item goes to slot 19 and the end item to slot 20, the last one.
void menu_append(BuiltMenu &menu, int kind, int command, char *text, imenu *submenu) {
    if (menu.count >= kBuiltMenuItems) {
        log_printf("Error! Too many items for main menu");
        return;
    }
    menu.items[menu.count++] = item(kind, command, text, submenu);
    menu.items[menu.count] = end_item();
}

MenuShape device_menu_shape() {
    MenuShape shape;
    shape.firmware_major = g_devcaps.firmware_major;
    shape.has_touchscreen = g_devcaps.has_touchscreen;
    shape.has_menu_button = g_devcaps.has_menu_button;
    shape.rotate_menu = QueryGSensor() == 0 || GetGlobalOrientation() != -1;
    return shape;
}

void create_fixed_menus() {
    // The toggle items point at the label buffers; empty until build_menus fills them.
    g_custom_zoom[0] = command_item(kCmdCustomScale, "@Custom_scale");
    g_custom_zoom[1] = command_item(kCmdCustomLayout, "@Custom_layout");
    g_custom_zoom[2] = end_item();

    g_zoom[0] = command_item(kCmdFitDefault, "@Fit_default");
    g_zoom[1] = command_item(kCmdFitDouble, "@Fit_double");
    g_zoom[2] = command_item(kCmdFitPage, "@Fit_page");
    g_zoom[3] = command_item(kCmdFitHeight, "@Fit_height");
    g_zoom[4] = command_item(kCmdFitWidth, "@Fit_width");
    g_zoom[5] = command_item(kCmdFullSize, "@Full_size");
    g_zoom[6] = submenu_item("@Custom_zoom", g_custom_zoom);
    g_zoom[7] = item(ITEM_ACTIVE, kCmdSplitSpreads, label(kCmdSplitSpreads));
    g_zoom[8] = end_item();

    g_margin_size[0] = command_item(kCmdMarginSmall, "@border_small");
    g_margin_size[1] = command_item(kCmdMarginSmall + 1, "@border_medium");
    g_margin_size[2] = command_item(kCmdMarginSmall + 2, "@border_large");
    g_margin_size[3] = end_item();

    // The texts match the command codes by 2 << (command - 520): 520 is 2, 521 is 4 and 522 is 8.
    // Digits need no translation, hence text_copy.
    g_threshold[0] = item(ITEM_ACTIVE, kCmdThreshold2, text_copy("2"));
    g_threshold[1] = item(ITEM_ACTIVE, kCmdThreshold2 + 1, text_copy("4"));
    g_threshold[2] = item(ITEM_ACTIVE, kCmdThreshold2 + 2, text_copy("8"));
    g_threshold[3] = end_item();

    g_crop[0] = item(ITEM_ACTIVE, kCmdCrop, label(kCmdCrop));
    g_crop[1] = submenu_item("@Crop_margin_size", g_margin_size);
    g_crop[2] = submenu_item("@Crop_margin_thresh", g_threshold);
    g_crop[3] = end_item();

    g_shades[0] = command_item(kCmdShadeWhite, "@White");
    g_shades[1] = command_item(kCmdShadeWhite + 1, "@Bkgd_lgrey");
    g_shades[2] = command_item(kCmdShadeWhite + 2, "@Gray");
    g_shades[3] = end_item();

    g_panels[0] = item(ITEM_ACTIVE, kCmdAutoPanels, label(kCmdAutoPanels));
    g_panels[1] = item(ITEM_ACTIVE, kCmdScalePanels, label(kCmdScalePanels));
    g_panels[2] = submenu_item("@Select_bkgd_shade", g_shades);
    g_panels[3] = end_item();

    g_rotate[0] = command_item(kCmdRotate0, "@Rotate_0");
    g_rotate[1] = command_item(kCmdRotate0 + 1, "@Rotate_90");
    // The orientation codes do not follow the angle: 180 degrees is code 3 and 270 degrees is code
    // 2. The items are listed by angle, so the offsets must stay out of order.
    g_rotate[2] = command_item(kCmdRotate0 + 3, "@Rotate_180");
    g_rotate[3] = command_item(kCmdRotate0 + 2, "@Rotate_270");
    g_rotate[4] = end_item();
}

// A new TextBuffer on each row starts at length 0, so the old label is replaced in place. The
// suffix takes 4 of the 255 usable bytes, so a translation longer than 251 bytes loses part or all
// of it.
void refresh_menu_labels(const MenuToggles &toggles) {
    for (int i = 0; i < kToggleCount; ++i) {
        TextBuffer text(g_labels[i], kLabelSize);
        text.append(GetLangText(kToggles[i].key));
        // The suffix names what choosing the item will do.
        text.append(toggles.*kToggles[i].state ? " (-)" : " (+)");
    }
}

void build_menus_with(const MenuShape &shape, const MenuToggles &toggles) {
    refresh_menu_labels(toggles);
    // Firmware up to 3 gets one long main menu; above that, the settings, help and about move into
    // the "more" submenu.
    const bool flat = shape.firmware_major <= 3;

    // Resetting count makes a second build start over instead of appending to the first. The end
    // item in slot 0 keeps the list ended even when nothing is added, as happens to g_more in the
    // flat case.
    g_more = BuiltMenu{};
    g_more.items[0] = end_item();
    if (!flat) {
        BuiltMenu &m = g_more;
        menu_append(m, ITEM_SUBMENU, 0, lang_text_copy("@Zoom"), g_zoom);
        menu_append(m, ITEM_ACTIVE, kCmdStatusBar, label(kCmdStatusBar), nullptr);
        if (shape.has_touchscreen)
            menu_append(m, ITEM_ACTIVE, kCmdTouchNav, label(kCmdTouchNav), nullptr);
        menu_append(m, ITEM_ACTIVE, kCmdFineUpdates, label(kCmdFineUpdates), nullptr);
        menu_append(m, ITEM_SUBMENU, 0, lang_text_copy("@Crop_margins"), g_crop);
        menu_append(m, ITEM_SUBMENU, 0, lang_text_copy("@Panel_detection"), g_panels);
        menu_append(m, ITEM_ACTIVE, kCmdConfiguration, lang_text_copy("@Configuration"), nullptr);
        menu_append(m, ITEM_ACTIVE, kCmdDisplay, lang_text_copy("@Display_params"), nullptr);
        menu_append(m, ITEM_ACTIVE, kCmdHelp, lang_text_copy("@Help"), nullptr);
        menu_append(m, ITEM_ACTIVE, kCmdAbout, lang_text_copy("@About"), nullptr);
    }

    // The longest case, flat with touch screen, rotation and no menu button, comes to 18 items,
    // which leaves room for two more.
    g_main = BuiltMenu{};
    g_main.items[0] = end_item();
    BuiltMenu &m = g_main;
    menu_append(m, ITEM_HEADER, 0, lang_text_copy("@Menu"), nullptr);
    menu_append(m, ITEM_ACTIVE, kCmdGotoPage, lang_text_copy("@Goto_page"), nullptr);
    if (flat) {
        menu_append(m, ITEM_SUBMENU, 0, lang_text_copy("@Zoom"), g_zoom);
        menu_append(m, ITEM_ACTIVE, kCmdStatusBar, label(kCmdStatusBar), nullptr);
        menu_append(m, ITEM_ACTIVE, kCmdFineUpdates, label(kCmdFineUpdates), nullptr);
        if (shape.has_touchscreen)
            menu_append(m, ITEM_ACTIVE, kCmdTouchNav, label(kCmdTouchNav), nullptr);
        menu_append(m, ITEM_SUBMENU, 0, lang_text_copy("@Crop_margins"), g_crop);
        menu_append(m, ITEM_SUBMENU, 0, lang_text_copy("@Panel_detection"), g_panels);
        menu_append(m, ITEM_ACTIVE, kCmdConfiguration, lang_text_copy("@Configuration"), nullptr);
        menu_append(m, ITEM_ACTIVE, kCmdDisplay, lang_text_copy("@Display_params"), nullptr);
    }
    if (shape.rotate_menu) menu_append(m, ITEM_SUBMENU, 0, lang_text_copy("@Rotate_dir"), g_rotate);
    // Where there is a menu button, the help text gives that key for the contents, so the item is
    // added only without it.
    if (!shape.has_menu_button)
        menu_append(m, ITEM_ACTIVE, kCmdContents, lang_text_copy("@Contents"), nullptr);
    menu_append(m, ITEM_ACTIVE, kCmdDictionary, lang_text_copy("@Dictionary"), nullptr);
    menu_append(m, ITEM_ACTIVE, kCmdCopyToFolder, lang_text_copy("@Copy_to_folder"), nullptr);
    if (flat) {
        menu_append(m, ITEM_ACTIVE, kCmdHelp, lang_text_copy("@Help"), nullptr);
        menu_append(m, ITEM_ACTIVE, kCmdAbout, lang_text_copy("@About"), nullptr);
    } else {
        // Links to the array inside g_more, not to a copy.
        menu_append(m, ITEM_SUBMENU, 0, lang_text_copy("@About_more"), g_more.items);
    }
    menu_append(m, ITEM_ACTIVE, kCmdFolderChooser, lang_text_copy("@Folder_chooser"), nullptr);
    menu_append(m, ITEM_ACTIVE, kCmdExit, lang_text_copy("@Exit"), nullptr);
}

// Returns the live array, so a later build changes what the caller's pointer shows.
imenu *main_menu() { return g_main.items; }
imenu *more_menu() { return g_more.items; }

