// The TIFF loader: depth from the sample layout within the output limits (never a depth the
// accessors cannot write), the pixels and orientation libtiff's whole-picture RGBA reader
// gives, read row by row or band by band, size limits before allocation.
#include <cstdlib>
#include <cstring>
#include <random>

#include <gtest/gtest.h>
#include <tiffio.h>

#include "image/decode_limits.h"
#include "image/decoders.h"
#include "image/ibitmap.h"
#include "image_fixtures.h"
#include "tests/support/test_support.h"

namespace {

using imgtest::Bytes;
using imgtest::Decoded;
using imgtest::MaxDepth;
using imgtest::TiffFixture;

// Layouts of a 2 x 1 picture: a dark pixel, then a light one.
struct Layout {
    const char *name;
    TiffFixture fx;
    // Expected bitmap depth when the output limit is 4, 8 and 24 bits. A 1-bit or 4-bit picture
    // stays at 4 under every limit, 8-bit and 16-bit grey stops at 8, and only RGB layouts reach
    // 24.
    int depth4, depth8, depth24;
};

// Makes a fixture two pixels wide and leaves the fields not set here at their defaults. The
// photometric values are TIFF's own: 0 min-is-white, 1 min-is-black, 2 RGB, 3 palette. The rows
// must already be packed the way the file stores them.
TiffFixture fixture(int samples, int bits, int photometric, Bytes rows, int extra = 0) {
    TiffFixture fx;
    fx.width = 2;
    fx.samples = samples;
    fx.bits = bits;
    fx.photometric = photometric;
    fx.extra_samples = extra;
    fx.rows = std::move(rows);
    return fx;
}

std::vector<Layout> layouts() {
    std::vector<Layout> out;
    // 0x40 is 01000000 in binary and the highest bit comes first, so the first pixel is 0 (black)
    // and the second is 1 (white).
    out.push_back({"1-bit", fixture(1, 1, 1, {0x40}), 4, 4, 4});
    // The nibbles of 0x3C are 3 and 12. Scaled by 17 to the 0..255 range they give 51 and 204, the
    // same two levels as the 8-bit layouts.
    out.push_back({"4-bit grey", fixture(1, 4, 1, {0x3C}), 4, 4, 4});
    out.push_back({"8-bit grey", fixture(1, 8, 1, {51, 204}), 4, 8, 8});
    // The samples are swapped because min-is-white inverts them: 255 - 204 = 51 is still the dark
    // pixel and comes first.
    out.push_back({"min-is-white", fixture(1, 8, 0, {204, 51}), 4, 8, 8});
    Bytes grey16(4);
    // Multiplying by 257 repeats the byte: 51 becomes 0x3333 and 204 becomes 0xCCCC. Both halves
    // are equal, so neither byte order nor the way of narrowing to 8 bits can change the expected
    // level.
    uint16_t g16[] = {51 * 257, 204 * 257};
    std::memcpy(grey16.data(), g16, 4);
    out.push_back({"16-bit grey", fixture(1, 16, 1, grey16), 4, 8, 8});
    // The second pixel has alpha 0 but is still expected to read as 204, so the alpha sample must
    // not darken or blank the grey.
    out.push_back({"grey+alpha", fixture(2, 8, 1, {51, 255, 204, 0}, 1), 4, 8, 8});
    out.push_back({"rgb", fixture(3, 8, 2, {51, 51, 51, 204, 204, 204}), 4, 8, 24});
    out.push_back({"rgba", fixture(4, 8, 2, {51, 51, 51, 255, 204, 204, 204, 255}, 1), 4, 8, 24});
    Bytes rgb16(12);
    uint16_t c16[] = {51 * 257, 51 * 257, 51 * 257, 204 * 257, 204 * 257, 204 * 257};
    std::memcpy(rgb16.data(), c16, 12);
    out.push_back({"16-bit rgb", fixture(3, 16, 2, rgb16), 4, 8, 24});
    // The samples are indices here: pixel one uses entry 0, pixel two entry 1. A TIFF colour map
    // holds all the reds, then all the greens, then all the blues, hence the step of 256 per
    // channel. Equal channels make both entries grey, and the picture is expected at 8 bits even
    // when 24 are allowed.
    TiffFixture pal = fixture(1, 8, 3, {0, 1});
    pal.colormap.assign(3 * 256, 0);
    for (int c = 0; c < 3; ++c) {
        pal.colormap[size_t(c) * 256 + 0] = 51 * 257;
        pal.colormap[size_t(c) * 256 + 1] = 204 * 257;
    }
    out.push_back({"palette", pal, 4, 8, 8});
    return out;
}

TEST(TiffLoaderTest, DepthAndLevelsOfEveryLayout) {
    for (int max : {4, 8, 24}) {
        // The limit must be in force before the decode, since the loader picks the depth from both
        // the layout and this limit.
        MaxDepth hold(max);
        for (const Layout &l : layouts()) {
            SCOPED_TRACE(testing::Message() << l.name << " max " << max);
            std::string path = imgtest::temp_path("page.tif");
            imgtest::write_tiff(path, l.fx);
            Decoded d{imgtest::decode_file(decode_tiff, path)};
            ASSERT_NE(d.bm, nullptr);
            EXPECT_EQ(d.bm->depth, max == 4 ? l.depth4 : max == 8 ? l.depth8 : l.depth24);
            int dark = get_pixel_grey(d.bm, 0, 0);
            int light = get_pixel_grey(d.bm, 1, 0);
            if (l.fx.bits == 1) { // black, white
                EXPECT_EQ(dark, 0);
                EXPECT_EQ(light, 255);
            } else if (d.bm->depth == 4 || l.fx.bits == 4) { // nibbles 3 and 12
                // 51 and 204 are exact multiples of 17, so reducing them to 16 levels loses
                // nothing and the comparison can be exact.
                EXPECT_EQ(dark, 51);
                EXPECT_EQ(light, 204);
            } else {
                // One level either way is accepted here, which leaves room for rounding on the way
                // to grey.
                EXPECT_NEAR(dark, 51, 1);
                EXPECT_NEAR(light, 204, 1);
            }
        }
    }
}

TEST(TiffLoaderTest, ColourIsBlueGreenRed) {
    MaxDepth hold(24);
    std::string path = imgtest::temp_path("colour.tif");
    // Three different values in the first pixel show any exchange of channels; the pure red second
    // pixel shows which end red is stored at.
    imgtest::write_tiff(path, fixture(3, 8, 2, {10, 20, 30, 255, 0, 0}));
    Decoded d{imgtest::decode_file(decode_tiff, path)};
    ASSERT_NE(d.bm, nullptr);
    ASSERT_EQ(d.bm->depth, 24);
    // The file's 10, 20, 30 must be stored as 30, 20, 10, and red 255, 0, 0 as 0, 0, 255.
    const unsigned char want[] = {30, 20, 10, 0, 0, 255};
    EXPECT_EQ(0, std::memcmp(d.bm->data, want, 6));
}

// The plain definition the loader must match: libtiff's RGBA reader over the whole picture,
// turned top-left, each pixel written with set_pixel_rgb at the depth the loader chose.
std::vector<imgtest::Rgb> rgba_reference(const std::string &path, int depth) {
    TIFF *tif = TIFFOpen(path.c_str(), "r");
    // An empty result cannot equal the pixels of a decoded picture, so a failure here fails the
    // caller's comparison instead of passing unnoticed.
    if (!tif) return {};
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint32_t> raster(size_t(w) * h);
    // Asking for top-left makes raster row 0 the top row; libtiff's plain RGBA call would put the
    // origin at the bottom left. The final 0 tells libtiff not to stop at the first read error.
    const bool ok = TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0);
    // Closed before the result is looked at, so the handle is released on both paths.
    TIFFClose(tif);
    if (!ok) return {};
    BitmapPtr bm(new_ibitmap(int(w), int(h), depth));
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // libtiff packs red in the lowest byte, then green, blue and alpha. For example
            // 0xFF1E140A gives 10, 20, 30; the alpha in the top byte is dropped.
            const uint32_t p = raster[size_t(y) * w + x];
            set_pixel_rgb(bm.get(), int(x), int(y), int(p & 0xFF), int((p >> 8) & 0xFF),
                          int((p >> 16) & 0xFF));
        }
    return imgtest::pixels_of(bm.get());
}

