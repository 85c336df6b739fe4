// The open book's ComicInfo.xml: read, logged, and applied to a book without saved settings.
#include "controller/book_metadata.h"

#include <string>
#include <vector>

#include "book/book.h"
#include "platform/log.h"
#include "view/page_view.h"
#include "view/stepping.h"

namespace {

// Filled only when a read ends with status ok; after a missing, damaged or refused file it stays
// empty.
std::optional<book::ComicInfo> g_metadata;
// The direction a manga's ComicInfo.xml replaced, kept until a book's own direction is known.
std::optional<int> g_direction_before_manga;

// Joins the numbers with commas: {0, 3} becomes "0, 3", and an empty list gives an empty string.
std::string page_list(const std::vector<int> &pages) {
    std::string text;
    for (int page : pages) {
        if (!text.empty()) text += ", ";
        text += std::to_string(page);
    }
    return text;
}

const char *status_text(book::ComicInfoStatus status) {
    switch (status) {
    case book::ComicInfoStatus::ok: return "read";
    case book::ComicInfoStatus::damaged: return "damaged";
    case book::ComicInfoStatus::refused: return "refused";
    }
    return "?";
}

} // namespace

void read_book_metadata() {
    // Cleared before the early returns, so a book whose file is missing or unusable can't inherit
    // the title or direction of the book before it.
    g_metadata.reset();
    const std::optional<book::ComicInfoResult> read = read_book_comic_info();
    if (!read) return;
    if (read->status != book::ComicInfoStatus::ok) {
        log_printf("ComicInfo.xml %s and ignored: %s", status_text(read->status),
                   read->reason.c_str());
        return;
    }
    const book::ComicInfo &info = read->info;
    log_printf("ComicInfo.xml: title \"%s\", series \"%s\", number \"%s\", %s",
               info.title.c_str(), info.series.c_str(), info.number.c_str(),
               info.right_to_left ? "right to left" : "left to right");
    // Reported only: the page list keeps its natural order.
    if (!info.front_cover_pages.empty())
        log_printf("ComicInfo.xml: front cover page(s) %s", page_list(info.front_cover_pages).c_str());
    if (!info.deleted_pages.empty())
        log_printf("ComicInfo.xml: deleted page(s) %s", page_list(info.deleted_pages).c_str());
    g_metadata = info;
}

const std::optional<book::ComicInfo> &book_metadata() { return g_metadata; }

// Needs read_book_metadata to have run for this book. Example: reading goes left to right, then
// two manga without saved settings are opened, then a plain book without them. The first manga
// stores kDirRight, the second leaves that value alone, and the plain book gets kDirRight back and
// empties the store.
void apply_metadata_direction() {
    if (g_metadata && g_metadata->right_to_left) {
        // Stored once per run of manga; a second store would save the first manga's kDirLeft and
        // lose the direction to go back to.
        if (!g_direction_before_manga) g_direction_before_manga = g_view.reading_direction;
        set_reading_direction(kDirLeft);
        log_printf("reading right to left, as the book's ComicInfo.xml asks");
        return;
    }
    if (g_direction_before_manga) set_reading_direction(*g_direction_before_manga);
    g_direction_before_manga.reset();
}

// Leaves the current direction alone. Without this, a later book with no saved settings would be
// switched to a direction from before the manga, although a book with its own settings came in
// between.
void forget_metadata_direction() { g_direction_before_manga.reset(); }
