// The PNG loader: depth by colour type and maximum depth, every layout libpng can store
// turned into 8-bit grey or 24-bit blue-green-red, alpha dropped, damaged files refused.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "image/decoders.h"
#include "image/ibitmap.h"
#include "image_fixtures.h"
#include "platform/log.h"
#include "tests/support/test_support.h"

namespace {

using imgtest::at;
using imgtest::Bytes;
using imgtest::Decoded;
using imgtest::MaxDepth;
using imgtest::PngFixture;

// Goes through a real file, which is overwritten when a test uses the same name again, so cases in
// a loop must run one after another.
DecodeResult decode(const std::string &name, const PngFixture &fx) {
    std::string path = imgtest::temp_path(name);
    imgtest::write_png(path, fx);
    return imgtest::decode_file(decode_png, path);
}

// All bytes of the picture rows (no padding) as one vector.
Bytes pixels(const ibitmap *bm) {
    Bytes out;
    // Rounds up to whole bytes: 2 pixels at depth 24 are 6 bytes. The scanline may be longer, and
    // comparing its padding would make the tests depend on bytes that are not picture.
    size_t row = (size_t(bm->width) * bm->depth + 7) / 8;
    for (int y = 0; y < bm->height; ++y)
        out.insert(out.end(), bm->data + size_t(y) * bm->scanline,
                   bm->data + size_t(y) * bm->scanline + row);
    return out;
}

TEST(PngLoaderTest, GreyLayoutsBecomeEightBits) {
    struct Case {
        const char *name;
        int bit_depth;
        int width;
        Bytes rows;
        Bytes grey;
    };
    // Short samples are spread over the full range: 0x1B holds 0, 1, 2, 3, which times 85 give 0,
    // 85, 170, 255. In the 4-bit row the last half byte is filler. 16-bit samples keep their high
    // byte: 0xFF00 must give 255, where scaling by 255/65535 would give 254.
    const Case cases[] = {
        {"1 bit", 1, 8, {0xA5}, {255, 0, 255, 0, 0, 255, 0, 255}},
        {"2 bit", 2, 4, {0x1B}, {0, 85, 170, 255}},
        {"4 bit", 4, 3, {0x0F, 0x80}, {0, 255, 136}},
        {"8 bit", 8, 3, {0, 77, 255}, {0, 77, 255}},
        {"16 bit", 16, 2, {0x12, 0x34, 0xFF, 0x00}, {0x12, 0xFF}},
    };
    for (int max : {4, 8, 24}) {
        MaxDepth hold(max);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " max " << max);
            PngFixture fx;
            fx.width = c.width;
            fx.colour_type = 0;
            fx.bit_depth = c.bit_depth;
            fx.rows = c.rows;
            Decoded d{decode("grey.png", fx)};
            ASSERT_NE(d.bm, nullptr);
            EXPECT_EQ(d.bm->depth, 8);
            EXPECT_EQ(pixels(d.bm), c.grey);
        }
    }
}

// 2 x 1 pixels: red and (10, 20, 30), in every colour layout.
struct ColourLayout {
    const char *name;
    PngFixture fx;
};
// The layouts are copies of one another with a few fields changed, so a change to rgb or pal8
// reaches those built from it. All must describe the same two pixels, since the tests hold them to
// one expected result.
std::vector<ColourLayout> colour_layouts() {
    std::vector<ColourLayout> out;
    PngFixture rgb;
    rgb.width = 2;
    rgb.colour_type = 2;
    rgb.rows = {255, 0, 0, 10, 20, 30};
    out.push_back({"rgb", rgb});
    PngFixture rgba = rgb;
    rgba.colour_type = 6;
    rgba.rows = {255, 0, 0, 0, 10, 20, 30, 128}; // alpha is dropped, not composited
    out.push_back({"rgba", rgba});
    PngFixture rgb16 = rgb;
    rgb16.bit_depth = 16;
    // Samples are high byte first. The high bytes are the usual 255, 0, 0, 10, 20, 30, and the low
    // ones are mostly nonzero to show that they are discarded: 30, 255 must become 30, not 31.
    rgb16.rows = {255, 255, 0, 9, 0, 0, 10, 99, 20, 1, 30, 255};
    out.push_back({"rgb16", rgb16});
    PngFixture pal8;
    pal8.width = 2;
    pal8.colour_type = 3;
    pal8.palette = {255, 0, 0, 10, 20, 30};
    pal8.rows = {0, 1};
    out.push_back({"palette8", pal8});
    PngFixture pal4 = pal8;
    pal4.bit_depth = 4;
    // Two 4-bit indexes share the byte, the left pixel in the high half: 0, then 1.
    pal4.rows = {0x01};
    out.push_back({"palette4", pal4});
    PngFixture pal_trns = pal8;
    // Red is fully transparent here and must still come out as red.
    pal_trns.palette_alpha = {0, 200};
    out.push_back({"palette tRNS", pal_trns});
    PngFixture interlaced = rgb;
    interlaced.interlaced = true;
    out.push_back({"interlaced", interlaced});
    return out;
}

