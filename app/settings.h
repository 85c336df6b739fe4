// The persistent settings: the global configuration, the per-book settings file, the display
// configuration and the hand-over of the previous archive to the next run.
#pragma once

#include <cstdint>
#include <string>

struct iconfig_s;

void read_global_settings();
void read_book_settings();
void write_book_settings();
void apply_display_settings();
// 0 when the folder exists or was created (with its parents); never through a shell.
int make_folders(const std::string &path);
// Start-up: reads and removes the previous-archive file.
void read_previous_archive();
// The answer "yes" to the next-archive offer: settings written, hand-over file, OpenBook, close.
void hand_over_to_next_archive(const std::string &next_path);
// The step fraction from a "step_percentage" value, clamped to 0.0 ... 1.0.
double step_from_percentage(int percentage);
// "margin_size_idx" 0, 1, 2 give 2, 4, 8 pixels; any other index gives the default 4.
int margin_size_for_index(int index);
// "smooth_scaling" and "dithering" of the global configuration (both on when missing); when
// either changes, the screen pictures made under the old values are dropped.
void read_picture_settings(iconfig_s *cfg);
// "log_dir_idx": 0 none, 1 device memory, 2 memory card (any other value: none).
void choose_log_folder(int index);
// "save_dir" read from cfg and created; g_settings.save_dir holds it (as a host path) or none.
void read_save_dir(iconfig_s *cfg);

// The per-book settings file, as bytes.
inline constexpr uint32_t kBookSettingsMagic = 38737;
inline constexpr int kBookSettingsSize = 60;
struct BookSettingsRecord {
    bool valid = false;
    int page = 0;
    int layout_mode = 0;
    int custom_zoom = 100;
    bool fine_updates = false;
    int brightness = -1, contrast = -1, gamma = -1, depth = -1, reading_direction = -1;
};
// Parses a per-book file's bytes (the record walk with the unknown-tag rule).
BookSettingsRecord parse_book_settings(const unsigned char *data, size_t size);
