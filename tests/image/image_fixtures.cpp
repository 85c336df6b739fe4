// Writers of the picture fixtures the image tests decode (see image_fixtures.h).
#include "image_fixtures.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "app/log.h"
#include "image/ibitmap.h"
#include "tests/support/test_support.h"

namespace imgtest {

void write_png(const std::string &path, const PngFixture &fx) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("png write failed");
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, fx.width, fx.height, fx.bit_depth, fx.colour_type,
                 fx.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < fx.palette.size(); i += 3)
        palette.push_back({fx.palette[i], fx.palette[i + 1], fx.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_color_16 trans{};
    if (!fx.palette_alpha.empty())
        png_set_tRNS(png, info, fx.palette_alpha.data(), int(fx.palette_alpha.size()), nullptr);
    if (fx.trns_grey >= 0) {
        trans.gray = png_uint_16(fx.trns_grey);
        png_set_tRNS(png, info, nullptr, 0, &trans);
    }
    png_write_info(png, info);
    const size_t rowbytes = png_get_rowbytes(png, info);
    if (fx.rows.size() != rowbytes * size_t(fx.height))
        throw std::runtime_error("png fixture rows have the wrong size");
    std::vector<png_bytep> rows(size_t(fx.height));
    for (int y = 0; y < fx.height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(fx.rows.data() + size_t(y) * rowbytes);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void write_tiff(const std::string &path, const TiffFixture &fx) {
    TIFF *tif = TIFFOpen(path.c_str(), "w");
    if (!tif) throw std::runtime_error("cannot write " + path);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(fx.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(fx.height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(fx.samples));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(fx.bits));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(fx.photometric));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION,
                 uint16_t(fx.deflate ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(fx.height));
    if (fx.extra_samples > 0) {
        std::vector<uint16_t> kinds(size_t(fx.extra_samples), EXTRASAMPLE_UNASSALPHA);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(fx.extra_samples), kinds.data());
    }
    if (!fx.colormap.empty()) {
        size_t n = fx.colormap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, fx.colormap.data(), fx.colormap.data() + n,
                     fx.colormap.data() + 2 * n);
    }
    const tmsize_t line = TIFFScanlineSize(tif);
    if (fx.rows.size() != size_t(line) * size_t(fx.height)) {
        TIFFClose(tif);
        throw std::runtime_error("tiff fixture rows have the wrong size");
    }
    for (int y = 0; y < fx.height; ++y)
        TIFFWriteScanline(tif, const_cast<unsigned char *>(fx.rows.data() + size_t(y) * line),
                          uint32_t(y), 0);
    TIFFClose(tif);
}

void write_jpeg_cmyk(const std::string &path, int w, int h, const unsigned char cmyk[4], bool adobe,
                     bool ycck) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK);
    cinfo.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(size_t(w) * 4);
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c)
            row[size_t(x) * 4 + size_t(c)] = cmyk[c];
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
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
    return lmqtest::file_exists(path) ? lmqtest::read_file(path) : std::string();
}

MaxDepth::MaxDepth(int depth) { set_max_depth(depth); }
MaxDepth::~MaxDepth() { set_max_depth(8); }

std::string temp_path(const std::string &name) {
    static const std::string dir = lmqtest::make_temp_dir("imgfx");
    return dir + "/" + name;
}

} // namespace imgtest