TEST(PngLoaderTest, ColourIsBlueGreenRedAtDepth24) {
    MaxDepth hold(24);
    for (const ColourLayout &c : colour_layouts()) {
        SCOPED_TRACE(c.name);
        Decoded d{decode("colour.png", c.fx)};
        ASSERT_NE(d.bm, nullptr);
        EXPECT_EQ(d.bm->depth, 24);
        // One expected value serves all the layouts: red is stored as 0, 0, 255 and (10, 20, 30)
        // as 30, 20, 10.
        EXPECT_EQ(pixels(d.bm), (Bytes{0, 0, 255, 30, 20, 10}));
        int r, g, b;
        ASSERT_EQ(get_pixel_rgb(d.bm, 0, 0, &r, &g, &b), 0);
        EXPECT_EQ(r, 255);
        EXPECT_EQ(g + b, 0);
    }
}

TEST(PngLoaderTest, ColourBecomesGreyBelowDepth24) {
    // libpng's own weights (0.2126, 0.7152, 0.0722); one level of rounding allowed.
    const double red = 0.2126 * 255;
    // Comes to about 18.6, and red to about 54.2. The JPEG tests expect about 76 for the same red,
    // so the two loaders' grey levels cannot share an expectation.
    const double dark = 0.2126 * 10 + 0.7152 * 20 + 0.0722 * 30;
    for (int max : {4, 8}) {
        MaxDepth hold(max);
        for (const ColourLayout &c : colour_layouts()) {
            SCOPED_TRACE(testing::Message() << c.name << " max " << max);
            Decoded d{decode("colour.png", c.fx)};
            ASSERT_NE(d.bm, nullptr);
            EXPECT_EQ(d.bm->depth, 8);
            EXPECT_NEAR(at(d.bm, 0, 0), red, 1.5);
            EXPECT_NEAR(at(d.bm, 1, 0), dark, 1.5);
        }
    }
}

TEST(PngLoaderTest, TransparencyIsDropped) {
    PngFixture grey;
    grey.width = 3;
    grey.rows = {0, 128, 255};
    PngFixture grey_alpha = grey;
    grey_alpha.colour_type = 4;
    // Pairs of level and alpha. Level 0 is fully transparent and 128 partly so, and both must come
    // through unchanged, unlike in the WebP and AVIF tests, where white shows through.
    grey_alpha.rows = {0, 0, 128, 50, 255, 255};
    PngFixture grey_trns = grey;
    // Marks level 128, the middle pixel, as transparent without an alpha channel.
    grey_trns.trns_grey = 128;
    for (const PngFixture *fx : {&grey, &grey_alpha, &grey_trns}) {
        Decoded d{decode("alpha.png", *fx)};
        ASSERT_NE(d.bm, nullptr);
        EXPECT_EQ(d.bm->depth, 8);
        EXPECT_EQ(pixels(d.bm), (Bytes{0, 128, 255}));
    }
}

TEST(PngLoaderTest, InterlacedEqualsPlain) {
    PngFixture plain;
    // Neither side is a multiple of 8, so the interlacing passes end in incomplete 8 x 8 blocks.
    // The 143 levels, steps of 7 modulo 256, are all different, so a misplaced pixel shows.
    plain.width = 13;
    plain.height = 11;
    for (int i = 0; i < 13 * 11; ++i)
        plain.rows.push_back(static_cast<unsigned char>(i * 7));
    PngFixture interlaced = plain;
    interlaced.interlaced = true;
    Decoded a{decode("plain.png", plain)};
    Decoded b{decode("adam7.png", interlaced)};
    ASSERT_TRUE(a.bm && b.bm);
    // Both are compared with the source rows and not with each other, so a mistake common to both
    // paths cannot pass.
    EXPECT_EQ(pixels(a.bm), plain.rows);
    EXPECT_EQ(pixels(b.bm), plain.rows);
}

