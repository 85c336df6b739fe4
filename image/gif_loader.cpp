// Decodes GIF87a and GIF89a files with its own LZW decoder into an ibitmap of the current
// output depth. Colour map entries pass through a fixed gamma of 1.5; extension blocks are
// skipped; of several images the last one decoded is the result. Every byte of the file is
// hostile: no code writes outside the code table, the output stack or the raster, and a file
// cut short keeps what was decoded. Messages go to standard error.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "image/decode_limits.h"
#include "image/ibitmap.h"
#include "image/image_loader.h"

namespace {

constexpr int kTableSize = 4096;  // LZW codes are at most 12 bits
constexpr int kMaxDataSize = 8;   // colour indexes are bytes
constexpr int kRasterSpare = 128; // spare bytes behind every raster
constexpr double kGamma = 1.5;

constexpr int kBlockImage = 0x2C;
constexpr int kBlockExtension = 0x21;
constexpr int kBlockTrailer = 0x3B;

uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }

struct GifColours {
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};

// entry i = (i / 255)^1.5 x 65535, rounded.
void fill_gamma(uint16_t gamma[256]) {
    for (int i = 0; i < 256; ++i)
        gamma[i] = uint16_t(std::pow(i / 255.0, kGamma) * 65535.0 + 0.5);
}

// The colour arrays from a map of `entries` entries; indexes beyond the map are black.
void set_colours(GifColours &c, const uint16_t gamma[256], const uint8_t *map, int entries) {
    std::memset(&c, 0, sizeof c);
    for (int k = 0; k < entries && k < 256; ++k) {
        c.red[k] = gamma[map[3 * k]];
        c.green[k] = gamma[map[3 * k + 1]];
        c.blue[k] = gamma[map[3 * k + 2]];
    }
}

// Skips sub-blocks up to and including the terminating empty one. False at the end of file.
bool skip_sub_blocks(FILE *f) {
    for (;;) {
        int count = getc(f);
        if (count == EOF) return false;
        if (count == 0) return true;
        for (int k = 0; k < count; ++k)
            if (getc(f) == EOF) return false;
    }
}

// LZW decoder state with its table and output stack, writing into a bounded raster.
struct Lzw {
    uint16_t prefix[kTableSize];
    uint8_t suffix[kTableSize];
    uint8_t stack[kTableSize];
    int data_size = 0;
    int code_size = 0;
    int code_mask = 0;
    int clear = 0;
    int end = 0;
    int available = 0;
    int previous = -1;
    int first = 0;

    uint8_t *raster = nullptr;
    uint64_t capacity = 0; // width x height: output beyond it is counted, not stored
    uint64_t produced = 0;

    enum Step { kGoOn, kEnd, kFail };

    void init(int size) {
        std::memset(prefix, 0, sizeof prefix);
        std::memset(suffix, 0, sizeof suffix);
        data_size = size;
        clear = 1 << size;
        end = clear + 1;
        for (int code = 0; code < clear; ++code)
            suffix[code] = uint8_t(code);
        reset();
    }
    void reset() {
        code_size = data_size + 1;
        code_mask = (1 << code_size) - 1;
        available = clear + 2;
        previous = -1;
    }
    void emit(uint8_t v) {
        if (produced < capacity) raster[produced] = v;
        ++produced;
    }

    Step process(int code) {
        if (code == clear) {
            reset();
            return kGoOn;
        }
        if (code == end) return kEnd;
        if (previous == -1) {
            // Only the root codes are defined right after a clear.
            if (code >= clear) {
                std::fprintf(stderr, "code %d too large for %d\n", code, available);
                return kFail;
            }
            emit(suffix[code]);
            previous = code;
            first = code;
            return kGoOn;
        }
        if (code > available) {
            std::fprintf(stderr, "code %d too large for %d\n", code, available);
            return kFail;
        }
        const int in = code;
        int sp = 0;
        if (code == available) {
            stack[sp++] = uint8_t(first);
            code = previous;
        }
        // Every entry's prefix is an earlier code, so the chain ends; the bound keeps the
        // stack safe whatever the table holds.
        while (code > clear) {
            if (sp >= kTableSize - 1) {
                std::fprintf(stderr, "code %d too large for %d\n", in, available);
                return kFail;
            }
            stack[sp++] = suffix[code];
            code = prefix[code];
        }
        first = suffix[code];
        stack[sp++] = uint8_t(first);
        // A full table takes no more entries until the next clear code.
        if (available < kTableSize) {
            prefix[available] = uint16_t(previous);
            suffix[available] = uint8_t(first);
            ++available;
            if ((available & code_mask) == 0 && available < kTableSize) {
                ++code_size;
                code_mask = (1 << code_size) - 1;
            }
        }
        previous = in;
        while (sp > 0)
            emit(stack[--sp]);
        return kGoOn;
    }
};

