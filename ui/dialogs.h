// The texts of help, about and the page information, and the contents list's table. Showing
// them, and what a choice does, is the controller's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct DevCaps;

// One entry per page name; the list keeps its own copies of the names.
void build_contents_table(const std::vector<std::string> &names);
void free_contents_table();
// Opens the contents list at entry selected; a pick goes to handler with its position.
void open_contents_table(int selected, void (*handler)(long long position));

// What the page information tells.
struct PageInfoFacts {
    int current = 0; // page index
    int page_count = 0;
    double scale = 1.0;
    bool auto_panels = false;
    bool scale_panels = false;
    bool crop_margins = false;
    bool touch_nav_off = false; // touch navigation is off (marked on touch screens)
};

// What the book's own metadata (its ComicInfo.xml) adds to the page information; page numbers
// are the viewer's, from 1.
struct BookInfoFacts {
    std::string title;
    std::string series;
    std::string number;
    std::vector<int> front_cover_pages;
    std::vector<int> deleted_pages;
};

// The texts, built into a buffer of size bytes and cut to fit; shared with the tests.
inline constexpr size_t kHelpTextSize = 8192;
inline constexpr size_t kAboutTextSize = 2048;
inline constexpr size_t kPageInfoSize = 64;
inline constexpr size_t kBookInfoSize = 1024;
inline constexpr size_t kKeyboardBufferSize = 1024;
void build_help_text(char *out, size_t size, const DevCaps &caps, bool keys_step,
                     bool has_touch_info);
void build_about_text(char *out, size_t size);
void build_page_info(char *out, size_t size, const PageInfoFacts &facts);
// The title, "series #number", then the front cover and deleted pages, one line each; the
// lines of empty fields are left out.
void build_book_info(char *out, size_t size, const BookInfoFacts &facts);
