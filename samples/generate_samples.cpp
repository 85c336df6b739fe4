// Draws the sample library: short comic-like books of panels with white gutters, shapes and
// lettering, landscape pages, pages with wide white margins, a colour book and a small series
// of archives. The same drawing makes the large pages of the benchmarks.
//
//   generate_samples LIBRARY_FOLDER
//   generate_samples --pages FOLDER COUNT WIDTH HEIGHT FORMAT [--detailed]
//       (FORMAT jpg, png, webp, avif or mixed; --detailed adds grain and fine hatching)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <avif/avif.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>
#include <zip.h>

namespace {

// A pixel buffer, row after row with no padding, all white at first. The writers hand its rows
// straight to the picture libraries, so channels must be 1 (grey) or 3 (red, green, blue).
struct Canvas {
    int w, h, channels;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_, int channels_)
        : w(w_), h(h_), channels(channels_),
          px(static_cast<size_t>(w_) * static_cast<size_t>(h_) * channels_, 255) {}
    // Pixels outside the canvas are dropped, so shapes may hang over an edge. Exactly channels
    // bytes are copied: a grey canvas takes only the first byte of a three-byte colour.
    void put(int x, int y, const uint8_t *c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        std::memcpy(&px[(static_cast<size_t>(y) * w + x) * channels], c, channels);
    }
};

struct Colour {
    uint8_t v[3];
};

Colour grey(uint8_t g) { return {{g, g, g}}; }

// A small deterministic generator, so that every build draws the same library.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 1) {}
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so the low 8 are thrown
        // away, leaving 24 bits.
        return state >> 8;
    }
    // lo when the range is empty (tiny panels give hi below lo).
    int range(int lo, int hi) {
        if (hi < lo) return lo;
        // Both ends are included: range(2, 4) takes next() % 3, giving 2, 3 or 4. The span is
        // computed unsigned, where a wide range cannot overflow as it would in int.
        return lo + static_cast<int>(next() % (static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u));
    }
};

// x1 and y1 are exclusive. The bounds are clipped before the loops, so off-canvas parts cost no
// time, and reversed bounds draw nothing.
void fill_rect(Canvas &c, int x0, int y0, int x1, int y1, Colour col) {
    for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(c.w, x1); ++x) c.put(x, y, col.v);
}

void frame_rect(Canvas &c, int x0, int y0, int x1, int y1, int t, Colour col) {
    fill_rect(c, x0, y0, x1, y0 + t, col);
    fill_rect(c, x0, y1 - t, x1, y1, col);
    fill_rect(c, x0, y0, x0 + t, y1, col);
    fill_rect(c, x1 - t, y0, x1, y1, col);
}

// Tests each pixel in units of the radii, so both must be above zero. A ring keeps a band t wide:
// with rx 20 and t 2, the pixel 19 to the side of the centre lies outside the inner ellipse of
// radius 18 and is drawn, the one 17 away is skipped.
void disc(Canvas &c, int cx, int cy, int rx, int ry, Colour col, bool ring = false, int t = 0) {
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            double dx = double(x - cx) / rx, dy = double(y - cy) / ry, d = dx * dx + dy * dy;
            if (d > 1.0) continue;
            if (ring) {
                double ix = double(x - cx) / std::max(1, rx - t), iy = double(y - cy) / std::max(1, ry - t);
                if (ix * ix + iy * iy < 1.0) continue;
            }
            c.put(x, y, col.v);
        }
}

// Stamps overlapping squares along the longer axis, so steep lines have no gaps. The side is 2 *
// (t / 2) + 1: t = 1 gives 1 pixel, t = 2 and t = 3 both give 3.
void thick_line(Canvas &c, int x0, int y0, int x1, int y1, int t, Colour col) {
    int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        int x = x0 + (steps ? (x1 - x0) * i / steps : 0);
        int y = y0 + (steps ? (y1 - y0) * i / steps : 0);
        fill_rect(c, x - t / 2, y - t / 2, x + t / 2 + 1, y + t / 2 + 1, col);
    }
}

