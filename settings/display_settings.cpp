/*
 * Moves the open book's display choices between three forms: list indices in Settings, integers in
 * a temporary configuration file that the editor works on, and the numbers those indices stand
 * for. Defaults, writing and reading back all loop over display_setting_rows(), so they cover the
 * same fields. The configuration must be open before an edit is read back, and closing it also
 * deletes its file.
 */
#include "settings/display_settings.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/device_paths.h"
#include "platform/inkview.h"
#include "settings/display_lists.h"
#include "settings/settings_table.h"

namespace {

// Gamma texts are decimals such as "1.8"; parsed by hand so that no locale can change the
// decimal separator.
double parse_decimal_text(const char *text) {
    double value = 0.0, scale = 1.0;
    bool fraction = false;
    for (const char *p = text; *p; ++p) {
        if (*p == '.') {
            fraction = true;
        } else if (*p >= '0' && *p <= '9') {
            if (fraction) {
                // For "1.8" the 1 gives 1.0, then scale falls to 0.1 and the 8 adds 0.8.
                scale /= 10.0;
                value += (*p - '0') * scale;
            } else {
                value = value * 10.0 + (*p - '0');
            }
        }
    }
    return value;
}

} // namespace

void set_display_defaults(Settings &s, int max_screen_depth) {
    for (const DisplayRow &row : display_setting_rows()) s.*row.field = row.default_index;
    // A 4-bit screen takes entry 0 and a 24-bit one entry 2; other depths keep the table's index
    // 1, "8".
    if (max_screen_depth == 4) s.depth_idx = 0;
    else if (max_screen_depth == 24) s.depth_idx = 2;
}

void open_display_config(Settings &s, void *items) {
    if (s.display_config) CloseConfig(s.display_config);
    const std::string path = device_path(paths::kDisplayConfig);
    s.display_config = OpenConfig(path.c_str(), items);
    if (!s.display_config) return;
    for (const DisplayRow &row : display_setting_rows())
        WriteInt(s.display_config, row.key, s.*row.field);
}

void close_display_config(Settings &s) {
    if (s.display_config) {
        CloseConfig(s.display_config);
        // Cleared so that a later open does not close the same handle again.
        s.display_config = nullptr;
    }
    const std::string path = device_path(paths::kDisplayConfig);
    unlink(path.c_str());
}

void read_display_edit(Settings &s) {
    for (const DisplayRow &row : display_setting_rows()) {
        const int value = ReadInt(s.display_config, row.key, row.default_index);
        // An index past the list, such as 3 for depth, leaves the held value, since the
        // conversions below use it directly as an array index.
        if (value >= 0 && static_cast<size_t>(value) < row.choices.size()) s.*row.field = value;
    }
}

DisplayAdjustment display_adjustment(const Settings &s) {
    using namespace display_lists;
    return {std::atoi(kBrightness[s.brightness_idx]), std::atoi(kBrightness[s.contrast_idx]),
            parse_decimal_text(kGamma[s.gamma_idx])};
}

int display_depth_bits(const Settings &s) { return std::atoi(display_lists::kDepth[s.depth_idx]); }
