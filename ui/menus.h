// The menu tree shaped by the device, the seven toggle labels and the command handler.
#pragma once

#include "platform/inkview.h"

// Menu command codes.
enum MenuCommand {
    kCmdGotoPage = 100,
    kCmdFitDefault = 200, // 200 + "layout_mode" for 200..204 and 206
    kCmdFitPage = 201,
    kCmdFitHeight = 202,
    kCmdFitWidth = 203,
    kCmdFullSize = 204,
    kCmdFitDouble = 206,
    kCmdCustomScale = 215,
    kCmdCustomLayout = 235,
    kCmdSplitSpreads = 240,
    kCmdFineUpdates = 300,
    kCmdStatusBar = 400,
    kCmdCrop = 500,
    kCmdMarginSmall = 510, // 510..512: margin size 2 << (command - 510)
    kCmdThreshold2 = 520,  // 520..522: margin threshold 2 << (command - 520)
    kCmdAutoPanels = 600,
    kCmdScalePanels = 601,
    kCmdShadeWhite = 602, // 602..604: White, Light Gray, Gray
    kCmdConfiguration = 700,
    kCmdDisplay = 800,
    kCmdDictionary = 900,
    kCmdRotate0 = 1000, // 1000..1003: orientation code command - 1000
    kCmdCopyToFolder = 1100,
    kCmdContents = 1200,
    kCmdHelp = 1300,
    kCmdAbout = 1400,
    kCmdExit = 1500,
    kCmdTouchNav = 1600,
    kCmdFolderChooser = 1700,
};

// The two built lists hold this many items besides their end item.
inline constexpr int kBuiltMenuItems = 20;
struct BuiltMenu {
    imenu items[kBuiltMenuItems + 1];
    int count = 0;
};
// Adds one item and keeps the list ended; an item beyond kBuiltMenuItems is dropped with the
// log line "Error! Too many items for main menu".
void menu_append(BuiltMenu &menu, int kind, int command, char *text, imenu *submenu);

// The device facts that shape the main menu and the "more" submenu.
struct MenuShape {
    unsigned firmware_major = 0;
    bool has_touchscreen = true;
    bool has_menu_button = true;
    bool rotate_menu = true; // no G-sensor, or the orientation is not sensor-driven
};
MenuShape device_menu_shape();

// The states the seven toggle labels name.
struct MenuToggles {
    bool fine_updates = false;
    bool status_bar = true;
    bool touch_nav = true;
    bool crop_margins = false;
    bool auto_panels = false;
    bool scale_panels = false;
    bool split_spreads = false;
};

// Fixed submenus; their texts are taken at program start, before translations are registered.
void create_fixed_menus();
// Start-up: labels, the "more" submenu (firmware above 3), the main menu.
void build_menus_with(const MenuShape &shape, const MenuToggles &toggles);
// The menus point at the labels: no rebuild is needed after a change.
void refresh_menu_labels(const MenuToggles &toggles);
imenu *main_menu();
imenu *more_menu();
