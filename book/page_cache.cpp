// Page loading and the three-page cache: the current page and its two neighbours, decoded
// and adjusted; the pages of a reader book come from the reader as bytes. Turning one page
// either way reuses a cached neighbour; a jump frees all three.
// The pages are shared: one the cache drops lives on while the view still shows it. Every
// request answers what became of it; asking for a password or showing anything is the caller's.
#include <fstream>
#include <string>
#include <iterator>
#include <sys/stat.h>

#include "book/book.h"
#include "image/image_loader.h"
#include "platform/log.h"

namespace {

bool valid_index(int index) { return index >= 0 && index < page_count(); }

bool is_regular_file(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

ExtractResult read_file_bytes(const std::string &path) {
    ExtractResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) return extract_failure(ReadStatus::damaged, "cannot open " + path);
    result.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return extract_failure(ReadStatus::damaged, "cannot read " + path);
    result.status = ReadStatus::ok;
    return result;
}

// A page that cannot be shown (its bytes cannot be had or do not decode): blank while
// blank_for_damaged is set and marked as such, so that one damaged page neither ends the
// reading of the whole book nor, saved as the position, every later open of it.
PageLoad unshowable(int index, PageStatus status, const std::string &reason) {
    PageLoad load{status, nullptr, reason};
    if (g_book.blank_for_damaged) {
        log_printf("load_page: page %d shown blank: %s", index, reason.c_str());
        load.page = new_blank_page();
        g_book.blank_pages.insert(index);
    }
    return load;
}

// Fills an empty slot from a load of index and answers with it.
PageAnswer fill(SharedPage &slot, int index) {
    if (slot) return {PageStatus::ok, slot, {}};
    PageLoad load = load_page(index);
    slot = std::move(load.page);
    return {load.status, slot, std::move(load.reason)};
}

} // namespace

PageStatus page_status(ReadStatus status) {
    switch (status) {
    case ReadStatus::ok: return PageStatus::ok;
    case ReadStatus::needs_password: return PageStatus::needs_password;
    case ReadStatus::damaged: return PageStatus::damaged;
    case ReadStatus::refused: return PageStatus::refused;
    }
    return PageStatus::damaged;
}

std::string page_file(int index) {
    if (!valid_index(index) || is_reader_kind(g_book.kind)) return {};
    return g_book.base_folder + g_book.pages[static_cast<size_t>(index)];
}

ExtractResult page_bytes(int index) {
    if (!valid_index(index)) return extract_failure(ReadStatus::damaged, "no such page");
    if (!is_reader_kind(g_book.kind)) return read_file_bytes(page_file(index));
    const size_t at = static_cast<size_t>(index);
    if (!g_book.reader || at >= g_book.entries.size())
        return extract_failure(ReadStatus::damaged, "no archive reader");
    ExtractResult result = g_book.reader->extract(g_book.entries[at]);
    if (result.status != ReadStatus::ok && result.status != ReadStatus::needs_password)
        log_printf("load_page: page %d: %s", index, result.reason.c_str());
    return result;
}

PageLoad load_page(int index) {
    if (!valid_index(index)) return {PageStatus::refused, nullptr, "no such page"};
    g_book.blank_pages.erase(index);
    if (!is_reader_kind(g_book.kind)) {
        const std::string file = page_file(index);
        DecodeResult result = load_picture_file(g_book.adjustments, file);
        if (result.bitmap) return {PageStatus::ok, std::move(result.bitmap), {}};
        if (is_regular_file(file))
            return unshowable(index, PageStatus::damaged,
                              "cannot decode page " + std::to_string(index) + " (" + file +
                                  "): " + result.reason);
        return unshowable(index, PageStatus::damaged, file + ": " + result.reason);
    }
    const ExtractResult extracted = page_bytes(index);
    if (extracted.status == ReadStatus::needs_password)
        return {PageStatus::needs_password, nullptr, extracted.reason};
    if (extracted.status != ReadStatus::ok)
        return unshowable(index, page_status(extracted.status), extracted.reason);
    DecodeResult result = decode_picture(g_book.adjustments, extracted.bytes);
    if (result.bitmap) return {PageStatus::ok, std::move(result.bitmap), {}};
    return unshowable(index, PageStatus::damaged,
                      "cannot decode page " + std::to_string(index) + " (" + page_name(index) +
                          "): " + result.reason);
}

bool page_shown_blank(int index) { return g_book.blank_pages.count(index) != 0; }

PageAnswer current_page() { return fill(g_book.current_bitmap, g_book.current); }

PageAnswer turn_next() {
    if (g_book.current < page_count() - 1) {
        g_book.previous_bitmap = std::move(g_book.current_bitmap);
        g_book.current += 1;
        g_book.current_bitmap = std::move(g_book.next_bitmap);
    }
    return current_page();
}

PageAnswer turn_previous() {
    if (g_book.current > 0) {
        g_book.next_bitmap = std::move(g_book.current_bitmap);
        g_book.current -= 1;
        g_book.current_bitmap = std::move(g_book.previous_bitmap);
    }
    return current_page();
}

PageAnswer turn_to(int index) {
    if (valid_index(index)) {
        if (index == g_book.current - 1) return turn_previous();
        if (index == g_book.current + 1) return turn_next();
        if (index != g_book.current) {
            drop_cached_pages();
            g_book.current = index;
        }
    }
    return current_page();
}

PageStatus prefetch_neighbours() {
    const int current = g_book.current;
    bool password = false;
    if (!g_book.next_bitmap && current < page_count() - 1)
        password |= fill(g_book.next_bitmap, current + 1).status == PageStatus::needs_password;
    if (!g_book.previous_bitmap && current > 0)
        password |= fill(g_book.previous_bitmap, current - 1).status == PageStatus::needs_password;
    return password ? PageStatus::needs_password : PageStatus::ok;
}

bool neighbours_ready() {
    const int current = g_book.current;
    return (g_book.previous_bitmap || current <= 0) &&
           (g_book.next_bitmap || current >= page_count() - 1);
}

void drop_cached_pages() {
    g_book.previous_bitmap.reset();
    g_book.current_bitmap.reset();
    g_book.next_bitmap.reset();
}

std::string page_path(int index) {
    if (!valid_index(index)) return {};
    return g_book.base_folder + g_book.pages[static_cast<size_t>(index)];
}

std::string page_name(int index) {
    if (!valid_index(index)) return {};
    return g_book.pages[static_cast<size_t>(index)];
}

void set_reader_password(const std::string &text) {
    if (g_book.reader) g_book.reader->set_password(text);
}

bool reader_password_given() { return g_book.reader && !g_book.reader->password().empty(); }

void set_adjustments(int brightness, int contrast, double gamma) {
    if (!build_adjustment_table(g_book.adjustments, brightness, contrast, gamma)) return;
    // Only a page already decoded with the old table is decoded again at once; a book whose
    // settings are being read has none yet, and its page is decoded when it is first shown.
    const bool had_current = g_book.current_bitmap != nullptr;
    drop_cached_pages();
    // A page that now asks for a password is asked for when it is next shown.
    if (had_current && g_book.current >= 0) current_page();
}
