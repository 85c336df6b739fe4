// PNG pages through libpng, read from memory: every picture becomes an 8-bit grey buffer, or a
// 24-bit colour one (bytes blue, green, red) when the maximum depth allows colour. Palettes and
// low-bit grey are expanded, 16-bit samples stripped, alpha dropped (never composited). A library
// error ends the decoding of this picture only, through libpng's recovery points; the library's
// errors and warnings go to the diagnostic log.
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "image/decode_limits.h"
#include "image/decoders.h"
#include "image/ibitmap.h"
#include "platform/log.h"

namespace {

constexpr const char *kLoader = "read_png_file";
constexpr int kSignatureBytes = 8;

// The bytes libpng reads through read_from_memory.
struct MemoryInput {
    const uint8_t *data;
    size_t size;
    size_t at;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
    auto *in = static_cast<MemoryInput *>(png_get_io_ptr(png));
    if (length > in->size - in->at) png_error(png, "Read Error: the data ends early");
    std::memcpy(out, in->data + in->at, length);
    in->at += length;
}

[[noreturn]] void log_error(png_structp png, png_const_charp message) {
    log_printf("[read_png_file] libpng error: %s", message);
    std::longjmp(png_jmpbuf(png), 1); // as libpng's own handler ends, in every library version
}

void log_warning(png_structp, png_const_charp message) {
    log_printf("[read_png_file] libpng warning: %s", message);
}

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

DecodeResult decode_png(std::span<const uint8_t> bytes) {
    if (bytes.size() < size_t(kSignatureBytes) ||
        png_sig_cmp(const_cast<png_bytep>(bytes.data()), 0, kSignatureBytes) != 0) {
        log_printf("[read_png_file] The data is not recognized as a PNG file");
        return damaged("not a PNG file");
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, log_error, log_warning);
    if (!png) {
        log_printf("[read_png_file] png_create_read_struct failed");
        return refused("png_create_read_struct failed");
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        log_printf("[read_png_file] png_create_info_struct failed");
        return refused("png_create_info_struct failed");
    }
    MemoryInput input{bytes.data(), bytes.size(), size_t(kSignatureBytes)};

    // Header phase. Nothing changed after this point is read back after a jump except through
    // the volatile pointers below.
    ibitmap *volatile bm = nullptr;
    png_bytep *volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        log_printf("[read_png_file] Error during init_io");
        return damaged("PNG header damaged");
    }
    png_set_read_fn(png, &input, read_from_memory);
    png_set_sig_bytes(png, kSignatureBytes);
    png_read_info(png, info);
    choose_transformations(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info) * png_get_channels(png, info);
    std::string problem = decode_size_problem(kLoader, width, height, depth);
    if (problem.empty() &&
        png_get_rowbytes(png, info) > size_t(ibitmap_scanline(int(width), depth)))
        problem = "rows wider than the image buffer";
    if (!problem.empty()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return refused(problem);
    }

    // Decoding phase.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        log_printf("[read_png_file] Error during read_image");
        std::free(rows);
        recycle_ibitmap(bm);
        return damaged("PNG data damaged");
    }
    bm = new_ibitmap(int(width), int(height), depth);
    rows = static_cast<png_bytep *>(std::calloc(height ? height : 1, sizeof(png_bytep)));
    if (!bm || !rows) {
        std::string why = allocation_failure(kLoader, int(width), int(height), depth);
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        recycle_ibitmap(bm);
        return refused(why);
    }
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = bm->data + size_t(y) * bm->scanline;
    png_read_image(png, rows);
    png_read_end(png, nullptr);

    ibitmap *result = bm;
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded(result);
}
