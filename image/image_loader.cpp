// The one entry point through which pages are decoded: the content picks the decoder (never
// the name), unknown content becomes a small blank page, and the adjustments are applied to
// whatever was decoded. Files are read whole into memory first, so every decoder reads bytes
// in memory, whether they come from a folder or from an archive.
#include "image/image_loader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "image/decoders.h"
#include "image/image_type.h"
#include "platform/log.h"

namespace {

constexpr int kBlankPageSide = 10;
constexpr int kBlankPageDepth = 8;

DecodeResult blank_page() {
    BitmapPtr bm = new_blank_page();
    if (!bm) return refused("cannot allocate the blank page");
    return decoded(bm.release());
}

DecodeResult decode_by_type(std::span<const uint8_t> bytes) {
    switch (detect_image_type(bytes.data(), bytes.size())) {
    case kImageGif:
        return decode_gif(bytes);
    case kImageTiff:
        return decode_tiff(bytes);
    case kImageJpeg:
        return decode_jpeg(bytes);
    case kImagePng:
        return decode_png(bytes);
    case kImageBmp:
        return decode_bmp(bytes);
    case kImageWebp:
        return decode_webp(bytes);
    case kImageAvif:
        return decode_avif(bytes);
    default:
        return blank_page();
    }
}

// The whole of an open regular file; false when a read fails.
bool read_whole(int fd, uint8_t *out, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t got = read(fd, out + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += size_t(got);
    }
    return true;
}

} // namespace

BitmapPtr new_blank_page() {
    BitmapPtr bm(new_ibitmap(kBlankPageSide, kBlankPageSide, kBlankPageDepth));
    if (bm) std::memset(bm->data, 0xFF, size_t(bm->scanline) * bm->height);
    return bm;
}

DecodeResult decoded(ibitmap *bm) {
    DecodeResult r;
    r.bitmap.reset(bm);
    r.status = DecodeStatus::ok;
    return r;
}

DecodeResult damaged(std::string reason) {
    DecodeResult r;
    r.status = DecodeStatus::damaged;
    r.reason = std::move(reason);
    return r;
}

DecodeResult refused(std::string reason) {
    DecodeResult r;
    r.status = DecodeStatus::refused;
    r.reason = std::move(reason);
    return r;
}

DecodeResult decode_picture(const AdjustmentTable &table, std::span<const uint8_t> bytes) {
    // Fewer bytes than the longest signature are no picture, whatever they start with.
    if (bytes.size() < kImageHeaderBytes) bytes = {};
    DecodeResult result = decode_by_type(bytes);
    if (result.bitmap) ModifyImage(table, result.bitmap.get());
    return result;
}

DecodeResult load_picture_file(const AdjustmentTable &table, const std::string &path) {
    const int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return decode_picture(table, {});
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return decode_picture(table, {});
    }
    if (st.st_size < 0 || uint64_t(st.st_size) > kMaxImageBytes) {
        close(fd);
        log_printf("load_picture_file: %s: %lld bytes is over the input limit", path.c_str(),
                   static_cast<long long>(st.st_size));
        return refused("the file is over the input limit");
    }
    const size_t size = size_t(st.st_size);
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!bytes) {
        close(fd);
        return refused("cannot allocate the file's bytes");
    }
    const bool complete = read_whole(fd, bytes.get(), size);
    close(fd);
    if (!complete) {
        log_printf("load_picture_file: %s cannot be read", path.c_str());
        return damaged("the file cannot be read");
    }
    return decode_picture(table, {bytes.get(), size});
}
