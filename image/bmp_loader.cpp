// Decodes Windows and OS/2 bitmap files (1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed,
// bit fields, RLE4 and RLE8) held in memory into an ibitmap of the current output depth. Every
// byte of the file is hostile: each size product is checked before it allocates, every read
// stays inside the file and the work buffers, every write inside the index buffer and the
// bitmap, and a file too short for the rows it declares is refused before the page is
// allocated. Messages go to the diagnostic log.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/decode_limits.h"
#include "image/decoders.h"
#include "image/ibitmap.h"
#include "platform/log.h"

namespace {

constexpr uint16_t kBmpMagic = 0x4D42; // "BM"
constexpr int kFileHeaderBytes = 14;
constexpr int kWin3InfoBytes = 40;
constexpr int kOs2v1InfoBytes = 12;

// Rows an uncompressed file cut short may lack and still be shown (white below what it holds):
// a small cut page shows what it has, while a few bytes declaring a huge picture never cost
// the memory of their declared rows.
constexpr uint64_t kMissingRowsAllowance = uint64_t{1} << 20;

enum : uint32_t { kCompressNone = 0, kCompressRle8 = 1, kCompressRle4 = 2, kCompressBitFields = 3 };

uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t *p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// What the headers say, in fields wide enough that no later product wraps.
struct BmpInfo {
    int64_t data_offset = 0;
    uint32_t info_size = 0;
    int64_t width = 0;
    int64_t height = 0; // negative: rows stored top-down
    int bit_count = 0;
    uint32_t compression = kCompressNone;
    uint32_t colours_used = 0;
    int entry_size = 4; // colour table entry: 3 bytes for OS/2 files
    bool os2_v2 = false;
    int64_t file_size = 0;
};

// Colour table spread over all 256 possible indexes; indexes beyond a short table stay black.
struct Palette {
    uint8_t red[256];
    uint8_t green[256];
    uint8_t blue[256];
};

// One colour channel of a bit-field pixel: its mask, where it starts and how wide it is.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    uint32_t max = 0;
};

Channel channel_of(uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (!mask) return c;
    c.shift = __builtin_ctz(mask);
    c.bits = 32 - __builtin_clz(mask) - c.shift;
    c.max = c.bits >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << c.bits) - 1;
    return c;
}

// The channel's value scaled to 0-255: wide channels keep their top 8 bits, narrow ones are
// stretched so that their largest value is 255.
inline int channel_value(uint32_t pixel, const Channel &c) {
    if (!c.bits) return 0;
    uint32_t v = (pixel & c.mask) >> c.shift;
    if (c.bits >= 8) return int(v >> (c.bits - 8));
    return int((v * 255 + c.max / 2) / c.max);
}

// The three masks of a bit-field picture.
struct Masks {
    Channel red, green, blue;
};

// The file in memory, the buffers and the first message, so each failure path releases
// everything once and the result carries what went wrong.
struct BmpJob {
    std::span<const uint8_t> file;
    ibitmap *bm = nullptr;
    uint8_t *indexes = nullptr;
    std::string message;

    ~BmpJob() {
        std::free(indexes);
        recycle_ibitmap(bm);
    }
    ibitmap *release_bitmap() {
        ibitmap *out = bm;
        bm = nullptr;
        return out;
    }
    // Copies n bytes at offset; false when the file does not hold them all.
    bool read_at(int64_t offset, void *out, size_t n) const {
        if (offset < 0 || uint64_t(offset) > file.size() || file.size() - size_t(offset) < n)
            return false;
        std::memcpy(out, file.data() + offset, n);
        return true;
    }
    // The bytes from offset to the end of the file (none when offset lies beyond it).
    std::span<const uint8_t> from(int64_t offset) const {
        if (offset < 0 || uint64_t(offset) >= file.size()) return {};
        return file.subspan(size_t(offset));
    }
    void fail(const char *format, ...) __attribute__((format(printf, 2, 3)));
};

void BmpJob::fail(const char *format, ...) {
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log_printf("[read_bmp_file] %s", text);
    if (message.empty()) message = text;
}

