// Reading the per-book file's bytes: the 20-byte header and the walk over its (tag, value)
// records, in which the value after an unknown tag is taken as the next tag. Writing goes
// through a new file renamed over the old one.
#include "settings/book_record.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "platform/log.h"
#include "settings/global_settings.h"

namespace {

constexpr size_t kHeaderSize = 20;
constexpr int kFixedRecordCount = 5; // always written
constexpr int kSplitSpreadsTag = 5;
constexpr int kRecordCount = 6;

uint32_t get_u32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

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
        if (tag < 0 || tag >= kRecordCount) {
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
        case kSplitSpreadsTag: r.split_spreads = value; break;
        }
    }
    return r;
}

std::vector<unsigned char> encode_book_settings(const BookSettingsRecord &r) {
    const bool split_given = r.split_spreads == 0 || r.split_spreads == 1;
    std::vector<unsigned char> out(kBookSettingsSize + (split_given ? 8 : 0));
    put_u32(out.data(), kBookSettingsMagic);
    put_u32(out.data() + 4, static_cast<uint32_t>(r.page));
    put_u32(out.data() + 8, static_cast<uint32_t>(r.layout_mode));
    put_u32(out.data() + 12, static_cast<uint32_t>(r.custom_zoom) & 0xFFFF);
    put_u32(out.data() + 16, r.fine_updates ? 1 : 0);
    const int values[kRecordCount] = {r.brightness, r.contrast, r.gamma,
                                      r.depth,      r.reading_direction, r.split_spreads};
    for (int tag = 0; tag < (split_given ? kRecordCount : kFixedRecordCount); ++tag) {
        put_u32(out.data() + kHeaderSize + 8 * tag, static_cast<uint32_t>(tag));
        put_u32(out.data() + kHeaderSize + 4 + 8 * tag, static_cast<uint32_t>(values[tag]));
    }
    return out;
}

BookSettingsRecord read_book_settings_file(const std::string &path) {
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
    return parse_book_settings(bytes.data(), bytes.size());
}

bool write_book_settings_file(const std::string &path, const BookSettingsRecord &r) {
    log_printf("using settings file %s", path.c_str());
    make_folders(folder_of(path));
    const auto out = encode_book_settings(r);

    // Written beside the old file and renamed over it, so that a crash or a full disk never
    // leaves a damaged file in place of the previous settings.
    const std::string temp = path + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        log_printf("error opening file_settings: %d", errno);
        return false;
    }
    bool ok = write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size());
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        unlink(temp.c_str());
        log_printf("error opening file_settings: %d", err);
        return false;
    }
    log_printf("successfully save to settings file");
    return true;
}
