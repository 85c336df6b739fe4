// The one open book: its kind, its page names in reading order, the three-page cache of decoded
// pages, the adjustment table applied to every page and the archive reader, if any.
// The book hands out shared pages with a typed answer, and never draws nor asks anything.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_handler.h"
#include "book/comic_info.h"
#include "image/adjustments.h"
#include "image/ibitmap.h"
#include "platform/inkview.h"

enum class BookKind { none, tar_gzip, tar_bzip2, zip, rar, sevenzip };

// What became of a page request. needs_password: the reader wants a (different) password;
// damaged: the page's bytes cannot be had or do not decode; refused: not read on purpose (no
// such page, over a limit).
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

// What became of filling the book. not_opened: the book stays as it was; cannot_unpack: a
// compressed TAR book could not be unpacked, which ends the run; needs_password: the archive
// cannot even be listed without a (different) password, open_again tries the reader's
// password. The text for the reader, when there is one: the translation of message_key (if
// any) and ": ", then message, for show_ms.
enum class OpenStatus { ok, not_opened, cannot_unpack, needs_password };
// What a long opening is busy with, for the progress shown while it goes on.
enum class OpenStage { unpacking, listing };
struct BookOpening {
    OpenStatus status = OpenStatus::ok;
    const char *message_key = nullptr;
    std::string message;
    int show_ms = 0;
};

struct Book {
    SharedPage previous_bitmap;
    SharedPage current_bitmap;
    SharedPage next_bitmap;
    std::string base_folder; // always ends with "/"; the archive's folder for reader books
    std::vector<std::string> pages;
    // Reader books: the archive entry of every page, in the order of pages.
    std::vector<ArchiveEntry> entries;
    // Where the book's ComicInfo.xml is: an entry of a reader book, or a file (a path) at the
    // top of a folder book. Neither when the book has none.
    std::optional<ArchiveEntry> comic_info_entry;
    std::string comic_info_file;
    int current = -1;
    AdjustmentTable adjustments;
    BookKind kind = BookKind::none;
    bool unpack_in_tmp = false;
    bool list_rar_by_content = false; // RAR books listed by their entries' first bytes
    std::unique_ptr<ArchiveHandler> reader;
    // The archive whose opening asked for a password (empty when none), for open_again.
    std::string locked_folder, locked_name;
    // The folder this run unpacked a compressed TAR book into (empty when none); only this
    // folder is ever removed at exit.
    std::string unpack_folder;
    // A page whose file does not decode is cached as a blank page (and answered damaged with
    // it) while this is set; the controller clears it while it asks for a password, so that a
    // page extracted with a wrong password is tried again once the password is given.
    bool blank_for_damaged = true;
    // Told the stage and the percentage done while a long opening (unpacking a compressed TAR
    // book, listing a large archive) goes on; the book never draws, the controller shows it.
    std::function<void(OpenStage stage, int percent)> open_progress;
    // The pages whose last load gave the blank page in place of the picture.
    std::set<int> blank_pages;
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
BookOpening open_in_folder(const std::string &folder, const std::string &name);
BookOpening open_with_reader(const std::string &folder, const std::string &name);
// Opens the archive whose opening answered needs_password again, with the password set on its
// reader since.
BookOpening open_again();

// The book's ComicInfo.xml read and parsed; none when the book has no such file. The file is
// read only up to book::kMaxComicInfoBytes: a larger one is refused unread.
std::optional<book::ComicInfoResult> read_book_comic_info();

// ---- Page list of a folder book (the folder walk)
BookOpening scan_folder_book(const std::string &folder, const std::string &name);

// ---- Page loading and the page cache
// The file of a page of a folder book; empty for reader books, whose pages are no files.
std::string page_file(int index);
// The bytes of a page: a reader book's entry extracted, a folder book's file read.
ExtractResult page_bytes(int index);
PageStatus page_status(ReadStatus status);
PageLoad load_page(int index);
// Whether the page's last load could not show it and gave the blank page instead.
bool page_shown_blank(int index);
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
// Whether the reader has a password set (a wrong one, when a page still needs one).
bool reader_password_given();
// Writes the current page's bytes into a new file in folder. ok on success; needs_password
// when the reader wants a password for the page; refused when the page cannot be had or the
// file cannot be written. written_name receives the file name actually created there (an
// earlier copy is never replaced).
PageStatus copy_page_to_folder(const std::string &folder, std::string *written_name = nullptr);
// Rebuilds the adjustment table; when a level changed the cache is dropped and the current
// page reloaded at once.
void set_adjustments(int brightness, int contrast, double gamma);

