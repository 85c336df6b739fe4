// The per-book settings file: the state a book was left in, 60 bytes as written.
//
// Layout, little-endian 32-bit fields: magic, page, layout mode, custom zoom (low 16 bits),
// fine updates, then records of (tag, value): 0 brightness, 1 contrast, 2 gamma, 3 depth
// (indices into their lists), 4 reading direction (8 or 4), and after them, only when the book
// has a choice of its own, 5 split spreads (0 or 1). A reader that does not know tag 5 takes
// its value as one more tag and finds the file ended: the 60 bytes before it read as ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kBookSettingsMagic = 38737;
inline constexpr size_t kBookSettingsSize = 60;

// A record as read (absent records are -1) or to be written (every field given).
struct BookSettingsRecord {
    bool valid = false; // read: the header was there and began with the magic
    int page = 0;
    int layout_mode = 0;
    int custom_zoom = 100;
    bool fine_updates = false;
    int brightness = -1, contrast = -1, gamma = -1, depth = -1, reading_direction = -1;
    int split_spreads = -1; // written only when 0 or 1

};

// Parses a per-book file's bytes (the record walk with the unknown-tag rule).
BookSettingsRecord parse_book_settings(const unsigned char *data, size_t size);
// The bytes of a record: header, then the records with tags 0 to 4 in order (60 bytes), then
// tag 5 when split_spreads is 0 or 1.
std::vector<unsigned char> encode_book_settings(const BookSettingsRecord &r);

// Reads the file at path; a missing, short or foreign file gives a record that is not valid.
BookSettingsRecord read_book_settings_file(const std::string &path);
// Writes the record to path (its folder created), beside the old file and renamed over it;
// false, logged, when it could not be written.
bool write_book_settings_file(const std::string &path, const BookSettingsRecord &r);
