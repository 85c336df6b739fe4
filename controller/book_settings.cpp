// The open book's state gathered into its per-book record and a record read applied back, the
// display settings applied to the book, and the hand-over of the previous archive.
#include "controller/apply_settings.h"

#include <string>

#include "settings/current_settings.h"
#include "controller/app_state.h"
#include "controller/book_metadata.h"
#include "controller/layout.h"
#include "controller/menu_commands.h"
#include "book/book.h"
#include "image/ibitmap.h"
#include "image/image_type.h"
#include "platform/inkview.h"
#include "settings/book_record.h"
#include "settings/display_lists.h"
#include "settings/display_settings.h"
#include "settings/previous_archive.h"
#include "ui/config_editor.h"
#include "view/page_view.h"
#include "view/stepping.h"

namespace {

std::string folder_of(const std::string &path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The hand-over applies only to the next volume of the same series: an archive in the folder
// of the archive before it.
bool handover_applies() {
    return g_settings.previous_archive && g_app.infile_is_archive &&
           folder_of(*g_settings.previous_archive) == folder_of(g_app.infile);
}

// A book opened at one of its pictures is the folder the picture lies in, the same book as that
// folder opened through the chooser.
std::string settings_base(bool reading) {
    if (!g_app.infile_is_archive)
        return g_app.folder_book_path.empty() ? folder_of(g_app.infile) : g_app.folder_book_path;
    if (reading && handover_applies()) return *g_settings.previous_archive;
    return g_app.infile;
}

bool in_range(int v, int count) { return v >= 0 && v < count; }

bool book_is_open() { return page_count() > 0 && g_book.current >= 0; }

void apply_book_record(const BookSettingsRecord &r, bool handed_over) {
    g_settings.custom_zoom_percentage = r.custom_zoom;
    set_custom_zoom_factor(r.custom_zoom / 100.0);
    // A layout outside the seven known ones keeps the current one.
    if (auto mode = layout_mode_from_int(r.layout_mode)) g_settings.layout_mode = *mode;
    apply_layout_mode();
    g_settings.do_fine_update = r.fine_updates;
    if (r.split_spreads == 0 || r.split_spreads == 1) g_settings.split_spreads = r.split_spreads;
    refresh_toggle_labels();

    int page = r.page;
    if (handed_over || (g_settings.do_reset_last_page && page == page_count() - 1)) page = 0;

    using namespace display_lists;
    if (in_range(r.brightness, kBrightnessCount)) g_settings.brightness_idx = r.brightness;
    if (in_range(r.contrast, kBrightnessCount)) g_settings.contrast_idx = r.contrast;
    if (in_range(r.gamma, kGammaCount)) g_settings.gamma_idx = r.gamma;
    if (in_range(r.depth, kDepthCount)) g_settings.depth_idx = r.depth;
    if (r.reading_direction == kDirLeft || r.reading_direction == kDirRight)
        set_reading_direction(r.reading_direction);
    apply_display_settings();
    set_max_depth(display_depth_bits(g_settings));
    if (!has_image_extension(g_app.infile)) turn_to(page);
}

BookSettingsRecord current_book_record() {
    BookSettingsRecord r;
    r.page = g_book.current;
    r.layout_mode = to_int(g_settings.layout_mode);
    r.custom_zoom = g_settings.custom_zoom_percentage;
    r.fine_updates = g_settings.do_fine_update;
    r.brightness = g_settings.brightness_idx;
    r.contrast = g_settings.contrast_idx;
    r.gamma = g_settings.gamma_idx;
    r.depth = g_settings.depth_idx;
    r.reading_direction = g_view.reading_direction;
    // Saved while the choice matters: on, or off against a default of on.
    if (g_settings.split_spreads || g_settings.split_spreads_default)
        r.split_spreads = g_settings.split_spreads ? 1 : 0;
    return r;
}

} // namespace

void apply_display_settings() {
    const DisplayAdjustment a = display_adjustment(g_settings);
    set_adjustments(a.brightness, a.contrast, a.gamma);
}

void read_book_settings() {
    const std::string base = settings_base(true);
    const bool handed_over = handover_applies();
    const BookSettingsRecord r = read_book_settings_file(GetAssociatedFile(base.c_str(), 0));
    // A book without a choice of its own follows the configured default.
    g_settings.split_spreads = g_settings.split_spreads_default;
    if (r.valid) {
        apply_book_record(r, handed_over);
        forget_metadata_direction();
    } else {
        apply_metadata_direction();
    }
    // The hand-over serves the one volume it was made for.
    if (handed_over) g_settings.previous_archive.reset();
    open_display_config(g_settings, display_config_items());
}

void write_book_settings() {
    // A book that did not open keeps the position saved for it.
    if (!book_is_open()) return;
    const std::string base = settings_base(false);
    write_book_settings_file(GetAssociatedFile(base.c_str(), 0), current_book_record());
}

void read_previous_archive() { g_settings.previous_archive = take_previous_archive(); }

void write_hand_over() {
    write_book_settings();
    write_previous_archive(g_app.infile);
}
