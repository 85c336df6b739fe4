// TIFF pages through libtiff, read from memory: the first picture of the file, at the depth its
// samples ask for within the output limits. Sample layouts whose depth the pixel accessors
// cannot write (16-bit or 12-bit grey, grey with alpha, 16-bit colour...) ask for 8 bits when
// grey and 24 when colour. The picture is read row by row straight into the page buffer, so a
// TIFF costs its page and one row: grey and palette pictures of 1 to 16 bits and 8-bit RGB in
// strips are converted here; every other kind (tiles, YCbCr, CMYK, alpha, 16-bit colour...)
// goes through libtiff's RGBA reader one band of strips or tiles at a time. Both give the
// pixels and the orientation the RGBA reader gives for the whole picture. libtiff's errors and
// warnings go to the diagnostic log.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <tiffio.h>

#include "image/decode_limits.h"
#include "image/decoders.h"
#include "image/ibitmap.h"
#include "platform/log.h"

namespace {

constexpr const char *kLoader = "read_tiff_file";
// Largest RGBA band read at once when the strips or tiles are taller: more rows than this
// are read in several bands (libtiff then decodes a tall strip again for each band).
constexpr uint64_t kMaxBandBytes = uint64_t{8} << 20;

// ---- libtiff over bytes in memory

struct MemoryFile {
    const uint8_t *data;
    uint64_t size;
    uint64_t at;
};

tmsize_t read_memory(thandle_t handle, void *out, tmsize_t n) {
    auto *f = static_cast<MemoryFile *>(handle);
    if (n <= 0 || f->at >= f->size) return 0;
    const uint64_t left = f->size - f->at;
    const uint64_t k = uint64_t(n) < left ? uint64_t(n) : left;
    std::memcpy(out, f->data + f->at, size_t(k));
    f->at += k;
    return tmsize_t(k);
}

tmsize_t write_nothing(thandle_t, void *, tmsize_t) { return 0; }

toff_t seek_memory(thandle_t handle, toff_t offset, int whence) {
    auto *f = static_cast<MemoryFile *>(handle);
    uint64_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? f->size : 0;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return toff_t(-1);
    if (offset > UINT64_MAX - base) return toff_t(-1);
    f->at = base + offset; // beyond the end is allowed; reads there give nothing
    return f->at;
}

int close_nothing(thandle_t) { return 0; }

toff_t memory_size(thandle_t handle) { return static_cast<MemoryFile *>(handle)->size; }

// The bytes are already in memory: libtiff reads them in place instead of copying.
int map_memory(thandle_t handle, void **base, toff_t *size) {
    auto *f = static_cast<MemoryFile *>(handle);
    *base = const_cast<uint8_t *>(f->data); // libtiff only reads a file opened for reading
    *size = f->size;
    return 1;
}

void unmap_nothing(thandle_t, void *, toff_t) {}

// ---- Messages

char g_last_error[200];

__attribute__((format(printf, 3, 0))) void log_message(bool error, const char *module,
                                                       const char *format, va_list args) {
    char text[sizeof g_last_error];
    std::vsnprintf(text, sizeof text, format, args);
    log_printf("[read_tiff_file] libtiff %s%s%s: %s", error ? "error" : "warning",
               module ? " in " : "", module ? module : "", text);
    if (error) std::memcpy(g_last_error, text, sizeof text); // the reason of a failed decode
}

__attribute__((format(printf, 2, 0))) void log_error(const char *module, const char *format,
                                                     va_list args) {
    log_message(true, module, format, args);
}

__attribute__((format(printf, 2, 0))) void log_warning(const char *module, const char *format,
                                                       va_list args) {
    log_message(false, module, format, args);
}

// ---- Layout

struct Layout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 1;
    uint16_t samples = 1;
    uint16_t photometric = 0;
    bool has_photometric = false;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t extra = 0;
    bool flip_rows = false;    // the picture is stored bottom row first
    bool flip_columns = false; // ... right column first
};

