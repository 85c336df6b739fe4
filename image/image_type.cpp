// Picture detection by content (the first bytes) and by name (the extension). Reading the first
// bytes never blocks: only regular files are read, and they are opened without waiting.
#include "image/image_type.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Signature {
    ImageType type;
    const char *bytes;
    size_t length;
};

// Tested in this order; the first match decides.
constexpr Signature kSignatures[] = {
    {kImageGif, "GIF87a", 6},
    {kImageGif, "GIF89a", 6},
    {kImageTiff, "\x49\x49\x2A\x00", 4},
    {kImageTiff, "\x4D\x4D\x00\x2A", 4},
    {kImageJpeg, "\xFF\xD8\xFF", 3},
    {kImagePng, "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A", 8},
    {kImageBmp, "BM", 2},
};

constexpr const char *kImageExtensions[] = {"bmp", "png",  "jpg",  "jpeg", "tif",
                                            "tiff", "gif", "webp", "avif"};

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// "RIFF", a 32-bit size, "WEBP".
bool is_webp(const unsigned char *header, size_t length) {
    return length >= 12 && std::memcmp(header, "RIFF", 4) == 0 &&
           std::memcmp(header + 8, "WEBP", 4) == 0;
}

// An ISO base media file whose leading type box names the AVIF brand of a still picture or of
// a picture sequence, as its major brand or among the compatible brands it lists.
bool is_avif(const unsigned char *header, size_t length) {
    if (length < 12 || std::memcmp(header + 4, "ftyp", 4) != 0) return false;
    const uint32_t box = uint32_t(header[0]) << 24 | uint32_t(header[1]) << 16 |
                         uint32_t(header[2]) << 8 | uint32_t(header[3]);
    const size_t end = std::min<size_t>(length, box);
    auto avif_brand = [&](size_t at) {
        return at + 4 <= end &&
               (std::memcmp(header + at, "avif", 4) == 0 || std::memcmp(header + at, "avis", 4) == 0);
    };
    if (avif_brand(8)) return true;
    for (size_t at = 16; at + 4 <= end; at += 4) // after the minor version
        if (avif_brand(at)) return true;
    return false;
}

} // namespace

ImageType detect_image_type(const unsigned char *header, size_t length) {
    if (!header) return kImageUnknown;
    for (const Signature &s : kSignatures)
        if (length >= s.length && std::memcmp(header, s.bytes, s.length) == 0) return s.type;
    if (is_webp(header, length)) return kImageWebp;
    if (is_avif(header, length)) return kImageAvif;
    return kImageUnknown;
}

ImageType detect_file_image_type(const std::string &path) {
    if (path.empty()) return kImageUnknown;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return kImageUnknown;
    struct stat st;
    unsigned char header[kImageProbeBytes];
    size_t got = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (got < kImageProbeBytes) {
            ssize_t n = read(fd, header + got, kImageProbeBytes - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
    }
    close(fd);
    return got < kImageHeaderBytes ? kImageUnknown : detect_image_type(header, got);
}

bool ends_with_nocase(const std::string &name, const std::string &suffix) {
    if (name.size() < suffix.size()) return false;
    size_t start = name.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (lower_ascii(name[start + i]) != lower_ascii(suffix[i])) return false;
    return true;
}

bool has_image_extension(const std::string &name) {
    for (const char *ext : kImageExtensions)
        if (ends_with_nocase(name, ext)) return true;
    return false;
}