// Reads the file header and the info header variant its size selects. False with a message
// when the file is not a bitmap or its headers are cut short.
bool read_headers(BmpJob &job, BmpInfo &info) {
    uint8_t magic[2];
    if (!job.read_at(0, magic, 2) || le16(magic) != kBmpMagic) {
        job.fail("File is not BMP");
        return false;
    }
    uint8_t head[kFileHeaderBytes + kWin3InfoBytes] = {};
    if (!job.read_at(0, head, kFileHeaderBytes + 4)) {
        job.fail("Cannot read BMP file header");
        return false;
    }
    info.data_offset = le32(head + 10);
    info.info_size = le32(head + 14);
    if (info.info_size < kOs2v1InfoBytes) {
        job.fail("Cannot process BMP file with info header size %u", unsigned(info.info_size));
        return false;
    }
    // Fields a short header does not hold read as zero.
    size_t body = (info.info_size < kWin3InfoBytes ? info.info_size : kWin3InfoBytes) - 4;
    if (!job.read_at(kFileHeaderBytes + 4, head + kFileHeaderBytes + 4, body)) {
        job.fail("Cannot read BMP file header");
        return false;
    }
    const uint8_t *p = head + kFileHeaderBytes + 4;
    if (info.info_size == kOs2v1InfoBytes) {
        info.width = int16_t(le16(p));
        info.height = int16_t(le16(p + 2));
        info.bit_count = int16_t(le16(p + 6));
        info.compression = kCompressNone;
        info.entry_size = 3;
    } else {
        info.width = int32_t(le32(p));
        info.height = int32_t(le32(p + 4));
        info.bit_count = le16(p + 10);
        info.compression = le32(p + 12);
        info.colours_used = le32(p + 28);
        info.os2_v2 = info.info_size == 16 || info.info_size == 64;
        info.entry_size = info.os2_v2 ? 3 : 4;
    }
    info.file_size = int64_t(job.file.size());
    return true;
}

// Whether the compression can be decoded at this bit count; a message when not.
bool compression_supported(BmpJob &job, const BmpInfo &info) {
    switch (info.compression) {
    case kCompressNone:
        return true;
    case kCompressRle8:
    case kCompressRle4:
        if (info.bit_count == 4 || info.bit_count == 8) return true;
        job.fail("Cannot process run-length BMP file with bit count %d", info.bit_count);
        return false;
    case kCompressBitFields:
        // In OS/2 files the same value means Huffman coding.
        if (!info.os2_v2 && (info.bit_count == 16 || info.bit_count == 32)) return true;
        break;
    default:
        break;
    }
    job.fail("Cannot process BMP file with compression %u", unsigned(info.compression));
    return false;
}

// The colour table of a 1-, 4- or 8-bit picture; entries a short file does not hold are black.
void read_colour_table(const BmpJob &job, const BmpInfo &info, Palette &pal) {
    std::memset(&pal, 0, sizeof pal);
    uint32_t full = uint32_t{1} << info.bit_count;
    uint32_t entries =
        info.colours_used != 0 && info.colours_used < full ? info.colours_used : full;
    std::span<const uint8_t> table = job.from(kFileHeaderBytes + int64_t(info.info_size));
    uint32_t complete = uint32_t(table.size() / size_t(info.entry_size));
    for (uint32_t k = 0; k < complete && k < entries; ++k) {
        const uint8_t *e = table.data() + size_t(k) * size_t(info.entry_size);
        pal.blue[k] = e[0];
        pal.green[k] = e[1];
        pal.red[k] = e[2];
    }
}

// The channel masks of a 16- or 32-bit picture: from the file for bit fields (they follow the
// 40-byte header, or sit inside a longer one at the same place), 5-5-5 or 8-8-8 otherwise.
bool read_masks(BmpJob &job, const BmpInfo &info, Masks &masks) {
    uint32_t r, g, b;
    if (info.compression == kCompressBitFields) {
        uint8_t raw[12];
        if (!job.read_at(kFileHeaderBytes + kWin3InfoBytes, raw, sizeof raw)) {
            job.fail("Cannot read BMP bit-field masks");
            return false;
        }
        r = le32(raw);
        g = le32(raw + 4);
        b = le32(raw + 8);
    } else if (info.bit_count == 16) {
        r = 0x7C00;
        g = 0x03E0;
        b = 0x001F;
    } else {
        r = 0x00FF0000;
        g = 0x0000FF00;
        b = 0x000000FF;
    }
    masks.red = channel_of(r);
    masks.green = channel_of(g);
    masks.blue = channel_of(b);
    return true;
}

void fill_rows_white(ibitmap *bm, int64_t first, int64_t count) {
    if (count > 0)
        std::memset(bm->data + size_t(first) * bm->scanline, 0xFF, size_t(count) * bm->scanline);
}

