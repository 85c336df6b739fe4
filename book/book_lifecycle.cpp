// The one Book of the application: made empty at start, emptied at the end. Opening another
// book re-fills it (open_book.cpp, folder_scan.cpp).
#include "book/book.h"

Book g_book;

void book_init() {
    drop_cached_pages();
    g_book.base_folder.clear();
    g_book.pages.clear();
    g_book.entries.clear();
    g_book.comic_info_entry.reset();
    g_book.comic_info_file.clear();
    g_book.blank_pages.clear();
    g_book.current = -1;
    g_book.reader.reset();
    g_book.kind = BookKind::none;
    g_book.unpack_folder.clear();
    g_book.adjustments = AdjustmentTable{};
    build_adjustment_table(g_book.adjustments, 0, 0, 1.0);
}

void book_destroy() {
    drop_cached_pages();
    drop_recycled_ibitmap();
    g_book.pages.clear();
    g_book.pages.shrink_to_fit();
    g_book.entries.clear();
    g_book.entries.shrink_to_fit();
    g_book.comic_info_entry.reset();
    g_book.comic_info_file.clear();
    g_book.blank_pages.clear();
    g_book.base_folder.clear();
    g_book.unpack_folder.clear();
    g_book.current = -1;
    g_book.reader.reset();
}

int page_count() { return static_cast<int>(g_book.pages.size()); }
