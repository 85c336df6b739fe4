// Device capabilities: filled once at start-up from the model table (the model number comes
// from the platform's software version text) and a per-model override file; never changed
// afterwards. Other subsystems consult it for buttons, touch screen, depth and page map.
#pragma once

#include <cstdint>
#include <string>

struct DevCaps {
    bool has_dpad_buttons = true;
    bool has_mag_buttons = false;
    bool has_volume_buttons = false;
    bool has_back_button = true;
    bool has_menu_button = true;
    bool has_touchscreen = true;
    bool has_new_config_struct = false;
    bool lr_rotate = false;
    int max_screen_depth = 8;
    std::string model_name;
    std::string software_version;
    unsigned model_number = 0;
    unsigned firmware_major = 0;
    unsigned firmware_minor = 0;
    int pagemap_margin = 4;
    int pagemap_width = 12;
    int pagemap_height = 18;
    uint8_t pagemap_clear = 85;
    uint8_t pagemap_back = 255;
    uint8_t pagemap_fore = 0;
};

extern DevCaps g_devcaps;

// Start-up step 3: model, version scan, model table, override file.
void probe_devcaps();
// Start-up step 5: the record, one log line per field.
void dump_devcaps();