Layout read_layout(TIFF *tif) {
    Layout l;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    l.has_photometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric) != 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    uint16_t *kinds = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &l.extra, &kinds);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    // As libtiff's RGBA reader turns a picture to top-left: the four orientations with
    // swapped axes are read as their unswapped counterparts.
    l.flip_rows = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
                  orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
    l.flip_columns = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT ||
                     orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
    return l;
}

// The depth asked of clamp_depth: samples x bits when the accessors can write it (1, 2 and 4
// become the minimum depth anyway), else 8 for grey and 24 for colour pictures.
int requested_depth(const Layout &l) {
    uint32_t product = uint32_t(l.samples) * l.bits;
    if (product <= 4 || product == 8 || product == 24 || product == 32) return int(product);
    bool grey;
    if (l.has_photometric)
        grey = l.photometric == PHOTOMETRIC_MINISWHITE || l.photometric == PHOTOMETRIC_MINISBLACK;
    else
        grey = l.samples <= l.extra + 1;
    return grey ? 8 : 24;
}

enum class Kind { grey, palette, rgb, other };

// The kinds converted here, row by row from strips; the rest goes through the RGBA reader.
Kind kind_of(TIFF *tif, const Layout &l) {
    if (TIFFIsTiled(tif) || !l.has_photometric) return Kind::other;
    if (l.planar != PLANARCONFIG_CONTIG && l.samples != 1) return Kind::other;
    const bool low_bits = l.bits == 1 || l.bits == 2 || l.bits == 4;
    switch (l.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        // Extra samples (alpha) are ignored, as the RGBA reader does for grey.
        if ((low_bits && l.samples == 1) || l.bits == 8 || l.bits == 16) return Kind::grey;
        return Kind::other;
    case PHOTOMETRIC_PALETTE:
        return (low_bits || l.bits == 8) && l.samples == 1 ? Kind::palette : Kind::other;
    case PHOTOMETRIC_RGB:
        return l.bits == 8 && l.samples == 3 ? Kind::rgb : Kind::other;
    default:
        return Kind::other;
    }
}

// ---- Writing rows into the page

// One picture row of grey levels into page row y.
void store_grey(ibitmap *bm, int y, const uint8_t *grey, bool flip) {
    const int w = bm->width;
    unsigned char *row = bm->data + size_t(y) * bm->scanline;
    if (bm->depth == 8 && !flip) {
        std::memcpy(row, grey, size_t(w));
        return;
    }
    for (int x = 0; x < w; ++x) {
        const int v = grey[x];
        set_pixel_rgb(bm, flip ? w - 1 - x : x, y, v, v, v, true);
    }
}

// One picture row of red-green-blue triples into page row y.
void store_rgb(ibitmap *bm, int y, const uint8_t *rgb, bool flip) {
    const int w = bm->width;
    for (int x = 0; x < w; ++x, rgb += 3)
        set_pixel_rgb(bm, flip ? w - 1 - x : x, y, rgb[0], rgb[1], rgb[2], true);
}

// Sample x of a row of 1-, 2- or 4-bit samples, high bits first.
inline unsigned low_bit_sample(const uint8_t *line, uint32_t x, unsigned bits) {
    const uint32_t bit = x * bits;
    return (line[bit >> 3] >> (8 - bits - (bit & 7))) & ((1u << bits) - 1);
}

// The colour map as 8-bit levels: libtiff's convention is 16-bit entries, but maps whose
// entries all lie below 256 were written as 8-bit ones and are taken as they are.
struct Colours {
    uint8_t red[256], green[256], blue[256];
};

