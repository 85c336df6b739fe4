// Device capabilities: the model table keyed by the model number of the software version,
// then the per-model override file.
#include "platform/devcaps.h"

#include <cstdio>

#include "platform/device_paths.h"
#include "platform/log.h"
#include "platform/inkview.h"

// Starts with the defaults from the header, which stand for every field that neither the model
// table nor the override file sets.
DevCaps g_devcaps;

namespace {

// Also used for model 801. Its clear and back shades are the defaults swapped: 255 and 85 instead
// of 85 and 255.
void apply_pagemap_profile(DevCaps &c) { // the 622/623 family
    c.pagemap_width = 24;
    c.pagemap_height = 32;
    c.pagemap_clear = 255;
    c.pagemap_back = 85;
    c.pagemap_fore = 0;
    c.pagemap_margin = 0;
    c.has_dpad_buttons = false;
    c.has_back_button = false;
}

void apply_zoom_keys_profile(DevCaps &c) { // the 903/912 family
    c.lr_rotate = true;
    c.has_mag_buttons = true;
    c.has_volume_buttons = true;
}

// Each case sets only what differs from the defaults, so a field missing from a case keeps its
// value. Needs model_number filled in beforehand.
void apply_model_table(DevCaps &c) {
    switch (c.model_number) {
    case 360:
        c.has_touchscreen = false;
        c.lr_rotate = true;
        c.has_back_button = false;
        break;
    case 515:
    case 611:
    case 613:
        c.has_touchscreen = false;
        c.has_back_button = false;
        break;
    case 602:
        c.has_touchscreen = false;
        c.lr_rotate = true;
        break;
    case 603:
    case 612:
        c.lr_rotate = true;
        break;
    case 801:
        c.max_screen_depth = 24;
        c.lr_rotate = true;
        apply_pagemap_profile(c);
        break;
    case 622:
    case 623:
        apply_pagemap_profile(c);
        break;
    case 902:
        c.has_touchscreen = false;
        apply_zoom_keys_profile(c);
        break;
    case 903:
    case 912:
        apply_zoom_keys_profile(c);
        break;
    // An unknown model is no failure: it keeps the defaults, and its override file is still read.
    default:
        log_printf("DevCaps: Unhandled model number %d", static_cast<int>(c.model_number));
        break;
    }
}

// -1 is the default handed to ReadInt and marks an absent key, which leaves the field alone. 0
// gives false, and other values such as 1 or 2 give true.
void override_bool(iconfig *cfg, const char *key, bool &field) {
    int v = ReadInt(cfg, key, -1);
    if (v != -1) field = v != 0;
}

// -1 means absent here too, so a field cannot be set to -1 through the file.
void override_int(iconfig *cfg, const char *key, int &field) {
    int v = ReadInt(cfg, key, -1);
    if (v != -1) field = v;
}

// Keeps the low byte only: 85 stays 85, while 300 becomes 44.
void override_grey(iconfig *cfg, const char *key, uint8_t &field) {
    int v = ReadInt(cfg, key, -1);
    if (v != -1) field = static_cast<uint8_t>(v & 0xFF);
}

// Runs after the model table, so a key in the file wins over the table and the defaults.
void apply_override_file(DevCaps &c) {
    char name[1024];
    // Both folder constants bring their own slashes: model 623 gives
    // /mnt/ext1/system/share/lmq/623.cfg, which device_path then puts under LMQ_ROOT if that is
    // set.
    std::snprintf(name, sizeof name, "%s%s%u.cfg", paths::kSystemFolder,
                  paths::kCapsOverrideFolder, c.model_number);
    std::string path = device_path(name);
    iconfig *cfg = OpenConfig(path.c_str(), nullptr);
    if (!cfg) return;
    override_bool(cfg, "has_dpad_buttons", c.has_dpad_buttons);
    override_bool(cfg, "has_mag_buttons", c.has_mag_buttons);
    override_bool(cfg, "has_volume_buttons", c.has_volume_buttons);
    override_bool(cfg, "has_back_button", c.has_back_button);
    override_bool(cfg, "has_menu_button", c.has_menu_button);
    override_bool(cfg, "has_touchscreen", c.has_touchscreen);
    override_bool(cfg, "lr_rotate", c.lr_rotate);
    override_bool(cfg, "has_new_config_struct", c.has_new_config_struct);
    override_int(cfg, "max_screen_depth", c.max_screen_depth);
    override_int(cfg, "pagemap_margin", c.pagemap_margin);
    override_int(cfg, "pagemap_width", c.pagemap_width);
    override_int(cfg, "pagemap_height", c.pagemap_height);
    override_grey(cfg, "pagemap_clear", c.pagemap_clear);
    override_grey(cfg, "pagemap_back", c.pagemap_back);
    override_grey(cfg, "pagemap_fore", c.pagemap_fore);
    CloseConfig(cfg);
}

const char *yes_no(bool b) { return b ? "yes" : "no"; }

} // namespace

