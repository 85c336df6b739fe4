// Writers of the picture fixtures the image tests decode (see image_fixtures.h).
#include "image_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <tiffio.h>

#include "image/ibitmap.h"
#include "platform/log.h"
#include "tests/support/test_support.h"

namespace imgtest {

// Builds the picture files the image tests decode and reads the results back. The writers turn a
// description into a TIFF or a one-colour JPEG; decode_file loads a file and passes its bytes to a
// decoder, and pixels_of lists the pixels of a bitmap. The log helpers share one folder name, so
// capture_log has to run before the code whose messages log_text should return.
void write_tiff(const std::string &path, const TiffFixture &fx) {
    TIFF *tif = TIFFOpen(path.c_str(), "w");
    if (!tif) throw std::runtime_error("cannot write " + path);
    // TIFFSetField is variadic, so nothing converts its arguments: the casts give each value the
    // type libtiff reads for that tag.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(fx.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(fx.height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(fx.samples));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(fx.bits));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(fx.photometric));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION,
                 uint16_t(fx.deflate ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(fx.orientation));
    if (fx.tile > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(fx.tile));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(fx.tile));
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                     uint32_t(fx.rows_per_strip > 0 ? fx.rows_per_strip : fx.height));
    }
    if (fx.extra_samples > 0) {
        // libtiff checks this count against the samples per pixel set above; RGBA, for example, is
        // samples = 4 with extra_samples = 1.
        std::vector<uint16_t> kinds(size_t(fx.extra_samples), EXTRASAMPLE_UNASSALPHA);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(fx.extra_samples), kinds.data());
    }
    if (!fx.colormap.empty()) {
        // All reds come first, then all greens, then all blues: 768 entries at 8 bits give n =
        // 256, so green starts at 256 and blue at 512. libtiff takes 2^bits entries from each
        // pointer, so the bit depth must already be set.
        size_t n = fx.colormap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, fx.colormap.data(), fx.colormap.data() + n,
                     fx.colormap.data() + 2 * n);
    }
    // Worked out from the tags set so far and rounded up to whole bytes: 5 samples of 4 bits take
    // 3 bytes.
    const tmsize_t line = TIFFScanlineSize(tif);
    if (fx.rows.size() != size_t(line) * size_t(fx.height)) {
        TIFFClose(tif);
        throw std::runtime_error("tiff fixture rows have the wrong size");
    }
    if (fx.tile > 0) {
        // Whole bytes per pixel only: each tile row is a slice of a picture row.
        const size_t pixel = size_t(fx.samples) * size_t(fx.bits) / 8;
        Bytes tile(size_t(TIFFTileSize(tif)), 0);
        for (int ty = 0; ty < fx.height; ty += fx.tile)
            for (int tx = 0; tx < fx.width; tx += fx.tile) {
                // Tiles at the right and bottom edges may be only partly covered; clearing keeps
                // the previous tile's pixels out of their padding.
                std::fill(tile.begin(), tile.end(), 0);
                for (int y = ty; y < ty + fx.tile && y < fx.height; ++y) {
                    // With width 20 and tile 16, the second tile column starts at tx = 16 and
                    // copies 4 pixels per row.
                    const int n = std::min(fx.tile, fx.width - tx);
                    std::memcpy(tile.data() + size_t(y - ty) * size_t(fx.tile) * pixel,
                                fx.rows.data() + size_t(y) * size_t(line) + size_t(tx) * pixel,
                                size_t(n) * pixel);
                }
                TIFFWriteTile(tif, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0);
            }
    } else {
        // Rows go in ascending order because a compressed strip cannot be written at random.
        for (int y = 0; y < fx.height; ++y)
            TIFFWriteScanline(tif, const_cast<unsigned char *>(fx.rows.data() + size_t(y) * line),
                              uint32_t(y), 0);
    }
    TIFFClose(tif);
}

void write_jpeg_cmyk(const std::string &path, int w, int h, const unsigned char cmyk[4], bool adobe,
                     bool ycck) {
    lmqtest::JpegFixture jpeg;
    jpeg.width = w;
    jpeg.height = h;
    jpeg.components = 4;
    jpeg.ycck = ycck;
    jpeg.adobe = adobe;
    jpeg.quality = 100;
    // One four-byte copy per pixel, so a 2 x 1 picture gets 8 bytes of rows.
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
        jpeg.rows.insert(jpeg.rows.end(), cmyk, cmyk + 4);
    lmqtest::write_jpeg(path, jpeg);
}

namespace {
std::string g_log_dir;
}

void capture_log() {
    g_log_dir = lmqtest::make_temp_dir("imglog");
    set_log_dir(g_log_dir);
}

std::string log_text() {
    std::string path = g_log_dir + "/lmq.log";
    // No file yet reads as empty text, so a test can also check that a message is absent.
    return lmqtest::file_exists(path) ? lmqtest::read_file(path) : std::string();
}

MaxDepth::MaxDepth(int depth) { set_max_depth(depth); }
// The value is a fixed 8, not the one found on entry, so holders do not nest: after an inner one
// ends, the outer one's depth is gone.
MaxDepth::~MaxDepth() { set_max_depth(8); }

std::vector<Rgb> pixels_of(const ibitmap *bm) {
    std::vector<Rgb> out;
    for (int y = 0; y < bm->height; ++y)
        for (int x = 0; x < bm->width; ++x) {
            // Starts at zero, and the accessor's return code is not looked at: a depth it does not
            // handle shows up as black pixels.
            Rgb c{};
            get_pixel_rgb(bm, x, y, &c.r, &c.g, &c.b);
            out.push_back(c);
        }
    return out;
}

Bytes file_bytes(const std::string &path) {
    const std::string s = lmqtest::read_file(path);
    return Bytes(s.begin(), s.end());
}

DecodeResult decode_file(Decoder decoder, const std::string &path) {
    // The span only borrows these bytes, which are freed on return, so a result must not point
    // into them.
    const Bytes bytes = file_bytes(path);
    return decoder({bytes.data(), bytes.size()});
}

std::string temp_path(const std::string &name) {
    // Made on the first call and kept for the process, so the same name gives the same path each
    // time.
    static const std::string dir = lmqtest::make_temp_dir("imgfx");
    return dir + "/" + name;
}

} // namespace imgtest
