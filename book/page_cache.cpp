// Page loading and the three-page cache: the current page and its two neighbours, decoded
// and adjusted; the pages of a reader book come from the reader as bytes. Turning one page
// either way reuses a cached neighbour; a jump frees all three.
// The view borrows the current bitmap; before the cache frees a bitmap the view holds, the
// view lets go of it (release_page), so it never draws a freed page.
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "app/app_state.h"
#include "platform/log.h"
#include "book/book.h"
#include "image/image_loader.h"
#include "ui/dialogs.h"
#include "view/page_view.h"
#include "view/screen_picture.h"

namespace {

bool valid_index(int index) { return index >= 0 && index < page_count(); }

// How long the message about a wrong password stays.
constexpr int kPasswordMessageMs = 3000;

// Frees one slot, first taking it away from the view if the view is showing it; the page's
// screen picture goes with it.
void free_slot(BitmapPtr &slot) {
    if (slot && g_view.page == slot.get()) release_page();
    if (slot) forget_screen_picture(slot.get());
    slot.reset();
}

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

} // namespace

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
    if (result.status == ReadStatus::needs_password) {
        // A password was typed and does not open the entry; none typed yet is no complaint.
        if (!g_book.reader->password().empty())
            Message(ICON_ERROR, GetLangText("@Program_name"), GetLangText("@PasswordNotMatch"),
                    kPasswordMessageMs);
        ask_password();
    } else if (result.status != ReadStatus::ok) {
        log_printf("load_page: page %d: %s", index, result.reason.c_str());
    }
    return result;
}

BitmapPtr load_page(int index) {
    if (!valid_index(index)) return nullptr;
    if (!is_reader_kind(g_book.kind)) {
        const std::string file = page_file(index);
        DecodeResult result = load_picture_file(g_book.adjustments, file);
        BitmapPtr page = std::move(result.bitmap);
        if (!page && g_app.password_prompt_armed && is_regular_file(file)) {
            // A page the decoder rejects is shown blank, as content that is not a picture is,
            // so that one damaged page does not end the reading of the whole book.
            log_printf("load_page: cannot decode page %d (%s), shown blank: %s", index,
                       file.c_str(), result.reason.c_str());
            page = new_blank_page();
        }
        return page;
    }
    const ExtractResult extracted = page_bytes(index);
    if (extracted.status != ReadStatus::ok) return nullptr;
    DecodeResult result = decode_picture(g_book.adjustments, extracted.bytes);
    BitmapPtr page = std::move(result.bitmap);
    if (!page && g_app.password_prompt_armed) {
        log_printf("load_page: cannot decode page %d (%s), shown blank: %s", index,
                   page_name(index).c_str(), result.reason.c_str());
        page = new_blank_page();
    }
    return page;
}

ibitmap *current_page_image() {
    if (!g_book.current_bitmap) g_book.current_bitmap = load_page(g_book.current);
    return g_book.current_bitmap.get();
}

ibitmap *turn_next() {
    if (g_book.current < page_count() - 1) {
        free_slot(g_book.previous_bitmap);
        g_book.previous_bitmap = std::move(g_book.current_bitmap);
        g_book.current += 1;
        if (g_book.next_bitmap)
            g_book.current_bitmap = std::move(g_book.next_bitmap);
        else
            g_book.current_bitmap = load_page(g_book.current);
    }
    return current_page_image();
}

ibitmap *turn_previous() {
    if (g_book.current > 0) {
        free_slot(g_book.next_bitmap);
        g_book.next_bitmap = std::move(g_book.current_bitmap);
        g_book.current -= 1;
        if (g_book.previous_bitmap)
            g_book.current_bitmap = std::move(g_book.previous_bitmap);
        else
            g_book.current_bitmap = load_page(g_book.current);
    }
    return current_page_image();
}

ibitmap *turn_to(int index) {
    if (valid_index(index)) {
        if (index == g_book.current - 1) return turn_previous();
        if (index == g_book.current + 1) return turn_next();
        if (index != g_book.current) {
            drop_cached_pages();
            g_book.current = index;
            g_book.current_bitmap = load_page(index);
        }
    }
    return current_page_image();
}

void prefetch_neighbours() {
    const int current = g_book.current;
    if (!g_book.next_bitmap && current < page_count() - 1)
        g_book.next_bitmap = load_page(current + 1);
    if (!g_book.previous_bitmap && current > 0) g_book.previous_bitmap = load_page(current - 1);
}

bool neighbours_ready() {
    const int current = g_book.current;
    return (g_book.previous_bitmap || current <= 0) &&
           (g_book.next_bitmap || current >= page_count() - 1);
}

void drop_cached_pages() {
    free_slot(g_book.previous_bitmap);
    free_slot(g_book.current_bitmap);
    free_slot(g_book.next_bitmap);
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
    if (had_current && g_book.current >= 0) g_book.current_bitmap = load_page(g_book.current);
}