void probe_devcaps() {
    DevCaps &c = g_devcaps;
    const char *model = GetDeviceModel();
    const char *version = GetSoftwareVersion();
    // A std::string must not be built from a null pointer, so a missing text becomes an empty one.
    c.model_name = model ? model : "";
    c.software_version = version ? version : "";

    unsigned number = 0, major = 0, minor = 0;
    int n = std::sscanf(c.software_version.c_str(), "%*[^0-9]%u.%u.%u.%*u", &number, &major,
                        &minor);
    if (n < 3) {
        log_printf("DevCaps: Unhandled software version %s", c.software_version.c_str());
    } else {
        // Copied only once all three numbers were read, so a half-read version leaves these fields
        // as they were.
        c.model_number = number;
        c.firmware_major = major;
        c.firmware_minor = minor;
        // Set before the override file is read, so that its has_new_config_struct key can still
        // change the result.
        if (c.firmware_major > 3) c.has_new_config_struct = true;
        apply_model_table(c);
    }
    // Runs after a failed scan too; model_number is then still 0 at start-up and the file looked
    // for is 0.cfg.
    apply_override_file(c);
}

// Reads the record without changing it, so probe_devcaps must run first or the log shows the
// defaults.
void dump_devcaps() {
    const DevCaps &c = g_devcaps;
    log_printf("Model number = %u", c.model_number);
    log_printf("Firmware version = %u.%u", c.firmware_major, c.firmware_minor);
    log_printf("has_dpad_buttons = %s", yes_no(c.has_dpad_buttons));
    log_printf("has_mag_buttons = %s", yes_no(c.has_mag_buttons));
    log_printf("has_volume_buttons = %s", yes_no(c.has_volume_buttons));
    log_printf("has_back_button = %s", yes_no(c.has_back_button));
    log_printf("has_menu_button = %s", yes_no(c.has_menu_button));
    log_printf("has_touchscreen = %s", yes_no(c.has_touchscreen));
    log_printf("lr_rotate = %s", yes_no(c.lr_rotate));
    log_printf("has_new_config_struct = %s", yes_no(c.has_new_config_struct));
    log_printf("max_screen_depth = %u", static_cast<unsigned>(c.max_screen_depth));
    log_printf("pagemap_margin = %u", static_cast<unsigned>(c.pagemap_margin));
    log_printf("pagemap_width = %u", static_cast<unsigned>(c.pagemap_width));
    log_printf("pagemap_height = %u", static_cast<unsigned>(c.pagemap_height));
    log_printf("pagemap_clear = %u", static_cast<unsigned>(c.pagemap_clear));
    log_printf("pagemap_back = %u", static_cast<unsigned>(c.pagemap_back));
    log_printf("pagemap_fore = %u", static_cast<unsigned>(c.pagemap_fore));
}