enum class ImageResult { kDecoded, kSkipped, kFailed };

struct GifFile {
    const char *path = nullptr;
    FILE *f = nullptr;
    uint16_t gamma[256];
    bool has_global = false;
    int global_entries = 0;
    uint8_t global_map[256 * 3];
    ibitmap *result = nullptr;
};

// Picture row of raster row i: in order, or in the four passes of an interlaced image.
void fill_row_order(int *order, int height, bool interlaced) {
    if (!interlaced) {
        for (int i = 0; i < height; ++i)
            order[i] = i;
        return;
    }
    static const int start[4] = {0, 4, 2, 1};
    static const int step[4] = {8, 8, 4, 2};
    int i = 0;
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            order[i++] = y;
}

// Draws the raster into a new buffer; pixels the data never reached are white.
ibitmap *draw_raster(const Lzw &lzw, int width, int height, bool interlaced, const GifColours &c) {
    ibitmap *bm = new_ibitmap(width, height, clamp_depth(24));
    if (!bm) return nullptr;
    int *order = static_cast<int *>(std::malloc(sizeof(int) * size_t(height)));
    if (!order) {
        std::free(bm);
        return nullptr;
    }
    fill_row_order(order, height, interlaced);
    const uint64_t decoded = lzw.produced < lzw.capacity ? lzw.produced : lzw.capacity;
    for (int i = 0; i < height; ++i) {
        const uint64_t start = uint64_t(i) * uint64_t(width);
        const uint8_t *src = lzw.raster + start;
        const int valid = start >= decoded                     ? 0
                          : decoded - start >= uint64_t(width) ? width
                                                               : int(decoded - start);
        const int y = order[i];
        if (valid == 0) {
            // All bytes 0xFF are white at depths 4, 8 and 24, as set_pixel_rgb would write.
            std::memset(bm->data + size_t(y) * bm->scanline, 0xFF, bm->scanline);
            continue;
        }
        for (int x = 0; x < valid; ++x) {
            const int k = src[x];
            set_pixel_rgb(bm, x, y, c.red[k] >> 8, c.green[k] >> 8, c.blue[k] >> 8);
        }
        for (int x = valid; x < width; ++x)
            set_pixel_rgb(bm, x, y, 255, 255, 255);
    }
    std::free(order);
    return bm;
}

// Runs the image data through the decoder. False when a code could not be processed.
// Decoding also ends at the end code, a full raster, the end of the data or of the file; the
// rest of the data is then skipped so that the next block is found.
bool decode_data(GifFile &g, Lzw &lzw) {
    uint32_t bits = 0;
    int held = 0;
    for (;;) {
        int count = getc(g.f);
        if (count == EOF || count == 0) return true;
        uint8_t block[255];
        size_t got = std::fread(block, 1, size_t(count), g.f);
        for (size_t k = 0; k < got; ++k) {
            bits |= uint32_t(block[k]) << held;
            held += 8;
            while (held >= lzw.code_size) {
                const int code = int(bits & uint32_t(lzw.code_mask));
                bits >>= lzw.code_size;
                held -= lzw.code_size;
                switch (lzw.process(code)) {
                case Lzw::kGoOn:
                    break;
                case Lzw::kEnd:
                    skip_sub_blocks(g.f);
                    return true;
                case Lzw::kFail:
                    return false;
                }
            }
        }
        if (got < size_t(count)) return true; // the file ends inside the data
        if (lzw.produced >= lzw.capacity) {
            std::fputs("raster full before eoi code\n", stderr);
            skip_sub_blocks(g.f);
            return true;
        }
    }
}

