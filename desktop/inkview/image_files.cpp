// BMP, PNG and netpbm writers.
#include "desktop/inkview/image_files.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

#include "desktop/common/host_files.h"
#include "desktop/inkview/draw.h"

namespace lmqdesk {

namespace {

// Low byte first, the byte order BMP uses for its numbers; put32() builds on it by writing the low
// half first.
void put16(std::string &s, unsigned v) {
    s += static_cast<char>(v & 255);
    s += static_cast<char>((v >> 8) & 255);
}
void put32(std::string &s, uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

} // namespace

bool write_bmp(const std::string &path, const ibitmap *bm) {
    if (!usable_bitmap(bm)) return false;
    const int depth = bitmap_depth(bm);
    // BMP output has no 32-bit form here: the fourth byte of each pixel is dropped in the row loop
    // below.
    const int out_bits = depth == 32 ? 24 : depth;
    const uint32_t w = bm->width, h = bm->height;
    // Bytes per row, rounded up to a multiple of four as BMP requires. Five pixels of 24 bits are
    // 120 bits: (120 + 31) / 32 is 4, times 4 gives 16 bytes, 15 of pixels and one of padding.
    const uint32_t row = ((w * static_cast<uint32_t>(out_bits) + 31) / 32) * 4;
    const uint32_t colours = out_bits <= 8 ? (1u << out_bits) : 0;
    // The pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry: 1078 at depth 8, 54 for colour.
    const uint32_t offset = 14 + 40 + colours * 4;
    std::string s;
    s.reserve(offset + row * h);
    s += "BM";
    put32(s, offset + row * h);
    put32(s, 0);
    put32(s, offset);
    put32(s, 40);
    put32(s, w);
    put32(s, h); // bottom-up
    put16(s, 1);
    put16(s, static_cast<unsigned>(out_bits));
    put32(s, 0);
    put32(s, row * h);
    put32(s, 2835);
    put32(s, 2835);
    put32(s, colours);
    put32(s, 0);
    for (uint32_t i = 0; i < colours; ++i) {
        // Spreads the 16 levels over the full range: 0 stays 0 and 15 becomes 255.
        uint8_t g = static_cast<uint8_t>(out_bits == 4 ? i * 17 : i);
        s += static_cast<char>(g);
        s += static_cast<char>(g);
        s += static_cast<char>(g);
        s += '\0';
    }
    // Reused for every row. Only the pixel bytes are overwritten, so the padding at the end stays
    // zero.
    std::string line(row, '\0');
    // Last row first, to match the positive height in the header. The test comes before the
    // decrement, so the unsigned counter still handles row 0 and then stops.
    for (uint32_t y = h; y-- > 0;) {
        const uint8_t *src = bm->data + static_cast<size_t>(y) * bm->scanline;
        if (depth == 32) {
            // Skips the first byte of each four and keeps the other three in their order.
            for (uint32_t x = 0; x < w; ++x) std::memcpy(&line[x * 3], src + x * 4 + 1, 3);
        } else {
            // Rounds up to whole bytes, which matters at depth 4: five pixels are 20 bits and take
            // 3 bytes.
            std::memcpy(&line[0], src, (w * static_cast<uint32_t>(depth) + 7) / 8);
        }
        s += line;
    }
    return write_file_atomically(path, s);
}

bool write_png(const std::string &path, const ScreenPixels &px) {
    if (px.width <= 0 || px.height <= 0) return false;
    if (!make_parent_folders(path)) return false;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    const int channels = px.depth == 24 ? 3 : 1;
    // libpng reports errors by jumping back here with a nonzero result, so this has to stand
    // before the first call that writes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(px.width), static_cast<png_uint_32>(px.height),
                 8, channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < px.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&px.bytes[static_cast<size_t>(y) * px.width * channels]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a write error such as a full disk may show only
    // now.
    return std::fclose(f) == 0;
}

bool write_pnm(const std::string &path, const ScreenPixels &px, bool colour) {
    if (px.width <= 0 || px.height <= 0) return false;
    std::string s = std::string(colour ? "P6" : "P5") + "\n" + std::to_string(px.width) + " " +
                    std::to_string(px.height) + "\n255\n";
    const size_t n = static_cast<size_t>(px.width) * static_cast<size_t>(px.height);
    s.reserve(s.size() + n * (colour ? 3 : 1));
    for (size_t i = 0; i < n; ++i) {
        if (px.depth == 24) {
            // Three bytes per pixel in the order red, green, blue, unlike the canvas, so they can
            // go into a P6 file unchanged.
            const uint8_t *p = &px.bytes[i * 3];
            if (colour)
                s.append(reinterpret_cast<const char *>(p), 3);
            else
                s += static_cast<char>(grey_of(p[0], p[1], p[2]));
        } else {
            char g = static_cast<char>(px.bytes[i]);
            s += g;
            if (colour) {
                s += g;
                s += g;
            }
        }
    }
    return write_file_atomically(path, s);
}

} // namespace lmqdesk
