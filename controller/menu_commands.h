// The menus' commands and their opening, the toggle labels' states, the configuration editors.
#pragma once

#include "platform/inkview.h"
#include "ui/menus.h"

// The toggle states the labels name, from the settings and the view.
MenuToggles menu_toggles();
// Start-up: the menu tree for this device with its labels.
void build_menus();
void refresh_toggle_labels();
void open_main_menu(imenu *list, int x, int y);
void menu_command(int command);
int last_menu_command();
void open_config_editor();
void open_display_editor();
// Re-reads the keys that take effect at once, creates the save folder and saves, or reports
// an uncreatable save folder and saves nothing.
void config_changed();
// Reads the display indices back (each checked against its list), applies them, shows the page.
void display_changed();