// The bitwise CRC-32 that PNG uses, low bit first, inverted at the start and the end. The
// subtraction makes a mask of all ones when the low bit is set and zero otherwise, which replaces
// a branch.
uint32_t crc32_of(const std::string &bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    // Taking the bytes as unsigned matters: a negative char would be sign-extended and disturb the
    // upper bits of the checksum.
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// A PNG chunk with its length and checksum.
std::string chunk(const char *type, const std::string &data) {
    std::string out;
    uint32_t n = uint32_t(data.size());
    out += char(n >> 24);
    out += char(n >> 16);
    out += char(n >> 8);
    out += char(n);
    // The checksum covers the type and the data but not the length. With empty data, as for IEND,
    // it is taken over the four letters alone.
    std::string body = std::string(type, 4) + data;
    out += body;
    uint32_t crc = crc32_of(body);
    out += char(crc >> 24);
    out += char(crc >> 16);
    out += char(crc >> 8);
    out += char(crc);
    return out;
}

std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A signature, a header of the size given and a data chunk that is never reached.
std::string header_only_png(uint32_t width, uint32_t height, int bit_depth, int colour_type) {
    // The header is 13 bytes: two sides of 4, depth, colour type, and three zeros for compression,
    // filter and no interlacing.
    std::string ihdr =
        be32(width) + be32(height) + char(bit_depth) + char(colour_type) + std::string(3, '\0');
    // The checksums are right, so the library accepts the header and the size is left as the
    // reason to refuse. The x bytes are not compressed data, so an attempt to decode them would
    // fail with a different message.
    return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", std::string(16, 'x')) + chunk("IEND", "");
}

TEST(PngLoaderTest, SizesTheBufferCannotHoldAreRefusedBeforeDecoding) {
    struct Case {
        uint32_t width, height;
        int bit_depth, colour_type, max;
        const char *reason;
    };
    // The size is judged as decoded, not as stored: 70000 one-bit pixels take 8750 bytes in the
    // file but 70000 as grey. In the last case the sides fit and the product, 400 million bytes,
    // does not.
    const Case cases[] = {
        {70000, 1, 1, 0, 8, "too large for the image header"},
        {1, 70000, 8, 0, 8, "too large for the image header"},
        {30000, 1, 8, 2, 24, "too large for the image header"}, // colour row of 90000 bytes
        {20000, 20000, 8, 0, 8, "over the memory limit"},
    };
    imgtest::capture_log();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        MaxDepth hold(c.max);
        std::string path = imgtest::temp_path("huge.png");
        lmqtest::write_file(path, header_only_png(c.width, c.height, c.bit_depth, c.colour_type));
        DecodeResult r = imgtest::decode_file(decode_png, path);
        EXPECT_EQ(r.bitmap, nullptr);
        EXPECT_EQ(r.status, DecodeStatus::refused);
        EXPECT_NE(imgtest::log_text().find(std::string("[read_png_file] ") +
                                           std::to_string(c.width) + "x" +
                                           std::to_string(c.height)),
                  std::string::npos);
        EXPECT_NE(imgtest::log_text().find(c.reason), std::string::npos);
        // This message belongs to failures while reading, so its absence shows that the refusal
        // came first.
        EXPECT_EQ(imgtest::log_text().find("Error during"), std::string::npos);
    }
    // The same width fits as grey.
    MaxDepth hold(8);
    PngFixture wide;
    wide.width = 30000;
    wide.colour_type = 2;
    // 30000 pixels of three bytes, the row refused above at depth 24.
    wide.rows.assign(90000, 200);
    Decoded d{decode("wide.png", wide)};
    ASSERT_NE(d.bm, nullptr);
    // One byte a pixel after the conversion to grey, a third of the refused row.
    EXPECT_EQ(d.bm->scanline, 30000);
}

TEST(PngLoaderTest, FailuresAreLoggedAndDamaged) {
    PngFixture noise;
    noise.width = 64;
    noise.height = 64;
    // The pattern compresses badly, which keeps the data chunk long enough for the offsets up to
    // 100 used below.
    for (int i = 0; i < 64 * 64; ++i)
        noise.rows.push_back(static_cast<unsigned char>(i * 37 ^ i >> 3));
    std::string good = imgtest::temp_path("good.png");
    imgtest::write_png(good, noise);
    const std::string bytes = lmqtest::read_file(good);
    // Finds the chunk's type. Its data start 4 bytes later, so offsets 40 to 79 lie inside the
    // compressed data and the header before it stays intact.
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);

    std::string corrupt = bytes;
    for (size_t i = idat + 40; i < idat + 80; ++i)
        corrupt[i] = char(corrupt[i] ^ 0x5A);
    std::string bad_header = bytes;
    // The width follows the 8 bytes of signature and the header chunk's length and type, 4 bytes
    // each, so it fills bytes 16 to 19.
    bad_header[16] = bad_header[17] = bad_header[18] = bad_header[19] = 0; // width 0

    struct Case {
        const char *name;
        std::string content;
        std::string line;
    };
    // The damage is met at different stages: in the pixel data, in the header, and at the
    // signature, which notpng.png cuts one byte short of its 8.
    const Case cases[] = {
        {"corrupt.png", corrupt, "[read_png_file] Error during read_image"},
        // The library's own message comes first, in the same log.
        {"corrupt.png", corrupt, "[read_png_file] libpng error: "},
        {"truncated.png", bytes.substr(0, idat + 100), "[read_png_file] Error during read_image"},
        {"badheader.png", bad_header, "[read_png_file] Error during init_io"},
        {"notpng.png", "\x89PNG\r\n\x1A", "is not recognized as a PNG file"},
        {"jpeg.png", "\xFF\xD8\xFF\xE0 not a png at all", "is not recognized as a PNG file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing starts afresh for each file, before it is decoded, so that the line looked for
        // is the one this file causes.
        imgtest::capture_log();
        std::string path = imgtest::temp_path(c.name);
        lmqtest::write_file(path, c.content);
        DecodeResult r = imgtest::decode_file(decode_png, path);
        EXPECT_EQ(r.bitmap, nullptr);
        // Broken content must not be reported as refused, the status kept for pictures that are
        // too big.
        EXPECT_EQ(r.status, DecodeStatus::damaged);
        EXPECT_FALSE(r.reason.empty());
        EXPECT_NE(imgtest::log_text().find(c.line), std::string::npos) << imgtest::log_text();
    }
}

} // namespace
