// The per-book settings file (the state a book was left in), the display configuration that
// feeds the display editor, and the hand-over of the previous archive to the next run.
//
// File layout, little-endian 32-bit fields: magic, page, layout mode, custom zoom (low 16 bits),
// fine updates, then records of (tag, value): 0 brightness, 1 contrast, 2 gamma, 3 depth
// (indices into their lists), 4 reading direction.
#include "app/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/app_state.h"
#include "controller/app_state.h"
#include "controller/layout.h"
#include "controller/menu_commands.h"
#include "platform/device_paths.h"
#include "platform/log.h"
#include "book/book.h"
#include "image/ibitmap.h"
#include "image/image_type.h"
#include "platform/inkview.h"
#include "ui/config_editor.h"
#include "view/page_view.h"
#include "view/stepping.h"

namespace {

void put_u32(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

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

std::string settings_base(bool reading) {
    if (!g_app.infile_is_archive) return g_app.folder_book_path;
    if (reading && handover_applies()) return *g_settings.previous_archive;
    return g_app.infile;
}

// Brightness and contrast texts are integers, gamma texts decimals such as "1.8"; parsed by
// hand so that no locale can change the decimal separator.
int parse_int_text(const char *text) { return std::atoi(text); }

double parse_decimal_text(const char *text) {
    double value = 0.0, scale = 1.0;
    bool fraction = false;
    for (const char *p = text; *p; ++p) {
        if (*p == '.') {
            fraction = true;
        } else if (*p >= '0' && *p <= '9') {
            if (fraction) {
                scale /= 10.0;
                value += (*p - '0') * scale;
            } else {
                value = value * 10.0 + (*p - '0');
            }
        }
    }
    return value;
}

bool in_range(int v, int count) { return v >= 0 && v < count; }

void open_display_config() {
    if (g_settings.display_config) CloseConfig(g_settings.display_config);
    std::string path = device_path(paths::kDisplayConfig);
    g_settings.display_config = OpenConfig(path.c_str(), display_config_items_8());
    if (!g_settings.display_config) return;
    WriteInt(g_settings.display_config, "brightness", g_settings.brightness_idx);
    WriteInt(g_settings.display_config, "contrast", g_settings.contrast_idx);
    WriteInt(g_settings.display_config, "gamma", g_settings.gamma_idx);
    WriteInt(g_settings.display_config, "depth", g_settings.depth_idx);
}

bool book_is_open() { return page_count() > 0 && g_book.current >= 0; }

} // namespace

void apply_display_settings() {
    using namespace display_lists;
    set_adjustments(parse_int_text(kBrightness[g_settings.brightness_idx]),
                    parse_int_text(kBrightness[g_settings.contrast_idx]),
                    parse_decimal_text(kGamma[g_settings.gamma_idx]));
}

void read_book_settings() {
    std::string base = settings_base(true);
    bool handed_over = handover_applies();
    std::string path = GetAssociatedFile(base.c_str(), 0);
    log_printf("settings file = %s", path.c_str());

    std::vector<unsigned char> bytes;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        unsigned char buf[256];
        size_t n;
        // The file is 60 bytes as written; anything much longer is not ours.
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < 4096)
            bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    BookSettingsRecord r = parse_book_settings(bytes.data(), bytes.size());
    if (r.valid) {
        g_settings.custom_zoom_percentage = r.custom_zoom;
        set_custom_zoom_factor(r.custom_zoom / 100.0);
        // A layout outside the seven known ones keeps the current one.
        if (r.layout_mode >= 0 && r.layout_mode <= 6) g_settings.layout_mode = r.layout_mode;
        apply_layout_mode();
        g_settings.do_fine_update = r.fine_updates;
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
        set_max_depth(std::atoi(kDepth[g_settings.depth_idx]));
        if (!has_image_extension(g_app.infile)) turn_to(page);
    }
    // The hand-over serves the one volume it was made for.
    if (handed_over) g_settings.previous_archive.reset();
    open_display_config();
}

void write_book_settings() {
    // A book that did not open keeps the position saved for it.
    if (!book_is_open()) return;
    std::string base = settings_base(false);
    std::string path = GetAssociatedFile(base.c_str(), 0);
    log_printf("using settings file %s", path.c_str());
    make_folders(folder_of(path));

    unsigned char out[kBookSettingsSize];
    put_u32(out, kBookSettingsMagic);
    put_u32(out + 4, static_cast<uint32_t>(g_book.current));
    put_u32(out + 8, static_cast<uint32_t>(g_settings.layout_mode));
    put_u32(out + 12, static_cast<uint32_t>(g_settings.custom_zoom_percentage) & 0xFFFF);
    put_u32(out + 16, g_settings.do_fine_update ? 1 : 0);
    const int values[5] = {g_settings.brightness_idx, g_settings.contrast_idx,
                           g_settings.gamma_idx, g_settings.depth_idx, g_view.reading_direction};
    for (int tag = 0; tag < 5; ++tag) {
        put_u32(out + 20 + 8 * tag, static_cast<uint32_t>(tag));
        put_u32(out + 24 + 8 * tag, static_cast<uint32_t>(values[tag]));
    }

    // Written beside the old file and renamed over it, so that a crash or a full disk never
    // leaves a damaged file in place of the previous settings.
    std::string temp = path + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        log_printf("error opening file_settings: %d", errno);
        return;
    }
    bool ok = write(fd, out, sizeof out) == static_cast<ssize_t>(sizeof out);
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        unlink(temp.c_str());
        log_printf("error opening file_settings: %d", err);
        return;
    }
    log_printf("successfully save to settings file");
}

void read_previous_archive() {
    std::string path = device_path(paths::kPreviousArchive);
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    std::string content;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0 && size < 65536 && std::fseek(f, 0, SEEK_SET) == 0) {
            content.resize(static_cast<size_t>(size));
            content.resize(std::fread(content.data(), 1, content.size(), f));
        }
    }
    std::fclose(f);
    unlink(path.c_str());
    auto nul = content.find('\0');
    if (nul != std::string::npos) content.resize(nul);
    if (!content.empty()) g_settings.previous_archive = content;
}

void write_hand_over() {
    write_book_settings();
    std::string path = device_path(paths::kPreviousArchive);
    if (FILE *f = std::fopen(path.c_str(), "w")) {
        std::fwrite(g_app.infile.c_str(), 1, g_app.infile.size() + 1, f);
        std::fclose(f);
    }
}
