// Picture detection by content (the first bytes) and by name (the extension). Reading the first
// bytes never blocks: only regular files are read, and they are opened without waiting.
#include "image/image_type.h"

#include <cerrno>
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

constexpr const char *kImageExtensions[] = {"bmp", "png", "jpg", "jpeg", "tif", "tiff", "gif"};

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

} // namespace

ImageType detect_image_type(const unsigned char *header, size_t length) {
    if (!header) return kImageUnknown;
    for (const Signature &s : kSignatures)
        if (length >= s.length && std::memcmp(header, s.bytes, s.length) == 0) return s.type;
    return kImageUnknown;
}

ImageType detect_file_image_type(const std::string &path) {
    if (path.empty()) return kImageUnknown;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return kImageUnknown;
    struct stat st;
    unsigned char header[kImageHeaderBytes];
    size_t got = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (got < kImageHeaderBytes) {
            ssize_t n = read(fd, header + got, kImageHeaderBytes - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
    }
    close(fd);
    return got < kImageHeaderBytes ? kImageUnknown : detect_image_type(header, kImageHeaderBytes);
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
