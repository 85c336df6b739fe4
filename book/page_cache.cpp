// Page loading and the three-page cache: the current page and its two neighbours, decoded
// and adjusted. Turning one page either way reuses a cached neighbour; a jump frees all three.
// The pages are shared: one the cache drops lives on while the view still shows it.
#include <sys/stat.h>
#include <unistd.h>

#include "book/book.h"
#include "image/image_loader.h"
#include "platform/log.h"

namespace {

bool valid_index(int index) { return index >= 0 && index < page_count(); }

bool is_regular_file(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

PageFile page_file(int index) {
    if (!valid_index(index)) return {PageStatus::refused, {}};
    const std::string &name = g_book.pages[static_cast<size_t>(index)];
    if (!is_reader_kind(g_book.kind)) return {PageStatus::ok, g_book.base_folder + name};
    if (!g_book.reader) return {PageStatus::refused, {}};
    std::string path;
    if (g_book.reader->UnpackFile(name, path) != 0) return {PageStatus::needs_password, path};
    return {path.empty() ? PageStatus::refused : PageStatus::ok, path};
}

PageLoad load_page(int index) {
    const PageFile file = page_file(index);
    if (file.status == PageStatus::needs_password)
        return {PageStatus::needs_password, nullptr, "the archive asks for a password"};
    if (file.path.empty()) return {PageStatus::refused, nullptr, "no file for the page"};
    const bool reader_book = is_reader_kind(g_book.kind);
    // The extraction made no file.
    if (reader_book && !is_regular_file(file.path))
        return {PageStatus::refused, nullptr, "the reader gave no file for " + file.path};
    PageLoad result{PageStatus::ok, BitmapPtr(load_image_file(g_book.adjustments, file.path)), {}};
    if (!result.page && is_regular_file(file.path)) {
        result.status = PageStatus::damaged;
        result.reason = "cannot decode " + file.path;
        if (g_book.blank_for_damaged) {
            // Shown blank, as content that is not a picture is, so that one damaged page does
            // not end the reading of the whole book.
            log_printf("load_page: cannot decode page %d (%s), shown blank", index,
                       file.path.c_str());
            result.page.reset(NewBitmap(10, 10));
        }
    } else if (!result.page) {
        result.status = PageStatus::refused;
        result.reason = "no file " + file.path;
    }
    if (reader_book) unlink(file.path.c_str());
    return result;
}

namespace {

// Fills an empty slot from a load of index and answers with it.
PageAnswer fill(SharedPage &slot, int index) {
    if (slot) return {PageStatus::ok, slot, {}};
    PageLoad load = load_page(index);
    slot = std::move(load.page);
    return {load.status, slot, std::move(load.reason)};
}

} // namespace

PageAnswer current_page() { return fill(g_book.current_bitmap, g_book.current); }

PageAnswer turn_next() {
    if (g_book.current < page_count() - 1) {
        g_book.previous_bitmap.reset();
        g_book.previous_bitmap = std::move(g_book.current_bitmap);
        g_book.current += 1;
        g_book.current_bitmap = std::move(g_book.next_bitmap);
    }
    return current_page();
}

PageAnswer turn_previous() {
    if (g_book.current > 0) {
        g_book.next_bitmap.reset();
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

void set_adjustments(int brightness, int contrast, double gamma) {
    if (!build_adjustment_table(g_book.adjustments, brightness, contrast, gamma)) return;
    // Only a page already decoded with the old table is decoded again at once; a book whose
    // settings are being read has none yet, and its page is decoded when it is first shown.
    const bool had_current = g_book.current_bitmap != nullptr;
    drop_cached_pages();
    // A page that now asks for a password is asked for when it is next shown.
    if (had_current && g_book.current >= 0) current_page();
}
