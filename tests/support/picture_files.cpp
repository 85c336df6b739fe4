// PNG and JPEG fixture writers (see picture_files.h).
#include "tests/support/picture_files.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

#include "tests/support/test_support.h"

namespace lmqtest {

namespace {

// Opens path for binary writing after making its folders. A path without a slash, or with its only
// slash in front, has no folder to make.
FILE *create_file(const std::string &path) {
    auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) make_dirs(path.substr(0, slash));
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    return f;
}

} // namespace

void write_png(const std::string &path, const PngFixture &fx) {
    FILE *f = create_file(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where setjmp then returns non-zero. The
    // libpng calls below need no checks of their own for that reason.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("png write failed");
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(fx.width), png_uint_32(fx.height), fx.bit_depth,
                 fx.colour_type, fx.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Stops before an incomplete last entry: 7 palette bytes give 2 colours.
    for (size_t i = 0; i + 2 < fx.palette.size(); i += 3)
        palette.push_back({fx.palette[i], fx.palette[i + 1], fx.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_color_16 trans{};
    if (!fx.palette_alpha.empty())
        png_set_tRNS(png, info, fx.palette_alpha.data(), int(fx.palette_alpha.size()), nullptr);
    // Zero is a real grey level, so only negative values mean no transparent grey.
    if (fx.trns_grey >= 0) {
        trans.gray = png_uint_16(fx.trns_grey);
        png_set_tRNS(png, info, nullptr, 0, &trans);
    }
    png_write_info(png, info);
    // libpng works out the packed row size from the header set above, rounding up to whole bytes:
    // 10 pixels at 1 bit take 2 bytes, and 10 RGB pixels at 16 bits take 60.
    const size_t rowbytes = png_get_rowbytes(png, info);
    if (fx.rows.size() != rowbytes * size_t(fx.height)) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("png fixture rows have the wrong size");
    }
    std::vector<png_bytep> rows(size_t(fx.height));
    for (int y = 0; y < fx.height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(fx.rows.data() + size_t(y) * rowbytes);
    // Given the whole picture, png_write_image runs the Adam7 passes itself, so the rows are never
    // split up here.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void write_jpeg(const std::string &path, const JpegFixture &fx) {
    const size_t row_bytes = size_t(fx.width) * size_t(fx.components);
    // Checked before the file is created, so a wrong fixture leaves nothing on disk.
    if (fx.rows.size() != row_bytes * size_t(fx.height))
        throw std::runtime_error("jpeg fixture rows have the wrong size");
    FILE *f = create_file(path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler has to be in place before jpeg_create_compress, which can already report
    // errors.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(fx.width);
    cinfo.image_height = JDIMENSION(fx.height);
    cinfo.input_components = fx.components;
    cinfo.in_color_space = fx.components == 1   ? JCS_GRAYSCALE
                           : fx.components == 3 ? JCS_RGB
                                                : JCS_CMYK;
    // Picks its defaults from in_color_space, so that must be set first, and the choices below
    // must come after or they would be overwritten.
    jpeg_set_defaults(&cinfo);
    if (fx.components == 4) {
        // jpeg_set_colorspace turns the Adobe marker on for both four-component spaces, so the
        // fixture's choice is applied after it.
        jpeg_set_colorspace(&cinfo, fx.ycck ? JCS_YCCK : JCS_CMYK);
        cinfo.write_Adobe_marker = fx.adobe ? TRUE : FALSE;
    }
    jpeg_set_quality(&cinfo, fx.quality, TRUE);
    if (fx.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, which also picks the row: with 10 RGB
        // pixels a row, row 2 starts at byte 60.
        JSAMPROW row = const_cast<JSAMPROW>(&fx.rows[size_t(cinfo.next_scanline) * row_bytes]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

} // namespace lmqtest