// A 20 x 18 picture of random samples in the given layout.
TiffFixture random_picture(int samples, int bits, int photometric, int extra, std::mt19937 &rng) {
    TiffFixture fx;
    fx.width = 20;
    fx.height = 18;
    fx.samples = samples;
    fx.bits = bits;
    fx.photometric = photometric;
    fx.extra_samples = extra;
    // Each row is rounded up to whole bytes: 20 pixels of 1 bit need (20 + 7) / 8 = 3 bytes, with
    // 4 bits left over. Those spare bits are random too, so a reader that took them for pixels
    // would give a different picture.
    const size_t line = (size_t(fx.width) * size_t(samples) * size_t(bits) + 7) / 8;
    fx.rows.resize(line * size_t(fx.height));
    for (unsigned char &b : fx.rows)
        b = static_cast<unsigned char>(rng());
    // A palette needs an entry for every possible sample, as the samples are random: 3 x 16 values
    // at 4 bits, 3 x 256 at 8 bits.
    if (photometric == 3) {
        fx.colormap.resize(3 * (size_t{1} << bits));
        for (uint16_t &c : fx.colormap)
            c = static_cast<uint16_t>(rng());
    }
    return fx;
}

// Compares the loader with rgba_reference over every mix of depth limit, sample layout,
// orientation and file layout, because strips and tiles reach the loader in different pieces but
// must end as the same pixels.
TEST(TiffLoaderTest, RowsAndBandsGiveTheWholePictureReadersPixels) {
    struct Kind {
        const char *name;
        int samples, bits, photometric, extra;
        bool whole_bytes; // tiles need whole bytes per pixel in the fixture writer
    };
    const Kind kinds[] = {
        {"1-bit", 1, 1, 1, 0, false},
        {"2-bit", 1, 2, 1, 0, false},
        {"4-bit min-is-white", 1, 4, 0, 0, false},
        {"8-bit", 1, 8, 1, 0, true},
        {"8-bit min-is-white", 1, 8, 0, 0, true},
        {"16-bit", 1, 16, 1, 0, true},
        {"16-bit min-is-white", 1, 16, 0, 0, true},
        {"grey+alpha", 2, 8, 1, 1, true},
        {"rgb", 3, 8, 2, 0, true},
        {"rgba", 4, 8, 2, 1, true},
        {"16-bit rgb", 3, 16, 2, 0, true},
        {"4-bit palette", 1, 4, 3, 0, false},
        {"8-bit palette", 1, 8, 3, 0, true},
    };
    // The fixed seed makes a failure repeatable. All cases draw from this one generator in turn,
    // so adding or moving a kind changes the pictures of the cases after it.
    std::mt19937 rng(20261218);
    for (int max : {4, 8, 24}) {
        MaxDepth hold(max);
        for (const Kind &k : kinds) {
            // Orientations 5 to 8 exchange rows and columns in TIFF, yet the reference keeps the
            // stored width and height, and the loader has to match that.
            for (int orientation = 1; orientation <= 8; ++orientation) {
                // One strip, strips of 1 and of 5 rows, 16 x 16 tiles (partial at the edges).
                for (int layout = 0; layout < 4; ++layout) {
                    if (layout == 3 && !k.whole_bytes) continue;
                    SCOPED_TRACE(testing::Message() << k.name << " max " << max << " orientation "
                                                    << orientation << " layout " << layout);
                    TiffFixture fx = random_picture(k.samples, k.bits, k.photometric, k.extra, rng);
                    fx.orientation = orientation;
                    // Strips of 5 rows do not divide the 18 rows evenly, so the last strip holds
                    // only 3. With 16 x 16 tiles the picture takes 2 x 2 tiles, of which the right
                    // ones cover 4 columns and the lower ones 2 rows.
                    fx.rows_per_strip = layout == 1 ? 1 : layout == 2 ? 5 : 0;
                    fx.tile = layout == 3 ? 16 : 0;
                    fx.deflate = layout == 2;
                    std::string path = imgtest::temp_path("random.tif");
                    imgtest::write_tiff(path, fx);
                    Decoded d{imgtest::decode_file(decode_tiff, path)};
                    ASSERT_NE(d.bm, nullptr) << d.result.reason;
                    // The reference is built at the depth the loader chose, so this compares
                    // pixels only; a wrong choice of depth is caught by the layouts test.
                    EXPECT_EQ(imgtest::pixels_of(d.bm), rgba_reference(path, d.bm->depth));
                }
            }
        }
    }
}

