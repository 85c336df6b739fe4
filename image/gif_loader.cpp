// Decodes GIF87a and GIF89a files held in memory with its own LZW decoder into an ibitmap of
// the current output depth. Colour map entries pass through a fixed gamma of 1.5; extension blocks
// are skipped; of several images the last one decoded is the result. Every byte of the file is
// hostile: no code writes outside the code table, the output stack or the raster, and a file
// cut short keeps what was decoded. Messages go to the diagnostic log.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "image/decode_limits.h"
#include "image/decoders.h"
#include "image/ibitmap.h"
#include "platform/log.h"

namespace {

constexpr int kTableSize = 4096;  // LZW codes are at most 12 bits
constexpr int kMaxDataSize = 8;   // colour indexes are bytes
constexpr int kRasterSpare = 128; // spare bytes behind every raster
constexpr double kGamma = 1.5;

constexpr int kBlockImage = 0x2C;
constexpr int kBlockExtension = 0x21;
constexpr int kBlockTrailer = 0x3B;

constexpr int kEnd = -1; // what Input::get gives at the end of the data

uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }

// The file in memory, read front to back.
struct Input {
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t at = 0;

    int get() { return at < size ? data[at++] : kEnd; }
    // Copies up to n bytes; the count copied (short only at the end of the data).
    size_t read(void *out, size_t n) {
        const size_t k = n < size - at ? n : size - at;
        if (k) std::memcpy(out, data + at, k);
        at += k;
        return k;
    }
};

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

// Skips sub-blocks up to and including the terminating empty one. False at the end of data.
bool skip_sub_blocks(Input &in) {
    for (;;) {
        int count = in.get();
        if (count == kEnd) return false;
        if (count == 0) return true;
        if (in.size - in.at < size_t(count)) {
            in.at = in.size;
            return false;
        }
        in.at += size_t(count);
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
                log_printf("[read_gif_file] code %d too large for %d", code, available);
                return kFail;
            }
            emit(suffix[code]);
            previous = code;
            first = code;
            return kGoOn;
        }
        if (code > available) {
            log_printf("[read_gif_file] code %d too large for %d", code, available);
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
                log_printf("[read_gif_file] code %d too large for %d", in, available);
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
    Input in;
    bool refused = false; // an image was over the page limit or its memory could not be had
    const char *failure = nullptr; // the first message of a failure, for the result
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
        recycle_ibitmap(bm);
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
        int count = g.in.get();
        if (count == kEnd || count == 0) return true;
        uint8_t block[255];
        size_t got = g.in.read(block, size_t(count));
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
                    skip_sub_blocks(g.in);
                    return true;
                case Lzw::kFail:
                    return false;
                }
            }
        }
        if (got < size_t(count)) return true; // the file ends inside the data
        if (lzw.produced >= lzw.capacity) {
            log_printf("[read_gif_file] raster full before eoi code");
            skip_sub_blocks(g.in);
            return true;
        }
    }
}

// The first reason of a failure becomes the result's reason.
void note(GifFile &g, const char *reason) {
    if (!g.failure) g.failure = reason;
}

void fail(GifFile &g, const char *message) {
    log_printf("[read_gif_file] %s", message);
    note(g, message);
}