bool read_colours(TIFF *tif, unsigned bits, Colours &c) {
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return false;
    const unsigned n = 1u << bits;
    bool eight_bit = true;
    for (unsigned k = 0; k < n; ++k)
        if (r[k] >= 256 || g[k] >= 256 || b[k] >= 256) eight_bit = false;
    const int shift = eight_bit ? 0 : 8;
    std::memset(&c, 0, sizeof c);
    for (unsigned k = 0; k < n; ++k) {
        c.red[k] = uint8_t(r[k] >> shift);
        c.green[k] = uint8_t(g[k] >> shift);
        c.blue[k] = uint8_t(b[k] >> shift);
    }
    return true;
}

// Converts one scanline into grey levels (grey) or triples (palette, rgb) in out.
void convert_line(Kind kind, const Layout &l, const uint8_t *line, const Colours &colours,
                  uint8_t *out) {
    const uint32_t w = l.width;
    const bool white_is_zero = l.photometric == PHOTOMETRIC_MINISWHITE;
    if (kind == Kind::grey) {
        if (l.bits == 8) {
            for (uint32_t x = 0; x < w; ++x)
                out[x] = line[size_t(x) * l.samples];
        } else if (l.bits == 16) {
            for (uint32_t x = 0; x < w; ++x) {
                uint16_t v;
                std::memcpy(&v, line + 2 * size_t(x) * l.samples,
                            2); // libtiff's byte order is ours
                out[x] = uint8_t(v >> 8);
            }
        } else {
            const unsigned range = (1u << l.bits) - 1;
            for (uint32_t x = 0; x < w; ++x)
                out[x] = uint8_t(low_bit_sample(line, x, l.bits) * 255 / range);
        }
        if (white_is_zero)
            for (uint32_t x = 0; x < w; ++x)
                out[x] = uint8_t(255 - out[x]);
        return;
    }
    if (kind == Kind::palette) {
        for (uint32_t x = 0; x < w; ++x, out += 3) {
            const unsigned k = l.bits == 8 ? line[x] : low_bit_sample(line, x, l.bits);
            out[0] = colours.red[k];
            out[1] = colours.green[k];
            out[2] = colours.blue[k];
        }
        return;
    }
    std::memcpy(out, line, size_t(w) * 3); // rgb
}

// Reads the picture scanline by scanline (strips are decoded as they are reached).
DecodeResult read_by_rows(TIFF *tif, const Layout &l, Kind kind, ibitmap *bm) {
    Colours colours;
    if (kind == Kind::palette && !read_colours(tif, l.bits, colours))
        return damaged("palette picture without a colour map");
    const uint64_t line_bytes = TIFFScanlineSize64(tif);
    const uint64_t out_bytes = uint64_t(l.width) * (kind == Kind::grey ? 1 : 3);
    if (line_bytes == 0 || line_bytes > page_byte_limit()) return damaged("no valid row size");
    auto *line = static_cast<uint8_t *>(std::malloc(size_t(line_bytes)));
    auto *out = static_cast<uint8_t *>(std::malloc(size_t(out_bytes)));
    if (!line || !out) {
        std::free(line);
        std::free(out);
        return refused(allocation_failure(kLoader, int(l.width), 1, 32));
    }
    DecodeResult result;
    for (uint32_t fr = 0; fr < l.height; ++fr) {
        if (TIFFReadScanline(tif, line, fr, 0) < 0) {
            result = damaged(std::string("row data damaged: ") + g_last_error);
            break;
        }
        convert_line(kind, l, line, colours, out);
        const int y = int(l.flip_rows ? l.height - 1 - fr : fr);
        if (kind == Kind::grey)
            store_grey(bm, y, out, l.flip_columns);
        else
            store_rgb(bm, y, out, l.flip_columns);
    }
    std::free(line);
    std::free(out);
    if (result.reason.empty()) result.status = DecodeStatus::ok;
    return result;
}

