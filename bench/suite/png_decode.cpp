// The decode-alone reference for PNG pages: each file named on the command line is decoded
// with libpng into one buffer, with the transformations the viewer's loader chooses for an
// 8-bit screen (palette and low-bit expansion, 16-bit stripping, alpha dropped, colour to
// grey), and the pixels are thrown away.
//
//   png_decode FILE...     exit status 1 when a file could not be decoded
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

namespace {

bool decode(const char *path) {
    std::vector<unsigned char> pixels; // a fresh buffer per page, as the viewer has
    FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(f);
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    const int type = png_get_color_type(png, info), bits = png_get_bit_depth(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (bits < 8) {
        if (type & PNG_COLOR_MASK_COLOR)
            png_set_packing(png);
        else
            png_set_expand_gray_1_2_4_to_8(png);
    }
    if (bits == 16) png_set_strip_16(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        png_set_strip_alpha(png);
    }
    if (type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    if (type & PNG_COLOR_MASK_COLOR) png_set_rgb_to_gray_fixed(png, 1, -1, -1);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const size_t stride = png_get_rowbytes(png, info);
    pixels.resize(stride * h);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + stride * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return w > 0;
}

} // namespace

int main(int argc, char **argv) {
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        if (!decode(argv[i])) {
            std::fprintf(stderr, "png_decode: cannot decode %s\n", argv[i]);
            status = 1;
        }
    }
    return status;
}