TEST(TiffLoaderTest, OversizedPicturesAreRefusedBeforeAllocation) {
    TiffFixture fx;
    fx.width = 70000;
    fx.bits = 1;
    fx.deflate = true;
    // One row of 70000 bits is just 8750 bytes, so the picture is refused for its width and not
    // for the amount of data.
    fx.rows.assign(size_t(70000 + 7) / 8, 0);
    std::string path = imgtest::temp_path("huge.tif");
    imgtest::write_tiff(path, fx);
    imgtest::capture_log();
    DecodeResult r = imgtest::decode_file(decode_tiff, path);
    EXPECT_EQ(r.bitmap, nullptr);
    // Refused, not damaged: the file itself is readable, and the two outcomes are kept apart.
    EXPECT_EQ(r.status, DecodeStatus::refused);
    EXPECT_NE(imgtest::log_text().find(
                  "[read_tiff_file] 70000x1 pixels at depth 4 is too large for the image header"),
              std::string::npos)
        << imgtest::log_text();
}

// Large pages cost their page and a row or a band, never a whole-picture raster of four bytes
// a pixel: a 9000 x 8000 grey scan (a 288 MB raster) and a 10000 x 10000 1-bit one (400 MB)
// decode wherever their page fits the limit.
TEST(TiffLoaderTest, LargePicturesDecodeWithinThePageLimit) {
    struct Case {
        int width, height, bits, depth;
        int tile;
    };
    const Case cases[] = {{9000, 8000, 8, 8, 0}, {10000, 10000, 1, 4, 0}, {9000, 8000, 8, 8, 256}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tile " << c.tile);
        // The products are taken in 64 bits before they meet the limit. At depth 4 the 10000 x
        // 10000 page needs about 50 MB, although its 1-bit samples fill only 12.5 MB.
        const uint64_t page = 8 + uint64_t(ibitmap_scanline(c.width, c.depth)) * uint64_t(c.height);
        // The skip leaves the whole test, not just this case, so the cases after it are not run
        // either.
        if (page > page_byte_limit()) GTEST_SKIP() << "this machine's page limit is smaller";
        TiffFixture fx;
        fx.width = c.width;
        fx.height = c.height;
        fx.bits = c.bits;
        fx.deflate = true;
        fx.tile = c.tile;
        fx.rows_per_strip = 64;
        const size_t line = (size_t(c.width) * size_t(c.bits) + 7) / 8;
        fx.rows.assign(line * size_t(c.height), 0xFF);
        // A dark band across the middle rows, a dark first column.
        for (int y = 0; y < c.height; ++y) {
            // This clears one byte, which is one pixel at 8 bits but the first eight pixels at 1
            // bit. The checks for white therefore look at the last column.
            fx.rows[size_t(y) * line] = 0;
            if (y >= c.height / 2 && y < c.height / 2 + 10)
                std::memset(fx.rows.data() + size_t(y) * line, 0, line);
        }
        std::string path = imgtest::temp_path("large.tif");
        imgtest::write_tiff(path, fx);
        fx.rows = {};
        Decoded d{imgtest::decode_file(decode_tiff, path)};
        ASSERT_NE(d.bm, nullptr) << d.result.reason;
        EXPECT_EQ(d.bm->width, c.width);
        EXPECT_EQ(d.bm->height, c.height);
        EXPECT_EQ(d.bm->depth, c.depth);
        EXPECT_EQ(get_pixel_grey(d.bm, c.width - 1, 0), 255);
        EXPECT_EQ(get_pixel_grey(d.bm, 0, 0), 0);
        // For 8000 rows the dark band is rows 4000 to 4009 and this reads row 4005. The last
        // column is used because the first is dark in every row.
        EXPECT_EQ(get_pixel_grey(d.bm, c.width - 1, c.height / 2 + 5), 0);
        // White in the last row shows that decoding went on past the band to the end of the
        // picture.
        EXPECT_EQ(get_pixel_grey(d.bm, c.width - 1, c.height - 1), 255);
    }
}

