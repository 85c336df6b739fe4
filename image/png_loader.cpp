// PNG pages through libpng: every picture becomes an 8-bit grey buffer, or a 24-bit colour one
// (bytes blue, green, red) when the maximum depth allows colour. Palettes and low-bit grey are
// expanded, 16-bit samples stripped, alpha dropped (never composited). A library error ends
// the decoding of this picture only, through libpng's recovery points.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <png.h>

#include "platform/log.h"
#include "image/decode_limits.h"
#include "image/ibitmap.h"
#include "image/image_loader.h"
#include "image/picture_file.h"

namespace {

constexpr const char *kLoader = "read_png_file";
constexpr int kSignatureBytes = 8;

// Chooses the transformations that turn any PNG into 8-bit grey or 8-bit-per-component colour.
void choose_transformations(png_structp png, png_infop info) {
    const int colour_type = png_get_color_type(png, info);
    const int bit_depth = png_get_bit_depth(png, info);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (bit_depth < 8) {
        if (colour_type & PNG_COLOR_MASK_COLOR)
            png_set_packing(png);
        else
            png_set_expand_gray_1_2_4_to_8(png);
    }
    if (bit_depth == 16) png_set_strip_16(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        png_set_strip_alpha(png);
    }
    if (colour_type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    if (colour_type & PNG_COLOR_MASK_COLOR) {
        if (get_max_depth() < 24)
            png_set_rgb_to_gray_fixed(png, 1, -1, -1);
        else
            png_set_bgr(png); // the buffer's colour order: blue first
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

} // namespace

ibitmap *read_png_file(const char *path) {
    PictureReadBuffer read_buffer; // outlives fp: every return closes fp first
    FILE *fp = open_picture_file(path, read_buffer);
    if (!fp) {
        log_printf("[read_png_file] File %s could not be opened for reading", path);
        return nullptr;
    }
    png_byte header[kSignatureBytes];
    if (std::fread(header, 1, kSignatureBytes, fp) != kSignatureBytes ||
        png_sig_cmp(header, 0, kSignatureBytes) != 0) {
        log_printf("[read_png_file] File %s is not recognized as a PNG file", path);
        std::fclose(fp);
        return nullptr;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        log_printf("[read_png_file] png_create_read_struct failed");
        std::fclose(fp);
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        log_printf("[read_png_file] png_create_info_struct failed");
        std::fclose(fp);
        return nullptr;
    }

    // Header phase. Nothing changed after this point is read back after a jump except through
    // the volatile pointers below.
    ibitmap *volatile bm = nullptr;
    png_bytep *volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        log_printf("[read_png_file] Error during init_io");
        std::fclose(fp);
        return nullptr;
    }
    png_init_io(png, fp);
    png_set_sig_bytes(png, kSignatureBytes);
    png_read_info(png, info);
    choose_transformations(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info) * png_get_channels(png, info);
    if (!decode_size_ok(kLoader, path, width, height, depth) ||
        png_get_rowbytes(png, info) > size_t(ibitmap_scanline(int(width), depth))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(fp);
        return nullptr;
    }

    // Decoding phase.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        log_printf("[read_png_file] Error during read_image");
        std::free(rows);
        std::free(bm);
        std::fclose(fp);
        return nullptr;
    }
    bm = new_ibitmap(int(width), int(height), depth);
    rows = static_cast<png_bytep *>(std::calloc(height ? height : 1, sizeof(png_bytep)));
    if (!bm || !rows) {
        log_allocation_failure(kLoader, path, int(width), int(height), depth);
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        std::free(bm);
        std::fclose(fp);
        return nullptr;
    }
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = bm->data + size_t(y) * bm->scanline;
    png_read_image(png, rows);
    png_read_end(png, nullptr);

    ibitmap *result = bm;
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(fp);
    return result;
}