// Reads the picture through the RGBA reader, a band of whole strips or tiles at a time.
DecodeResult read_by_rgba_bands(TIFF *tif, const Layout &l, ibitmap *bm) {
    char message[1024] = "";
    TIFFRGBAImage img;
    if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&img, tif, 0, message)) {
        log_printf("[read_tiff_file] %s", message);
        return damaged(message);
    }
    img.req_orientation = ORIENTATION_TOPLEFT;
    uint32_t unit = 0; // rows of one strip or one row of tiles
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
    const uint64_t row_bytes = uint64_t(l.width) * sizeof(uint32_t);
    const uint64_t most = kMaxBandBytes / row_bytes > 0 ? kMaxBandBytes / row_bytes : 1;
    uint64_t band = unit == 0 || unit > l.height ? l.height : unit;
    if (band > most) band = most;
    if (band == 0) band = 1;
    auto *raster = static_cast<uint32_t *>(std::malloc(size_t(band * row_bytes)));
    if (!raster) {
        TIFFRGBAImageEnd(&img);
        return refused(allocation_failure(kLoader, int(l.width), int(band), 32));
    }
    DecodeResult result;
    for (uint32_t r = 0; r < l.height; r += uint32_t(band)) {
        const uint32_t n = l.height - r < band ? l.height - r : uint32_t(band);
        img.row_offset = int(r);
        img.col_offset = 0;
        if (TIFFRGBAImageGet(&img, raster, l.width, n) != 1) {
            result = damaged(std::string("picture data damaged: ") + g_last_error);
            break;
        }
        // The reader turns the band itself; bands of a bottom-first picture go bottom-up.
        const uint32_t first = l.flip_rows ? l.height - r - n : r;
        for (uint32_t j = 0; j < n; ++j) {
            const uint32_t *src = raster + size_t(j) * l.width;
            const int y = int(first + j);
            for (uint32_t x = 0; x < l.width; ++x) {
                const uint32_t p = src[x]; // the alpha byte is ignored
                set_pixel_rgb(bm, int(x), y, int(p & 0xFF), int((p >> 8) & 0xFF),
                              int((p >> 16) & 0xFF), true);
            }
        }
    }
    std::free(raster);
    TIFFRGBAImageEnd(&img);
    if (result.reason.empty()) result.status = DecodeStatus::ok;
    return result;
}

} // namespace

DecodeResult decode_tiff(std::span<const uint8_t> bytes) {
    // The handlers are process-wide in libtiff; the viewer reads TIFF only here.
    TIFFSetErrorHandler(log_error);
    TIFFSetWarningHandler(log_warning);
    std::snprintf(g_last_error, sizeof g_last_error, "unknown error");
    MemoryFile file{bytes.data(), bytes.size(), 0};
    TIFF *tif = TIFFClientOpen("picture", "r", &file, read_memory, write_nothing, seek_memory,
                               close_nothing, memory_size, map_memory, unmap_nothing);
    if (!tif) return damaged(std::string("not a readable TIFF file: ") + g_last_error);
    const Layout l = read_layout(tif);
    if (l.width == 0 || l.height == 0) {
        TIFFClose(tif);
        log_printf("[read_tiff_file] the picture has no pixels");
        return damaged("the picture has no pixels");
    }
    const int depth = clamp_depth(requested_depth(l));
    if (std::string problem = decode_size_problem(kLoader, l.width, l.height, depth);
        !problem.empty()) {
        TIFFClose(tif);
        return refused(problem);
    }
    ibitmap *bm = new_ibitmap(int(l.width), int(l.height), depth);
    if (!bm) {
        std::string why = allocation_failure(kLoader, int(l.width), int(l.height), depth);
        TIFFClose(tif);
        return refused(why);
    }
    const Kind kind = kind_of(tif, l);
    DecodeResult result =
        kind == Kind::other ? read_by_rgba_bands(tif, l, bm) : read_by_rows(tif, l, kind, bm);
    TIFFClose(tif);
    if (result.status != DecodeStatus::ok) {
        recycle_ibitmap(bm);
        return result;
    }
    return decoded(bm);
}
