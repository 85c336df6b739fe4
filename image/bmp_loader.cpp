// Decodes Windows and OS/2 bitmap files (1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed,
// bit fields, RLE4 and RLE8) into an ibitmap of the current output depth. Every byte of the
// file is hostile: each size product is checked before it allocates, every read stays inside
// the file and the work buffers, every write inside the index buffer and the bitmap. Messages
// go through libtiff's error reporter with the path as module; work buffers come from its
// allocator.
#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "image/decode_limits.h"
#include "image/ibitmap.h"
#include "image/image_loader.h"

namespace {

constexpr uint16_t kBmpMagic = 0x4D42; // "BM"
constexpr int kFileHeaderBytes = 14;
constexpr int kWin3InfoBytes = 40;
constexpr int kOs2v1InfoBytes = 12;

enum : uint32_t { kCompressNone = 0, kCompressRle8 = 1, kCompressRle4 = 2, kCompressBitFields = 3 };

uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t *p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Reads up to n bytes at the current position; the count read (short only at the end of file
// or on an error).
size_t read_some(int fd, void *buf, size_t n) {
    auto *p = static_cast<uint8_t *>(buf);
    size_t done = 0;
    while (done < n) {
        ssize_t got = read(fd, p + done, n - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    return done;
}

size_t read_some_at(int fd, int64_t offset, void *buf, size_t n) {
    if (offset < 0 || lseek(fd, off_t(offset), SEEK_SET) == off_t(-1)) return 0;
    return read_some(fd, buf, n);
}

bool read_at(int fd, int64_t offset, void *buf, size_t n) {
    return read_some_at(fd, offset, buf, n) == n;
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

// Holds the open file and every buffer, so each failure path releases everything once.
struct BmpJob {
    const char *path = nullptr;
    int fd = -1;
    ibitmap *bm = nullptr;
    uint8_t *table = nullptr;
    uint8_t *row = nullptr;
    uint8_t *packed = nullptr;
    uint8_t *indexes = nullptr;

    ~BmpJob() {
        if (table) _TIFFfree(table);
        if (row) _TIFFfree(row);
        if (packed) _TIFFfree(packed);
        if (indexes) _TIFFfree(indexes);
        if (bm) free(bm);
        if (fd >= 0) close(fd);
    }
    ibitmap *release_bitmap() {
        ibitmap *out = bm;
        bm = nullptr;
        return out;
    }
};

// Reads the file header and the info header variant its size selects. False with a message
// when the file is not a bitmap or its headers are cut short.
bool read_headers(BmpJob &job, BmpInfo &info) {
    uint8_t magic[2];
    if (read_some(job.fd, magic, 2) != 2 || le16(magic) != kBmpMagic) {
        TIFFError(job.path, "File is not BMP");
        return false;
    }
    uint8_t head[kFileHeaderBytes + kWin3InfoBytes] = {};
    if (!read_at(job.fd, 0, head, kFileHeaderBytes + 4)) {
        TIFFError(job.path, "Cannot read BMP file header");
        return false;
    }
    info.data_offset = le32(head + 10);
    info.info_size = le32(head + 14);
    if (info.info_size < kOs2v1InfoBytes) {
        TIFFError(job.path, "Cannot process BMP file with info header size %u",
                  unsigned(info.info_size));
        return false;
    }
    // Fields a short header does not hold read as zero.
    size_t body = (info.info_size < kWin3InfoBytes ? info.info_size : kWin3InfoBytes) - 4;
    if (!read_at(job.fd, kFileHeaderBytes + 4, head + kFileHeaderBytes + 4, body)) {
        TIFFError(job.path, "Cannot read BMP file header");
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
    struct stat st;
    info.file_size = fstat(job.fd, &st) == 0 ? int64_t(st.st_size) : 0;
    return true;
}

// Whether the compression can be decoded at this bit count; a message when not.
bool compression_supported(const BmpJob &job, const BmpInfo &info) {
    switch (info.compression) {
    case kCompressNone:
        return true;
    case kCompressRle8:
    case kCompressRle4:
        if (info.bit_count == 4 || info.bit_count == 8) return true;
        TIFFError(job.path, "Cannot process run-length BMP file with bit count %d", info.bit_count);
        return false;
    case kCompressBitFields:
        // In OS/2 files the same value means Huffman coding.
        if (!info.os2_v2 && (info.bit_count == 16 || info.bit_count == 32)) return true;
        break;
    default:
        break;
    }
    TIFFError(job.path, "Cannot process BMP file with compression %u", unsigned(info.compression));
    return false;
}

// The colour table of a 1-, 4- or 8-bit picture; entries a short file does not hold are black.
bool read_colour_table(BmpJob &job, const BmpInfo &info, Palette &pal) {
    std::memset(&pal, 0, sizeof pal);
    uint32_t full = uint32_t{1} << info.bit_count;
    uint32_t entries =
        info.colours_used != 0 && info.colours_used < full ? info.colours_used : full;
    uint64_t bytes = uint64_t(entries) * uint64_t(info.entry_size);
    job.table = static_cast<uint8_t *>(_TIFFmalloc(tmsize_t(bytes)));
    if (!job.table) {
        TIFFError(job.path, "Can't allocate space for color table");
        return false;
    }
    size_t got =
        read_some_at(job.fd, kFileHeaderBytes + int64_t(info.info_size), job.table, size_t(bytes));
    uint32_t complete = uint32_t(got / size_t(info.entry_size));
    for (uint32_t k = 0; k < complete && k < entries; ++k) {
        const uint8_t *e = job.table + size_t(k) * size_t(info.entry_size);
        pal.blue[k] = e[0];
        pal.green[k] = e[1];
        pal.red[k] = e[2];
    }
    return true;
}

// The channel masks of a 16- or 32-bit picture: from the file for bit fields (they follow the
// 40-byte header, or sit inside a longer one at the same place), 5-5-5 or 8-8-8 otherwise.
bool read_masks(BmpJob &job, const BmpInfo &info, Masks &masks) {
    uint32_t r, g, b;
    if (info.compression == kCompressBitFields) {
        uint8_t raw[12];
        if (!read_at(job.fd, kFileHeaderBytes + kWin3InfoBytes, raw, sizeof raw)) {
            TIFFError(job.path, "Cannot read BMP bit-field masks");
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

// Uncompressed rows, read in file order so that a file cut short keeps the rows it holds;
// the rows a read error leaves unread are white. False only when the row buffer is refused.
bool decode_uncompressed(BmpJob &job, const BmpInfo &info, const Palette &pal, const Masks &masks) {
    const int width = int(info.width);
    const int64_t rows = info.height < 0 ? -info.height : info.height;
    const bool top_down = info.height < 0;
    uint64_t bits = uint64_t(info.width) * uint64_t(info.bit_count);
    if (bits == 0 || bits / uint64_t(info.bit_count) != uint64_t(info.width) ||
        bits > UINT32_MAX - 31) {
        TIFFError(job.path, "Wrong image parameters; can't allocate space for scanline buffer");
        return false;
    }
    const int64_t row_size = int64_t(((bits + 31) & ~uint64_t{31}) / 8);
    job.row = static_cast<uint8_t *>(_TIFFmalloc(tmsize_t(row_size)));
    if (!job.row) {
        TIFFError(job.path, "Can't allocate space for scanline buffer");
        return false;
    }
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t y = top_down ? i : rows - 1 - i;
        const int64_t offset = info.data_offset + i * row_size;
        bool failed = false;
        if (lseek(job.fd, off_t(offset), SEEK_SET) == off_t(-1)) {
            TIFFError(job.path, "scanline %lu: Seek error", static_cast<unsigned long>(y));
            failed = true;
        } else if (read_some(job.fd, job.row, size_t(row_size)) != size_t(row_size)) {
            TIFFError(job.path, "scanline %lu: Read error", static_cast<unsigned long>(y));
            failed = true;
        }
        if (failed) {
            if (top_down)
                fill_rows_white(job.bm, y, rows - y);
            else
                fill_rows_white(job.bm, 0, y + 1);
            return true;
        }
        decode_row(job.bm, job.row, width, info.bit_count, int(y), pal, masks);
    }
    return true;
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

// Run-length pictures: the compressed data is read whole, expanded into indexes, then every
// pixel is looked up in the colour table. Pixels the data never reaches keep index 0.
bool decode_rle(BmpJob &job, const BmpInfo &info, const Palette &pal) {
    const uint64_t width = uint64_t(info.width);
    const uint64_t rows = uint64_t(info.height < 0 ? -info.height : info.height);
    const bool rle8 = info.bit_count == 8;
    // No encoder needs more than a few bytes per pixel and line; reading more would only let a
    // huge file claim memory.
    const uint64_t useful = 4 * (width * rows + rows) + 16;
    int64_t available = info.file_size - info.data_offset;
    if (available <= 0) {
        TIFFError(job.path, "Can't allocate space for compressed scanline buffer");
        return false;
    }
    uint64_t packed_size = uint64_t(available) < useful ? uint64_t(available) : useful;
    if (packed_size > kMaxImageBytes ||
        !(job.packed = static_cast<uint8_t *>(_TIFFmalloc(tmsize_t(packed_size))))) {
        TIFFError(job.path, "Can't allocate space for compressed scanline buffer");
        return false;
    }
    const uint64_t pixels = width * rows; // both at most 65535: no wrap in 64 bits
    if (pixels > kMaxImageBytes ||
        !(job.indexes = static_cast<uint8_t *>(_TIFFmalloc(tmsize_t(pixels))))) {
        TIFFError(job.path, "Can't allocate space for uncompressed scanline buffer");
        return false;
    }
    std::memset(job.indexes, 0, size_t(pixels));
    size_t got = read_some_at(job.fd, info.data_offset, job.packed, size_t(packed_size));
    expand_rle(job.packed, got, rle8, job.indexes, width, rows);

    // Index lines are stored bottom-up unless the height says the file is top-down.
    for (uint64_t k = 0; k < rows; ++k) {
        const int y = int(info.height < 0 ? k : rows - 1 - k);
        const uint8_t *line = job.indexes + k * width;
        for (int x = 0; x < int(width); ++x) {
            const int v = line[x];
            set_pixel_rgb(job.bm, x, y, pal.red[v], pal.green[v], pal.blue[v]);
        }
    }
    return true;
}

} // namespace

ibitmap *read_bmp_file(const char *path) {
    BmpJob job;
    job.path = path;
    job.fd = open(path, O_RDONLY);
    if (job.fd < 0) {
        TIFFError(path, "Cannot open input file");
        return nullptr;
    }
    BmpInfo info;
    if (!read_headers(job, info)) return nullptr;

    switch (info.bit_count) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        TIFFError(path, "Cannot process BMP file with bit count %d", info.bit_count);
        return nullptr;
    }
    if (!compression_supported(job, info)) return nullptr;
    if (info.width <= 0 || info.height == 0) {
        TIFFError(path, "Wrong image parameters; can't allocate space for scanline buffer");
        return nullptr;
    }
    const int64_t rows = info.height < 0 ? -info.height : info.height;
    // 16-bit pixels are colour: they ask for 24 bits, as no buffer of 16 bits can be drawn.
    const int depth = clamp_depth(info.bit_count == 16 ? 24 : info.bit_count);
    if (!decode_size_ok("read_bmp_file", path, uint64_t(info.width), uint64_t(rows), depth) ||
        !(job.bm = new_ibitmap(int(info.width), int(rows), depth))) {
        TIFFError(path, "Can't allocate space for ibitmap");
        return nullptr;
    }

    Palette pal;
    std::memset(&pal, 0, sizeof pal);
    if (info.bit_count <= 8 && !read_colour_table(job, info, pal)) return nullptr;
    Masks masks;
    if ((info.bit_count == 16 || info.bit_count == 32) && !read_masks(job, info, masks))
        return nullptr;

    bool ok = info.compression == kCompressRle8 || info.compression == kCompressRle4
                  ? decode_rle(job, info, pal)
                  : decode_uncompressed(job, info, pal, masks);
    return ok ? job.release_bitmap() : nullptr;
}
