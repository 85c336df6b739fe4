// The decode-alone reference for PNG pages: each file named on the command line is decoded
// with libpng into one buffer, with the transformations the viewer's loader chooses for an
// 8-bit screen (palette and low-bit expansion, 16-bit stripping, alpha dropped, colour to
// grey), and the pixels are thrown away. It does the work the loader must do and no more: a
// fresh buffer per page as the viewer allocates one, left uninitialised as the viewer leaves
// it (the decode writes every byte), and the file read through a 64 KB stdio buffer.
//
//   png_decode FILE...     exit status 1 when a file could not be decoded
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <png.h>

namespace {

constexpr size_t kReadBufferBytes = 64 * 1024;

bool decode(const char *path) {
    FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    // A buffer of our own: with a null one the C library ignores the size.
    static char buffer[kReadBufferBytes];
    std::setvbuf(f, buffer, _IOFBF, kReadBufferBytes);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(f);
        return false;
    }
    // Written after the jump point and read after a jump: volatile.
    unsigned char *volatile pixels = nullptr;
    png_bytep *volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        std::free(pixels);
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
    // The viewer refuses pictures beyond its memory limit long before this could overflow;
    // here a size that does not fit is simply not decoded.
    if (h == 0 || stride > static_cast<size_t>(-1) / h) png_error(png, "too large");
    pixels = static_cast<unsigned char *>(std::malloc(stride * h));
    rows = static_cast<png_bytep *>(std::malloc(sizeof(png_bytep) * h));
    if (!pixels || !rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels + stride * y;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    std::free(pixels);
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
