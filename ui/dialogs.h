// Help, about, go to page, the contents list, zoom entry, password entry, page information.
#pragma once

void show_help();
void show_about();
void go_to_page(int number);
void open_contents();
void build_contents_table();
void free_contents_table();
void ask_page_number();
void ask_zoom_percentage();
void ask_password();
void show_page_info();
