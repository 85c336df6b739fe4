// Reading the per-book settings file's bytes: the 20-byte header and the walk over its
// (tag, value) records, in which the value after an unknown tag is taken as the next tag.
#include "app/settings.h"

#include "platform/log.h"

namespace {

constexpr size_t kHeaderSize = 20;

uint32_t get_u32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

BookSettingsRecord parse_book_settings(const unsigned char *data, size_t size) {
    BookSettingsRecord r;
    if (size < kHeaderSize || get_u32(data) != kBookSettingsMagic) return r;
    r.valid = true;
    r.page = static_cast<int32_t>(get_u32(data + 4));
    r.layout_mode = static_cast<int32_t>(get_u32(data + 8));
    r.custom_zoom = static_cast<int>(get_u32(data + 12) & 0xFFFF);
    r.fine_updates = get_u32(data + 16) != 0;
    size_t pos = kHeaderSize;
    while (pos + 4 <= size) {
        int32_t tag = static_cast<int32_t>(get_u32(data + pos));
        pos += 4;
        if (tag < 0 || tag > 4) {
            // The value after an unknown tag is taken as the next tag.
            log_printf("unknown settings tag: %d", tag);
            continue;
        }
        if (pos + 4 > size) break;
        int value = static_cast<int32_t>(get_u32(data + pos));
        pos += 4;
        switch (tag) {
        case 0: r.brightness = value; break;
        case 1: r.contrast = value; break;
        case 2: r.gamma = value; break;
        case 3: r.depth = value; break;
        case 4: r.reading_direction = value; break;
        }
    }
    return r;
}

