// The one open book: its kind, its page names in reading order, the three-page cache of decoded
// pages, the adjustment table applied to every page and the archive reader, if any.
// The book hands out shared pages with a typed answer, and never draws nor asks anything.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "archive/archive_handler.h"
#include "image/adjustments.h"
#include "image/ibitmap.h"
#include "platform/inkview.h"

// Cached pages are released through the page-buffer spare, so the next page decoded reuses
// the block of the page just dropped.
struct FreeBitmap {
    void operator()(ibitmap *bm) const { recycle_ibitmap(bm); }
};
using BitmapPtr = std::unique_ptr<ibitmap, FreeBitmap>;

enum class BookKind { none, tar_gzip, tar_bzip2, zip, rar, sevenzip };

// What became of a page request. needs_password: the reader wants a (different) password;
// damaged: the page's file exists but does not decode; refused: there is no file to decode
// (no such page, no reader, or the reader produced none).
enum class PageStatus { ok, needs_password, damaged, refused };

// A page request's answer: the page (held with the cache, so it stays valid however long it is
// kept) or none, and for anything but ok the reason, for the log.
struct PageAnswer {
    PageStatus status = PageStatus::ok;
    SharedPage page;
    std::string reason;
};

// One page decoded, owned by the caller.
struct PageLoad {
    PageStatus status = PageStatus::ok;
    BitmapPtr page;
    std::string reason;
};

// The page file to decode (or to copy) and how it was had.
struct PageFile {
    PageStatus status = PageStatus::ok;
    std::string path;
};

struct Book {
    SharedPage previous_bitmap;
    SharedPage current_bitmap;
    SharedPage next_bitmap;
    std::string base_folder; // always ends with "/"; the extraction folder for reader books
    std::vector<std::string> pages;
    int current = -1;
    AdjustmentTable adjustments;
    BookKind kind = BookKind::none;
    bool unpack_in_tmp = false;
    std::unique_ptr<ArchiveHandler> reader;
    // The folder this run unpacked a compressed TAR book into (empty when none); only this
    // folder is ever removed at exit.
    std::string unpack_folder;
    // A page whose file does not decode is cached as a blank page (and answered damaged with
    // it) while this is set; the controller clears it while it asks for a password, so that a
    // page extracted with a wrong password is tried again once the password is given.
    bool blank_for_damaged = true;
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
void open_in_folder(const std::string &folder, const std::string &name);
void open_with_reader(const std::string &folder, const std::string &name);

// ---- Page list of a folder book (the folder walk)
void scan_folder_book(const std::string &folder, const std::string &name);

// ---- Page loading and the page cache
PageFile page_file(int index);
PageLoad load_page(int index);
PageAnswer current_page();
PageAnswer turn_next();
PageAnswer turn_previous();
PageAnswer turn_to(int index);
// Loads the neighbours not cached yet; needs_password when one of them asked for a password,
// otherwise ok (a neighbour that did not load is tried again when it is turned to).
PageStatus prefetch_neighbours();
bool neighbours_ready();
void drop_cached_pages();
std::string page_path(int index);
std::string page_name(int index);
void set_reader_password(const std::string &text);
// Copies the current page's file into folder. ok on success; needs_password when the reader
// wants a password for the page; refused when there is no page file or the copy failed.
// written_name receives the file name actually created there (an earlier copy is never
// replaced).
PageStatus copy_page_to_folder(const std::string &folder, std::string *written_name = nullptr);
// Rebuilds the adjustment table; when a level changed the cache is dropped and the current
// page reloaded at once.
void set_adjustments(int brightness, int contrast, double gamma);

// ---- Compressed TAR archives
// folder (ending with "/") and name locate the archive; on return folder is the unpack folder.
// false when unpacking failed (the message was shown and the application asked to close).
bool unpack_archive(std::string &folder, const std::string &name);
// Removes the folder this run unpacked the book into; nothing unless the book was opened as
// an archive.
void remove_unpack_folder(bool book_is_archive);
