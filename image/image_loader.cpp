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

// The block the last file was read into stays for the next one while it is no larger than
// kKeptInputBytes: a page turn then reads into memory that is already mapped, instead of
// paying a page fault for every 4 KB of a fresh block (blocks of a megabyte and more are
// mapped and unmapped afresh each time, see return_page_memory_when_freed). Most picture
// files of a book are below it; a larger block is given back after its decode.
constexpr size_t kKeptInputBytes = size_t{4} << 20;

struct InputBlock {
    std::unique_ptr<uint8_t[]> data;
    size_t capacity = 0;
};
InputBlock g_input;

// A block of at least size bytes (its contents undefined); null when it cannot be had.
uint8_t *input_block(size_t size) {
    if (size == 0) size = 1;
    if (size > g_input.capacity) {
        g_input.data.reset(); // the old block goes first, so the two are never held together
        g_input.capacity = 0;
        g_input.data.reset(new (std::nothrow) uint8_t[size]);
        if (!g_input.data) return nullptr;
        g_input.capacity = size;
    }
    return g_input.data.get();
}

void give_back_large_input() {
    if (g_input.capacity <= kKeptInputBytes) return;
    g_input.data.reset();
    g_input.capacity = 0;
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
    uint8_t *bytes = input_block(size);
    if (!bytes) {
        close(fd);
        return refused("cannot allocate the file's bytes");
    }
    const bool complete = read_whole(fd, bytes, size);
    close(fd);
    if (!complete) {
        give_back_large_input();
        log_printf("load_picture_file: %s cannot be read", path.c_str());
        return damaged("the file cannot be read");
    }
    DecodeResult result = decode_picture(table, {bytes, size});
    give_back_large_input();
    return result;
}
