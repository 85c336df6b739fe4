// Pictures much larger than the pieces the decoding libraries ask for: the PNG and JPEG loaders
// give exactly the pixels of a plain decode of the same bytes by the library itself, so feeding
// them from memory neither drops, repeats nor reorders a piece of the file; and a picture file
// is read into memory in one piece.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include "image/adjustments.h"
#include "image/decoders.h"
#include "image/ibitmap.h"
#include "image/image_loader.h"
#include "image_fixtures.h"
#include "tests/support/test_support.h"

namespace {

using imgtest::Bytes;
using imgtest::Decoded;

// Many times the 4 KB pieces libjpeg's and libpng's sources ask for.
constexpr size_t kLargeFileBytes = 128 * 1024;

// Rows of grey noise with some smooth areas: hardly compressible, so the file is large.
Bytes noisy_grey(int w, int h) {
    Bytes px(size_t(w) * size_t(h));
    uint32_t x = 88172645u;
    for (size_t i = 0; i < px.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        px[i] = (i / size_t(w)) % 64 < 8 ? static_cast<unsigned char>(i % 251) : (x >> 24);
    }
    return px;
}

using imgtest::file_bytes;

// The rows of a bitmap without their padding.
Bytes rows_of(const ibitmap *bm) {
    Bytes out;
    const size_t row = size_t(bm->width) * size_t(bm->depth / 8);
    for (int y = 0; y < bm->height; ++y)
        out.insert(out.end(), bm->data + size_t(y) * bm->scanline,
                   bm->data + size_t(y) * bm->scanline + row);
    return out;
}

// libjpeg's own decode of a grey JPEG held in memory.
Bytes plain_jpeg_decode(const Bytes &file) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&cinfo);
    Bytes out(size_t(cinfo.output_width) * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.data() + size_t(cinfo.output_scanline) * cinfo.output_width;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

TEST(LargeFileDecodeTest, PngAndJpegEqualAPlainDecode) {
    struct Case {
        int w, h;
        bool interlaced;
    };
    // Sizes whose files span many read buffers, and one that fits in a single buffer.
    for (const Case &c : {Case{640, 480, false}, Case{640, 480, true}, Case{1601, 333, false},
                          Case{40, 30, false}}) {
        const Bytes px = noisy_grey(c.w, c.h);

        lmqtest::PngFixture png;
        png.width = c.w;
        png.height = c.h;
        png.interlaced = c.interlaced;
        png.rows = px;
        const std::string png_path = imgtest::temp_path("large.png");
        lmqtest::write_png(png_path, png);
        if (c.w > 100) {
            EXPECT_GT(file_bytes(png_path).size(), kLargeFileBytes);
        }
        Decoded from_png{imgtest::decode_file(decode_png, png_path)};
        ASSERT_NE(from_png.bm, nullptr);
        EXPECT_TRUE(rows_of(from_png.bm) == px) << "PNG " << c.w << "x" << c.h;

        if (c.interlaced) continue;
        lmqtest::JpegFixture jpeg;
        jpeg.width = c.w;
        jpeg.height = c.h;
        jpeg.rows = px;
        const std::string jpeg_path = imgtest::temp_path("large.jpg");
        lmqtest::write_jpeg(jpeg_path, jpeg);
        const Bytes file = file_bytes(jpeg_path);
        if (c.w > 100) {
            EXPECT_GT(file.size(), kLargeFileBytes);
        }
        Decoded from_jpeg{imgtest::decode_file(decode_jpeg, jpeg_path)};
        ASSERT_NE(from_jpeg.bm, nullptr);
        EXPECT_TRUE(rows_of(from_jpeg.bm) == plain_jpeg_decode(file))
            << "JPEG " << c.w << "x" << c.h;
    }
}

// Read system calls this process has made so far (/proc/self/io), or -1 where that is not kept.
long long read_calls() {
    FILE *f = std::fopen("/proc/self/io", "r");
    if (!f) return -1;
    long long calls = -1;
    char key[32];
    long long value = 0;
    while (std::fscanf(f, "%31s %lld", key, &value) == 2) {
        if (std::string(key) == "syscr:") calls = value;
    }
    std::fclose(f);
    return calls;
}

// A picture file is read in one piece, not in one call per piece the decoding library asks
// for (4 KB for libjpeg's and libpng's sources).
TEST(LargeFileDecodeTest, PictureFilesAreReadInOnePiece) {
    if (read_calls() < 0) GTEST_SKIP() << "no /proc/self/io here";
    const Bytes px = noisy_grey(1601, 333);
    lmqtest::PngFixture png;
    png.width = 1601;
    png.height = 333;
    png.rows = px;
    lmqtest::JpegFixture jpeg;
    jpeg.width = 1601;
    jpeg.height = 333;
    jpeg.rows = px;
    const std::string png_path = imgtest::temp_path("calls.png");
    const std::string jpeg_path = imgtest::temp_path("calls.jpg");
    lmqtest::write_png(png_path, png);
    lmqtest::write_jpeg(jpeg_path, jpeg);
    AdjustmentTable neutral;
    build_adjustment_table(neutral, 0, 0, 1.0);
    for (const std::string &path : {png_path, jpeg_path}) {
        const size_t size = file_bytes(path).size();
        ASSERT_GT(size, kLargeFileBytes) << path;
        const long long before = read_calls();
        Decoded decoded{load_picture_file(neutral, path)};
        const long long calls = read_calls() - before;
        ASSERT_NE(decoded.bm, nullptr) << path;
        // One for the file; the rest are the measurement's own reads of /proc/self/io.
        EXPECT_LE(calls, 4) << path << ": " << size << " bytes in " << calls << " reads";
    }
}

} // namespace
