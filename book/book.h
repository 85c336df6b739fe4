// The one open book: its kind, its page names in reading order, the three-page cache of decoded
// pages, the adjustment table applied to every page and the archive reader, if any.
// The book hands out borrowed bitmaps and never draws.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "archive/archive_handler.h"
#include "image/adjustments.h"
#include "image/ibitmap.h"
#include "platform/inkview.h"

enum class BookKind { none, tar_gzip, tar_bzip2, zip, rar, sevenzip };

struct Book {
    BitmapPtr previous_bitmap;
    BitmapPtr current_bitmap;
    BitmapPtr next_bitmap;
    std::string base_folder; // always ends with "/"; the archive's folder for reader books
    std::vector<std::string> pages;
    // Reader books: the archive entry of every page, in the order of pages.
    std::vector<ArchiveEntry> entries;
    int current = -1;
    AdjustmentTable adjustments;
    BookKind kind = BookKind::none;
    bool unpack_in_tmp = false;
    std::unique_ptr<ArchiveHandler> reader;
    // The folder this run unpacked a compressed TAR book into (empty when none); only this
    // folder is ever removed at exit.
    std::string unpack_folder;
};

extern Book g_book;

// Creation at application start and destruction at its end.
void book_init();
void book_destroy();
int page_count();
bool is_reader_kind(BookKind kind);

// ---- Opening (kinds, files, folders)
BookKind archive_kind(const std::string &path);
bool is_archive(const std::string &path);
// Whether a name ends like an archive of any kind (no file is read).
bool has_archive_ending(const std::string &name);
// Opens g_app.infile; false when it is neither an archive nor a picture name.
bool open_book_file();
void open_book_folder(const std::string &path);
void open_in_folder(const std::string &folder, const std::string &name);
void open_with_reader(const std::string &folder, const std::string &name);

// ---- Page list of a folder book (the folder walk)
void scan_folder_book(const std::string &folder, const std::string &name);

// ---- Page loading and the page cache (bitmaps are borrowed; valid until the next call)
// The file of a page of a folder book; empty for reader books, whose pages are no files.
std::string page_file(int index);
// The bytes of a page: a reader book's entry extracted, a folder book's file read. A page
// that needs a password opens the password keyboard (once) before it answers.
ExtractResult page_bytes(int index);
BitmapPtr load_page(int index);
ibitmap *current_page_image();
ibitmap *turn_next();
ibitmap *turn_previous();
ibitmap *turn_to(int index);
void prefetch_neighbours();
bool neighbours_ready();
void drop_cached_pages();
std::string page_path(int index);
std::string page_name(int index);
void set_reader_password(const std::string &text);
// Writes the current page's bytes into a new file in folder; 0 on success. written_name receives the file
// name actually created there (an earlier copy is never replaced).
int copy_page_to_folder(const std::string &folder, std::string *written_name = nullptr);
// Rebuilds the adjustment table; when a level changed the cache is dropped and the current
// page reloaded at once.
void set_adjustments(int brightness, int contrast, double gamma);