// Lettering: words drawn as rows of small dark blocks inside a speech balloon.
void balloon(Canvas &c, Random &r, int cx, int cy, int rx, int ry, int scale) {
    disc(c, cx, cy, rx, ry, grey(255));
    disc(c, cx, cy, rx, ry, grey(0), true, std::max(2, scale / 2));
    thick_line(c, cx - rx / 3, cy + ry - 2, cx - rx / 2, cy + ry + ry / 2, std::max(2, scale / 2),
               grey(0));
    // The height is cut in five but holds three rows, clear of the narrow ends: for ry = 50, lh is
    // 20 and the rows begin 24 above, 4 above and 16 below the centre.
    int rows = 3, lh = ry * 2 / (rows + 2);
    for (int row = 0; row < rows; ++row) {
        int y = cy - ry + lh * (row + 1) + lh / 3;
        // Half the ellipse's width at this row, cut to 7/10 to keep the text off the outline. With
        // rx = 100, ry = 50 and y 24 above the centre, the root is 0.877, giving 87, then 60.
        int half = static_cast<int>(rx * std::sqrt(std::max(0.0, 1.0 - std::pow(double(y - cy) / ry, 2)))) * 7 / 10;
        int x = cx - half;
        while (x < cx + half - scale * 2) {
            // x grows by at least 4 * scale each time, so the loop ends; the last word is cut at
            // the right limit.
            int word = r.range(2, 6) * scale;
            fill_rect(c, x, y, std::min(x + word, cx + half), y + std::max(2, lh / 2), grey(30));
            x += word + scale * 2;
        }
    }
}

// Paints one panel back to front. The random choices come from the page's r, so adding or moving a
// call changes what is drawn after it. Colour takes more numbers than grey, so one seed gives the
// two different layouts.
void draw_scene(Canvas &c, Random &r, int x0, int y0, int x1, int y1, bool colour) {
    int w = x1 - x0, h = y1 - y0, scale = std::max(2, std::min(w, h) / 60);
    // Ground, sky shading and a few shapes.
    Colour sky = colour ? Colour{{uint8_t(r.range(120, 200)), uint8_t(r.range(170, 230)), 255}} : grey(uint8_t(r.range(200, 235)));
    fill_rect(c, x0, y0, x1, y1, sky);
    Colour ground = colour ? Colour{{uint8_t(r.range(60, 120)), uint8_t(r.range(120, 170)), 60}} : grey(uint8_t(r.range(90, 150)));
    fill_rect(c, x0, y0 + h * 2 / 3, x1, y1, ground);
    for (int i = 0; i < 4; ++i) {
        int cx = x0 + r.range(w / 8, w * 7 / 8), cy = y0 + r.range(h / 3, h * 4 / 5);
        int rad = r.range(std::max(3, w / 14), std::max(4, w / 6));
        Colour fig = colour ? Colour{{uint8_t(r.range(0, 255)), uint8_t(r.range(0, 120)), uint8_t(r.range(0, 255))}}
                            : grey(uint8_t(r.range(10, 90)));
        if (i % 2) disc(c, cx, cy, rad, rad * 5 / 4, fig);
        else fill_rect(c, cx - rad, cy - rad / 2, cx + rad, cy + rad, fig);
    }
    for (int i = 0; i < 6; ++i) // hatching
        thick_line(c, x0 + r.range(0, w), y0 + h * 2 / 3, x0 + r.range(0, w), y1 - 1, std::max(1, scale / 3), grey(20));
    balloon(c, r, x0 + w / 3 + r.range(0, w / 3), y0 + h / 5, std::max(8, w / 4), std::max(6, h / 8), scale);
    // The frame comes last so that this panel's figures and hatching do not break its line.
    frame_rect(c, x0, y0, x1, y1, std::max(2, scale), grey(0));
}

// A page of panels: rows of one to three panels separated by white gutters that reach the edges.
Canvas comic_page(int w, int h, uint32_t seed, bool colour, int margin) {
    Canvas c(w, h, colour ? 3 : 1);
    Random r(seed);
    // Small pages get thinner gutters and fewer panels, down to none on a page too small for one.
    int gutter = std::min(std::max(8, w / 40), std::max(1, std::min(w, h) / 8));
    int rows = r.range(2, 3);
    int top = margin, bottom = h - margin, left = margin, right = w - margin;
    while (rows > 0 && (bottom - top - gutter * (rows + 1)) / rows < 1) --rows;
    // n rows need n + 1 gutters: a height of 1800 with gutter 30 and 3 rows leaves 1680, or 560 a
    // row. rows may have dropped to 0 above, hence the test before dividing.
    int row_h = rows > 0 ? (bottom - top - gutter * (rows + 1)) / rows : 0;
    for (int row = 0; row < rows; ++row) {
        int y0 = top + gutter + row * (row_h + gutter);
        int cols = r.range(1, 3);
        while (cols > 0 && (right - left - gutter * (cols + 1)) / cols < 1) --cols;
        if (cols == 0) break;
        int col_w = (right - left - gutter * (cols + 1)) / cols;
        for (int col = 0; col < cols; ++col) {
            int x0 = left + gutter + col * (col_w + gutter);
            draw_scene(c, r, x0, y0, x0 + col_w, y0 + row_h, colour);
        }
    }
    // A page number: small enough that it is never a panel.
    fill_rect(c, w / 2 - w / 80, h - gutter * 3 / 4, w / 2 + w / 80, h - gutter / 4, grey(0));
    return c;
}