ImageResult decode_image(GifFile &g) {
    uint8_t desc[9];
    if (std::fread(desc, 1, sizeof desc, g.f) != sizeof desc) {
        std::perror(g.path);
        return ImageResult::kFailed;
    }
    const int width = le16(desc + 4);
    const int height = le16(desc + 6);
    const int flags = desc[8];
    const bool has_local = flags & 0x80;
    const bool interlaced = flags & 0x40;
    if (!has_local && !g.has_global) {
        std::fputs("no colormap present for image\n", stderr);
        return ImageResult::kFailed;
    }
    const bool empty = width == 0 || height == 0;
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    uint8_t *raster = nullptr;
    if (!empty) {
        if (!decode_size_ok("read_gif_file", g.path, uint64_t(width), uint64_t(height),
                            clamp_depth(24)) ||
            pixels + kRasterSpare > kMaxImageBytes ||
            !(raster = static_cast<uint8_t *>(std::malloc(size_t(pixels) + kRasterSpare)))) {
            std::fputs("not enough memory for image\n", stderr);
            return ImageResult::kFailed;
        }
    }
    GifColours colours;
    if (has_local) {
        const int n = 1 << ((flags & 7) + 1);
        std::fprintf(stderr, "   local colors: %d\n", n);
        uint8_t map[256 * 3];
        if (std::fread(map, 3, size_t(n), g.f) != size_t(n)) {
            std::free(raster);
            return ImageResult::kFailed;
        }
        set_colours(colours, g.gamma, map, n);
    } else {
        set_colours(colours, g.gamma, g.global_map, g.global_entries);
    }
    const int data_size = getc(g.f);
    if (data_size == EOF || data_size > kMaxDataSize) {
        std::free(raster);
        return ImageResult::kFailed;
    }
    if (empty) { // nothing to draw: its data is passed over
        skip_sub_blocks(g.f);
        return ImageResult::kSkipped;
    }

    auto *lzw = new (std::nothrow) Lzw();
    if (!lzw) {
        std::free(raster);
        std::fputs("not enough memory for image\n", stderr);
        return ImageResult::kFailed;
    }
    lzw->init(data_size);
    lzw->raster = raster;
    lzw->capacity = pixels;
    const bool ok = decode_data(g, *lzw);
    if (ok && lzw->produced != pixels) {
        std::fprintf(stderr, "warning: wrong rastersize: %ld bytes\n", long(lzw->produced));
        std::fprintf(stderr, "         instead of %ld bytes\n", long(pixels));
    }
    ImageResult outcome = ImageResult::kFailed;
    if (ok) {
        ibitmap *bm = draw_raster(*lzw, width, height, interlaced, colours);
        if (bm) {
            std::free(g.result);
            g.result = bm;
        } else {
            std::fputs("not enough memory for image\n", stderr);
        }
        outcome = ImageResult::kDecoded;
    }
    delete lzw;
    std::free(raster);
    return outcome;
}

} // namespace

ibitmap *read_gif_file(const char *path) {
    GifFile g;
    g.path = path;
    fill_gamma(g.gamma);
    g.f = std::fopen(path, "rb");
    if (!g.f) {
        std::perror(path);
        return nullptr;
    }
    uint8_t sig[6] = {};
    const size_t got = std::fread(sig, 1, sizeof sig, g.f);
    if (got < 3 || std::memcmp(sig, "GIF", 3) != 0) {
        std::fputs("file is not a GIF file\n", stderr);
        std::fclose(g.f);
        return nullptr;
    }
    if (got < 6 || (std::memcmp(sig + 3, "87a", 3) != 0 && std::memcmp(sig + 3, "89a", 3) != 0)) {
        std::fputs("unknown GIF version number\n", stderr);
        std::fclose(g.f);
        return nullptr;
    }
    uint8_t screen[7];
    bool readable = std::fread(screen, 1, sizeof screen, g.f) == sizeof screen;
    if (readable && (screen[4] & 0x80)) {
        g.has_global = true;
        g.global_entries = 1 << ((screen[4] & 7) + 1);
        readable =
            std::fread(g.global_map, 3, size_t(g.global_entries), g.f) == size_t(g.global_entries);
    }
    while (readable) {
        const int block = getc(g.f);
        if (block == EOF || block == kBlockTrailer) break;
        if (block == 0x00) continue;
        if (block == kBlockExtension) {
            if (getc(g.f) == EOF || !skip_sub_blocks(g.f)) break;
            continue;
        }
        if (block == kBlockImage) {
            if (decode_image(g) == ImageResult::kFailed) break;
            continue;
        }
        std::fputs("illegal GIF block type\n", stderr);
        break;
    }
    std::fclose(g.f);
    return g.result;
}