ImageResult decode_image(GifFile &g) {
    uint8_t desc[9];
    if (g.in.read(desc, sizeof desc) != sizeof desc) {
        note(g, "image descriptor cut short");
        return ImageResult::kFailed;
    }
    const int width = le16(desc + 4);
    const int height = le16(desc + 6);
    const int flags = desc[8];
    const bool has_local = flags & 0x80;
    const bool interlaced = flags & 0x40;
    if (!has_local && !g.has_global) {
        fail(g, "no colormap present for image");
        return ImageResult::kFailed;
    }
    const bool empty = width == 0 || height == 0;
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    uint8_t *raster = nullptr;
    if (!empty) {
        if (!decode_size_problem("read_gif_file", uint64_t(width), uint64_t(height),
                                 clamp_depth(24))
                 .empty() ||
            pixels + kRasterSpare > page_byte_limit() ||
            !(raster = static_cast<uint8_t *>(std::malloc(size_t(pixels) + kRasterSpare)))) {
            g.refused = true;
            fail(g, "not enough memory for image");
            return ImageResult::kFailed;
        }
    }
    GifColours colours;
    if (has_local) {
        const int n = 1 << ((flags & 7) + 1);
        log_printf("[read_gif_file]    local colors: %d", n);
        uint8_t map[256 * 3];
        if (g.in.read(map, 3 * size_t(n)) != 3 * size_t(n)) {
            std::free(raster);
            note(g, "local colour map cut short");
            return ImageResult::kFailed;
        }
        set_colours(colours, g.gamma, map, n);
    } else {
        set_colours(colours, g.gamma, g.global_map, g.global_entries);
    }
    const int data_size = g.in.get();
    if (data_size == kEnd || data_size > kMaxDataSize) {
        std::free(raster);
        note(g, "no valid LZW code size");
        return ImageResult::kFailed;
    }
    if (empty) { // nothing to draw: its data is passed over
        skip_sub_blocks(g.in);
        return ImageResult::kSkipped;
    }

    auto *lzw = new (std::nothrow) Lzw();
    if (!lzw) {
        std::free(raster);
        g.refused = true;
        fail(g, "not enough memory for image");
        return ImageResult::kFailed;
    }
    lzw->init(data_size);
    lzw->raster = raster;
    lzw->capacity = pixels;
    const bool ok = decode_data(g, *lzw);
    if (!ok) note(g, "damaged LZW data");
    if (ok && lzw->produced != pixels) {
        log_printf("[read_gif_file] warning: wrong rastersize: %llu bytes",
                   static_cast<unsigned long long>(lzw->produced));
        log_printf("[read_gif_file]          instead of %llu bytes",
                   static_cast<unsigned long long>(pixels));
    }
    ImageResult outcome = ImageResult::kFailed;
    if (ok) {
        ibitmap *bm = draw_raster(*lzw, width, height, interlaced, colours);
        if (bm) {
            recycle_ibitmap(g.result);
            g.result = bm;
        } else {
            g.refused = true;
            fail(g, "not enough memory for image");
        }
        outcome = ImageResult::kDecoded;
    }
    delete lzw;
    std::free(raster);
    return outcome;
}

} // namespace

DecodeResult decode_gif(std::span<const uint8_t> bytes) {
    GifFile g;
    g.in.data = bytes.data();
    g.in.size = bytes.size();
    fill_gamma(g.gamma);
    uint8_t sig[6] = {};
    const size_t got = g.in.read(sig, sizeof sig);
    if (got < 3 || std::memcmp(sig, "GIF", 3) != 0) {
        log_printf("[read_gif_file] file is not a GIF file");
        return damaged("not a GIF file");
    }
    if (got < 6 || (std::memcmp(sig + 3, "87a", 3) != 0 && std::memcmp(sig + 3, "89a", 3) != 0)) {
        log_printf("[read_gif_file] unknown GIF version number");
        return damaged("unknown GIF version number");
    }
    uint8_t screen[7];
    bool readable = g.in.read(screen, sizeof screen) == sizeof screen;
    if (readable && (screen[4] & 0x80)) {
        g.has_global = true;
        g.global_entries = 1 << ((screen[4] & 7) + 1);
        const size_t map_bytes = 3 * size_t(g.global_entries);
        readable = g.in.read(g.global_map, map_bytes) == map_bytes;
    }
    while (readable) {
        const int block = g.in.get();
        if (block == kEnd || block == kBlockTrailer) break;
        if (block == 0x00) continue;
        if (block == kBlockExtension) {
            if (g.in.get() == kEnd || !skip_sub_blocks(g.in)) break;
            continue;
        }
        if (block == kBlockImage) {
            if (decode_image(g) == ImageResult::kFailed) break;
            continue;
        }
        fail(g, "illegal GIF block type");
        break;
    }
    if (g.result) return decoded(g.result);
    const char *why = g.failure ? g.failure : "no image in the GIF file";
    return g.refused ? refused(why) : damaged(why);
}
