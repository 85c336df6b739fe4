// Help, about, go to page, the contents list, zoom entry, password entry, page information.
#pragma once

#include <cstddef>

struct DevCaps;

void show_help();
void show_about();
void go_to_page(int number);
void open_contents();
void build_contents_table();
void free_contents_table();
void ask_page_number();
void ask_zoom_percentage();
// Opens the password keyboard once: further requests are ignored until a password was given.
void ask_password();
void show_page_info();

// The texts, built into a buffer of size bytes and cut to fit; shared with the tests.
inline constexpr size_t kHelpTextSize = 8192;
inline constexpr size_t kAboutTextSize = 2048;
inline constexpr size_t kPageInfoSize = 64;
inline constexpr size_t kKeyboardBufferSize = 1024;
void build_help_text(char *out, size_t size, const DevCaps &caps, bool keys_step,
                     bool has_touch_info);
void build_about_text(char *out, size_t size);
void build_page_info(char *out, size_t size);