// Makes each folder of the path in turn: a/b tries a, then a/b. The mkdir results are ignored
// because a folder may exist already; the stat at the end decides.
bool make_dirs(const std::string &path) {
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// libjpeg's standard error handler ends the program on a fatal error, so false is returned only
// when the file cannot be opened or closed.
bool write_jpeg(const Canvas &c, const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = c.w;
    cinfo.image_height = c.h;
    cinfo.input_components = c.channels;
    cinfo.in_color_space = c.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the colour space set above and would overwrite a quality set earlier,
    // so this call stands between the two.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 88, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&c.px[static_cast<size_t>(cinfo.next_scanline) * c.w * c.channels]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

bool write_png(const Canvas &c, const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no handlers given, libpng reports an error in the calls below by jumping back to this
    // point, so the cleanup and the false result are here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, c.w, c.h, 8, c.channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < c.h; ++y)
        png_write_row(png, const_cast<png_bytep>(&c.px[static_cast<size_t>(y) * c.w * c.channels]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool write_bytes(const std::string &path, const uint8_t *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // The close comes first in the expression so that the file is closed even after a short write.
    // It can fail itself, when the last buffered bytes do not fit on the disk.
    return std::fclose(f) == 0 && ok;
}

// The canvas as 8-bit red, green, blue rows (grey canvases repeated into the three).
std::vector<uint8_t> rgb_rows(const Canvas &c) {
    if (c.channels == 3) return c.px;
    std::vector<uint8_t> rgb(c.px.size() * 3);
    for (size_t i = 0; i < c.px.size(); ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = c.px[i];
    return rgb;
}

bool write_webp(const Canvas &c, const std::string &path) {
    const std::vector<uint8_t> rgb = rgb_rows(c);
    uint8_t *out = nullptr;
    // The encoder allocates out and returns 0 on failure, for instance when a side is over WebP's
    // limit of 16383 pixels.
    const size_t size = WebPEncodeRGB(rgb.data(), c.w, c.h, c.w * 3, 85.0f, &out);
    const bool ok = size > 0 && write_bytes(path, out, size);
    WebPFree(out);
    return ok;
}

bool write_avif(const Canvas &c, const std::string &path) {
    avifImage *image = avifImageCreate(uint32_t(c.w), uint32_t(c.h), 8,
                                       c.channels == 1 ? AVIF_PIXEL_FORMAT_YUV400
                                                       : AVIF_PIXEL_FORMAT_YUV420);
    std::vector<uint8_t> rgb = rgb_rows(c);
    avifRGBImage pixels;
    // This fills in the size and the other fields from image, so it must come before the changes
    // below. pixels only borrows rgb's memory, which has to live until the conversion is done.
    avifRGBImageSetDefaults(&pixels, image);
    pixels.format = AVIF_RGB_FORMAT_RGB;
    pixels.depth = 8;
    pixels.pixels = rgb.data();
    pixels.rowBytes = uint32_t(c.w) * 3;
    avifEncoder *encoder = avifEncoderCreate();
    avifRWData output = AVIF_DATA_EMPTY;
    bool ok = encoder && avifImageRGBToYUV(image, &pixels) == AVIF_RESULT_OK;
    if (ok) {
        encoder->speed = AVIF_SPEED_FASTEST;
        encoder->minQuantizer = 10;
        encoder->maxQuantizer = 30;
        ok = avifEncoderWrite(encoder, image, &output) == AVIF_RESULT_OK &&
             write_bytes(path, output.data, output.size);
    }
    avifRWDataFree(&output);
    if (encoder) avifEncoderDestroy(encoder);
    avifImageDestroy(image);
    return ok;
}

bool has_ending(const std::string &path, const char *ending) {
    const size_t n = std::strlen(ending);
    return path.size() > n && path.compare(path.size() - n, n, ending) == 0;
}

bool write_page(const Canvas &c, const std::string &path) {
    bool ok;
    if (has_ending(path, ".png")) ok = write_png(c, path);
    else if (has_ending(path, ".webp")) ok = write_webp(c, path);
    else if (has_ending(path, ".avif")) ok = write_avif(c, path);
    else ok = write_jpeg(c, path);
    if (!ok) {
        std::fprintf(stderr, "generate_samples: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Zero padding keeps name order equal to page order: page02 sorts before page10.
std::string page_name(int n, const char *ext) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "page%02d.%s", n, ext);
    return buf;
}

// A CBZ of the pages in folder, stored uncompressed or deflated.
bool write_cbz(const std::string &path, const std::vector<std::string> &files,
               const std::vector<std::string> &names, bool deflate) {
    int err = 0;
    zip_t *z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (size_t i = 0; i < files.size(); ++i) {
        // Length -1 means up to the end of the file. Nothing is packed yet: libzip reads the
        // sources in zip_close, so the page files have to stay until this function returns.
        zip_source_t *src = zip_source_file(z, files[i].c_str(), 0, -1);
        zip_int64_t idx = src ? zip_file_add(z, names[i].c_str(), src, ZIP_FL_OVERWRITE) : -1;
        // The archive owns the source once the add succeeds; only after a failed one must it be
        // freed here.
        if (idx < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    return zip_close(z) == 0;
}

int generate_library(const std::string &root) {
    struct Book {
        const char *folder;
        int pages, w, h;
        bool colour;
        int margin;
        const char *ext;
    };
    const Book books[] = {
        {"Gutter Tales", 6, 1200, 1800, false, 0, "jpg"},
        {"Wide Margins", 4, 1200, 1700, false, 180, "png"},
        {"Landscape Strips", 3, 1800, 1100, false, 0, "jpg"},
        {"Colour Shorts", 4, 1200, 1800, true, 0, "jpg"},
    };
    // One seed counter runs through all the books, so changing a page count redraws every later
    // book.
    uint32_t seed = 1;
    for (const Book &b : books) {
        std::string dir = root + "/" + b.folder;
        if (!make_dirs(dir)) return 1;
        for (int p = 1; p <= b.pages; ++p)
            if (!write_page(comic_page(b.w, b.h, seed++, b.colour, b.margin), dir + "/" + page_name(p, b.ext)))
                return 1;
    }
    // Books of the newer picture formats, packed as their makers pack them.
    struct PackedBook {
        const char *path;
        const char *ext;
        int pages, w, h;
        bool colour;
    };
    const PackedBook packed[] = {
        {"Modern Formats/WebP Pages.cbz", "webp", 3, 1000, 1500, false},
        {"Modern Formats/AVIF Pages.cbz", "avif", 3, 800, 1200, true},
    };
    for (const PackedBook &b : packed) {
        const std::string cbz = root + "/" + b.path;
        const std::string dir = cbz.substr(0, cbz.rfind('/'));
        const std::string tmpdir = dir + "/.pages";
        if (!make_dirs(tmpdir)) return 1;
        std::vector<std::string> files, names;
        for (int p = 1; p <= b.pages; ++p) {
            names.push_back(page_name(p, b.ext));
            files.push_back(tmpdir + "/" + names.back());
            if (!write_page(comic_page(b.w, b.h, seed++, b.colour, 0), files.back())) return 1;
        }
        // Stored, not deflated: WebP and AVIF data is already compressed.
        const bool ok = write_cbz(cbz, files, names, false);
        // The pages can go only now that the archive is closed, and rmdir needs an empty folder.
        // The next book in this folder uses the same .pages.
        for (auto &f : files) std::remove(f.c_str());
        rmdir(tmpdir.c_str());
        if (!ok) {
            std::fprintf(stderr, "generate_samples: cannot write %s\n", cbz.c_str());
            return 1;
        }
    }
    // A series of archives, for reading volume after volume.
    std::string series = root + "/Series";
    if (!make_dirs(series)) return 1;
    for (int vol = 1; vol <= 3; ++vol) {
        std::string tmpdir = series + "/.vol" + std::to_string(vol);
        make_dirs(tmpdir);
        std::vector<std::string> files, names;
        for (int p = 1; p <= 4; ++p) {
            std::string name = page_name(p, "jpg");
            files.push_back(tmpdir + "/" + name);
            names.push_back(name);
            if (!write_page(comic_page(900, 1350, seed++, false, 0), files.back())) return 1;
        }
        std::string cbz = series + "/Volume " + std::to_string(vol) + ".cbz";
        bool ok = write_cbz(cbz, files, names, true);
        for (auto &f : files) std::remove(f.c_str());
        rmdir(tmpdir.c_str());
        if (!ok) {
            std::fprintf(stderr, "generate_samples: cannot write %s\n", cbz.c_str());
            return 1;
        }
    }
    return 0;
}

// What a scanned or finely drawn page adds to the flat drawing: 1-pixel hatching over part of
// every page and grain on every pixel. Such pages cost a decoder several times what the flat
// ones do (a 2000 x 3000 JPEG page is about 1 MB), as real comic pages do.
void add_fine_detail(Canvas &c, uint32_t seed) {
    // The XOR gives the detail a sequence other than the one that drew the page from the same
    // seed.
    Random r(seed ^ 0x5eedu);
    for (int n = 0; n < 6; ++n) {
        int x0 = r.range(0, c.w - 1), y0 = r.range(0, c.h - 1);
        int x1 = std::min(c.w, x0 + r.range(c.w / 8, c.w / 3));
        int y1 = std::min(c.h, y0 + r.range(c.h / 10, c.h / 4));
        // Two crossing sets of diagonals follow, one repeating every step pixels and one every
        // step + 1; adding c.h keeps the second remainder from going negative.
        int step = r.range(2, 4);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((x + y) % step == 0 || (x - y + c.h) % (step + 1) == 0) {
                    uint8_t *px = &c.px[(static_cast<size_t>(y) * c.w + x) * c.channels];
                    for (int k = 0; k < c.channels; ++k) px[k] = uint8_t(px[k] / 3);
                }
    }
    for (uint8_t &v : c.px) {
        // Converted to int before subtracting, or 0 - 2 would wrap. The grain is -2 to 2 for each
        // byte, so the channels of a colour pixel shift separately.
        int grain = int(r.next() % 5u) - 2;
        // Without the clamp, white plus 2 would wrap to 1 and leave black specks.
        v = uint8_t(std::clamp(int(v) + grain, 0, 255));
    }
}

// Pages up to this many pixels a side; the canvas size stays far from overflowing.
constexpr int kMaxPageSide = 30000;

int generate_pages(const std::string &dir, int count, int w, int h, const std::string &format,
                   bool detailed) {
    // atoi gives 0 for text that is no number, so this also catches such arguments. At the limit a
    // grey page takes 900,000,000 bytes.
    if (count <= 0 || w <= 0 || h <= 0 || w > kMaxPageSide || h > kMaxPageSide) {
        std::fprintf(stderr, "generate_samples: COUNT must be positive and WIDTH and HEIGHT "
                             "between 1 and %d\n", kMaxPageSide);
        return 2;
    }
    if (!make_dirs(dir)) {
        std::fprintf(stderr, "generate_samples: cannot make %s\n", dir.c_str());
        return 2;
    }
    for (int p = 1; p <= count; ++p) {
        // With mixed, odd pages are jpg and even ones png; an unknown format falls through to jpg.
        const char *ext = format == "png"     ? "png"
                          : format == "webp"  ? "webp"
                          : format == "avif"  ? "avif"
                          : format == "mixed" ? (p % 2 ? "jpg" : "png")
                                              : "jpg";
        char name[64];
        std::snprintf(name, sizeof name, "page%03d.%s", p, ext);
        // Tied to the page number alone: page 3 gets 1003 whatever the count or format, so runs in
        // different formats draw from the same seeds.
        const uint32_t seed = 1000u + static_cast<uint32_t>(p);
        Canvas page = comic_page(w, h, seed, false, 0);
        if (detailed) add_fine_detail(page, seed);
        if (!write_page(page, dir + "/" + name)) return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2) return generate_library(argv[1]);
    // The 7 counts the program name, --pages and five values; an eighth argument is accepted only
    // if it is --detailed, and other combinations end in the usage text.
    const bool detailed = argc == 8 && std::strcmp(argv[7], "--detailed") == 0;
    if ((argc == 7 || detailed) && std::strcmp(argv[1], "--pages") == 0)
        return generate_pages(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), argv[6],
                              detailed);
    std::fprintf(stderr, "usage: generate_samples LIBRARY_FOLDER\n"
                         "       generate_samples --pages FOLDER COUNT WIDTH HEIGHT jpg|png|webp|avif|mixed [--detailed]\n");
    return 2;
}