// One file row into picture row y.
void decode_row(ibitmap *bm, const uint8_t *src, int width, int bit_count, int y,
                const Palette &pal, const Masks &masks) {
    switch (bit_count) {
    case 1:
        for (int x = 0; x < width; ++x) {
            int k = (src[x >> 3] >> (7 - (x & 7))) & 1;
            set_pixel_rgb(bm, x, y, pal.red[k], pal.green[k], pal.blue[k]);
        }
        break;
    case 4:
        for (int x = 0; x < width; ++x) {
            int k = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
            set_pixel_rgb(bm, x, y, pal.red[k], pal.green[k], pal.blue[k]);
        }
        break;
    case 8:
        for (int x = 0; x < width; ++x) {
            int k = src[x];
            set_pixel_rgb(bm, x, y, pal.red[k], pal.green[k], pal.blue[k]);
        }
        break;
    case 16:
        for (int x = 0; x < width; ++x) {
            uint32_t v = le16(src + 2 * size_t(x));
            set_pixel_rgb(bm, x, y, channel_value(v, masks.red), channel_value(v, masks.green),
                          channel_value(v, masks.blue));
        }
        break;
    case 24:
        for (int x = 0; x < width; ++x) {
            const uint8_t *px = src + 3 * size_t(x);
            set_pixel_rgb(bm, x, y, px[2], px[1], px[0]);
        }
        break;
    case 32:
        for (int x = 0; x < width; ++x) {
            uint32_t v = le32(src + 4 * size_t(x));
            set_pixel_rgb(bm, x, y, channel_value(v, masks.red), channel_value(v, masks.green),
                          channel_value(v, masks.blue));
        }
        break;
    default:
        break;
    }
}

// Bytes of one uncompressed file row, padded to 4 bytes; 0 when width x bit count is empty or
// does not fit 32 bits.
int64_t uncompressed_row_bytes(const BmpInfo &info) {
    uint64_t bits = uint64_t(info.width) * uint64_t(info.bit_count);
    if (bits == 0 || bits / uint64_t(info.bit_count) != uint64_t(info.width) ||
        bits > UINT32_MAX - 31)
        return 0;
    return int64_t(((bits + 31) & ~uint64_t{31}) / 8);
}

// Whether the file holds the uncompressed rows it declares, but for a small allowance.
bool holds_its_rows(const BmpInfo &info, int64_t row_size, int64_t rows) {
    const uint64_t declared = uint64_t(row_size) * uint64_t(rows); // below 2^32 x 2^31
    const uint64_t held =
        info.file_size > info.data_offset ? uint64_t(info.file_size - info.data_offset) : 0;
    return held >= declared || declared - held <= kMissingRowsAllowance;
}

// Uncompressed rows in file order, so that a file cut short keeps the rows it holds; the rows
// it lacks are white.
void decode_uncompressed(BmpJob &job, const BmpInfo &info, int64_t row_size, const Palette &pal,
                         const Masks &masks) {
    const int width = int(info.width);
    const int64_t rows = info.height < 0 ? -info.height : info.height;
    const bool top_down = info.height < 0;
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t y = top_down ? i : rows - 1 - i;
        std::span<const uint8_t> row = job.from(info.data_offset + i * row_size);
        if (row.size() < size_t(row_size)) {
            // Logged only: the rows held are shown, the page has not failed.
            log_printf("[read_bmp_file] scanline %lu: Read error", static_cast<unsigned long>(y));
            if (top_down)
                fill_rows_white(job.bm, y, rows - y);
            else
                fill_rows_white(job.bm, 0, y + 1);
            return;
        }
        decode_row(job.bm, row.data(), width, info.bit_count, int(y), pal, masks);
    }
}

// Expands RLE8 or RLE4 data into one index per pixel, line 0 being the first line of the
// file. A line holds its pixels at x = 0 .. width - 1; x = width means "line full", so the end
// of line that follows a full line does not skip one. A run longer than the rest of its line
// goes on on the next line. Nothing is read past `size` nor written past width x lines.
void expand_rle(const uint8_t *data, size_t size, bool rle8, uint8_t *out, uint64_t width,
                uint64_t lines) {
    uint64_t x = 0, y = 0;
    size_t i = 0;
    auto put = [&](uint8_t v) {
        if (x >= width) {
            x = 0;
            ++y;
        }
        if (y >= lines) return false;
        out[y * width + x] = v;
        ++x;
        return true;
    };
    while (y < lines && size - i >= 2) {
        const uint8_t count = data[i];
        const uint8_t value = data[i + 1];
        i += 2;
        if (count) {
            for (unsigned k = 0; k < count; ++k) {
                uint8_t v = rle8 ? value : ((k & 1) ? (value & 0x0F) : (value >> 4));
                if (!put(v)) return;
            }
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of picture
            return;
        case 2: { // delta
            if (size - i < 2) return;
            x += data[i];
            y += data[i + 1];
            i += 2;
            if (x > width) {
                y += x / width;
                x %= width;
            }
            break;
        }
        default: { // absolute run of `value` pixels, padded to an even byte count
            const size_t bytes = rle8 ? value : (size_t(value) + 1) / 2;
            for (unsigned k = 0; k < value; ++k) {
                size_t at = i + (rle8 ? k : k / 2);
                if (at >= size) return;
                uint8_t b = data[at];
                uint8_t v = rle8 ? b : ((k & 1) ? (b & 0x0F) : (b >> 4));
                if (!put(v)) return;
            }
            const size_t padded = bytes + (bytes & 1);
            if (size - i < padded) return;
            i += padded;
            break;
        }
        }
    }
}