TEST(TiffLoaderTest, UnreadableFilesAreDamaged) {
    std::string good = imgtest::temp_path("good.tif");
    // The fixture helper sets a width of 2, so both sides are set to 64 afterwards to agree with
    // the 64 x 64 bytes of samples.
    TiffFixture fx = fixture(1, 8, 1, Bytes(64 * 64, 7));
    fx.width = fx.height = 64;
    imgtest::write_tiff(good, fx);
    std::string bytes = lmqtest::read_file(good);
    // The lengths are given explicitly because the contents hold zero bytes, at which a plain C
    // string would end. The second one is big-endian, points to a directory at offset 8 and gives
    // it a count of 0 entries.
    const std::string contents[] = {
        std::string("II*\0", 4),                // no directory
        std::string("MM\0*\0\0\0\x08\0\0", 10), // an empty directory
        bytes.substr(0, 100),                   // the rows cut off
    };
    for (const std::string &content : contents) {
        std::string path = imgtest::temp_path("bad.tif");
        lmqtest::write_file(path, content);
        imgtest::capture_log();
        testing::internal::CaptureStderr();
        DecodeResult r = imgtest::decode_file(decode_tiff, path);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // libtiff's messages: the log
        EXPECT_EQ(r.bitmap, nullptr);
        EXPECT_EQ(r.status, DecodeStatus::damaged);
        EXPECT_NE(imgtest::log_text().find("[read_tiff_file] libtiff error"), std::string::npos);
    }
}

} // namespace
