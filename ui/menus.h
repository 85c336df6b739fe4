// The menu tree shaped by the device, the six toggle labels and the command handler.
#pragma once

#include "platform/inkview.h"

// Fixed submenus; their texts are taken at program start, before translations are registered.
void create_fixed_menus();
// Start-up: labels, the "more" submenu (firmware above 3), the main menu.
void build_menus();
void refresh_menu_labels();
imenu *main_menu();
imenu *more_menu();
void open_main_menu(imenu *list, int x, int y);
void menu_command(int command);
int last_menu_command();