// Run-length pictures: the compressed data is expanded into indexes, then every pixel is
// looked up in the colour table. Pixels the data never reaches keep index 0.
DecodeStatus decode_rle(BmpJob &job, const BmpInfo &info, const Palette &pal) {
    const uint64_t width = uint64_t(info.width);
    const uint64_t rows = uint64_t(info.height < 0 ? -info.height : info.height);
    const bool rle8 = info.bit_count == 8;
    std::span<const uint8_t> packed = job.from(info.data_offset);
    if (packed.empty()) {
        job.fail("Can't allocate space for compressed scanline buffer");
        return DecodeStatus::damaged; // no data at all
    }
    const uint64_t pixels = width * rows; // both at most 65535: no wrap in 64 bits
    if (pixels > page_byte_limit() ||
        !(job.indexes = static_cast<uint8_t *>(std::malloc(size_t(pixels))))) {
        job.fail("Can't allocate space for uncompressed scanline buffer");
        return DecodeStatus::refused;
    }
    std::memset(job.indexes, 0, size_t(pixels));
    expand_rle(packed.data(), packed.size(), rle8, job.indexes, width, rows);

    // Index lines are stored bottom-up unless the height says the file is top-down.
    for (uint64_t k = 0; k < rows; ++k) {
        const int y = int(info.height < 0 ? k : rows - 1 - k);
        const uint8_t *line = job.indexes + k * width;
        for (int x = 0; x < int(width); ++x) {
            const int v = line[x];
            set_pixel_rgb(job.bm, x, y, pal.red[v], pal.green[v], pal.blue[v]);
        }
    }
    return DecodeStatus::ok;
}

DecodeResult failure(const BmpJob &job, bool refusal) {
    return refusal ? refused(job.message) : damaged(job.message);
}

} // namespace

DecodeResult decode_bmp(std::span<const uint8_t> bytes) {
    BmpJob job;
    job.file = bytes;
    BmpInfo info;
    if (!read_headers(job, info)) return failure(job, false);

    switch (info.bit_count) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        job.fail("Cannot process BMP file with bit count %d", info.bit_count);
        return failure(job, false);
    }
    if (!compression_supported(job, info)) return failure(job, false);
    if (info.width <= 0 || info.height == 0) {
        job.fail("Wrong image parameters; can't allocate space for scanline buffer");
        return failure(job, false);
    }
    const int64_t rows = info.height < 0 ? -info.height : info.height;
    const bool run_length = info.compression == kCompressRle8 || info.compression == kCompressRle4;
    const int64_t row_size = run_length ? 0 : uncompressed_row_bytes(info);
    if (!run_length && row_size == 0) {
        job.fail("Wrong image parameters; can't allocate space for scanline buffer");
        return failure(job, false);
    }
    // 16-bit pixels are colour: they ask for 24 bits, as no buffer of 16 bits can be drawn.
    const int depth = clamp_depth(info.bit_count == 16 ? 24 : info.bit_count);
    if (std::string problem =
            decode_size_problem("read_bmp_file", uint64_t(info.width), uint64_t(rows), depth);
        !problem.empty()) {
        job.fail("Can't allocate space for ibitmap");
        return refused(problem);
    }
    if (!run_length && !holds_its_rows(info, row_size, rows)) {
        job.fail("%lldx%lld pixels need %lld bytes of rows; the file holds fewer",
                 static_cast<long long>(info.width), static_cast<long long>(rows),
                 static_cast<long long>(row_size * rows));
        return failure(job, false);
    }
    if (!(job.bm = new_ibitmap(int(info.width), int(rows), depth))) {
        job.fail("Can't allocate space for ibitmap");
        return failure(job, true);
    }

    Palette pal;
    std::memset(&pal, 0, sizeof pal);
    if (info.bit_count <= 8) read_colour_table(job, info, pal);
    Masks masks;
    if ((info.bit_count == 16 || info.bit_count == 32) && !read_masks(job, info, masks))
        return failure(job, false);

    if (run_length) {
        const DecodeStatus status = decode_rle(job, info, pal);
        if (status != DecodeStatus::ok) return failure(job, status == DecodeStatus::refused);
    } else {
        decode_uncompressed(job, info, row_size, pal, masks);
    }
    return decoded(job.release_bitmap());
}
