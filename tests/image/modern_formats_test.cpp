// WebP and AVIF pages: every kind of file the encoders make decodes through the one entry point
// at the output depth, alpha over white, and damaged or oversized files are told apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "image/ibitmap.h"
#include "image/image_loader.h"
#include "image/image_type.h"
#include "tests/support/modern_pictures.h"

namespace {

using lmqtest::ModernPicture;

// Colour bars over the width, darker down the height: every pixel differs from its row's.
uint32_t bars(int x, int y) {
    // The colours are packed red, green, blue, alpha from the top byte down. Bars are 8 pixels
    // wide, so a 32-pixel picture shows the four once.
    static const uint32_t colours[] = {0xE02010FF, 0x10C040FF, 0x2040E0FF, 0xF0F0F0FF};
    const uint32_t c = colours[(x / 8) % 4];
    // The tallest picture drawn with this has 64 rows, where y = 63 gives 3. From y = 64 the shade
    // would be negative and wrap in the unsigned product below.
    const int shade = 255 - 4 * y;
    // Brings one component down to the low byte, scales it and puts it back. For 0x20 in row 10
    // the shade is 215, and 32 * 215 / 255 gives 26.
    auto part = [&](int shift) { return ((c >> shift & 0xFF) * uint32_t(shade) / 255) << shift; };
    return part(24) | part(16) | part(8) | 0xFF;
}

// The decoded levels are compared with the source, exactly for lossless files, so the table passed
// to the decoder must leave them as they are.
AdjustmentTable identity() {
    AdjustmentTable table;
    build_adjustment_table(table, 0, 0, 1.0);
    return table;
}

DecodeResult decode(const std::vector<uint8_t> &bytes) {
    return decode_picture(identity(), {bytes.data(), bytes.size()});
}

class ModernFormats : public ::testing::Test {
protected:
    // The maximum depth outlives a test. The tests that don't set it read grey levels, so 24 must
    // not carry over, even after a failed ASSERT has left a test early.
    void TearDown() override { set_max_depth(8); }
};

struct Case {
    const char *what;
    bool avif;
    bool lossless;
    bool alpha;
    int tolerance; // mean difference from the source allowed per component (0: exact)
};

// Works on a copy, because one source picture serves all the cases and just the two flags differ
// between them.
std::vector<uint8_t> encode(const Case &c, const ModernPicture &p) {
    ModernPicture q = p;
    q.lossless = c.lossless;
    q.alpha = c.alpha;
    return c.avif ? lmqtest::encode_avif(q) : lmqtest::encode_webp(q);
}

TEST_F(ModernFormats, EveryKindDecodesAtTheOutputDepth) {
    const Case cases[] = {
        {"lossy WebP", false, false, false, 6},   {"lossless WebP", false, true, false, 0},
        {"lossless WebP with alpha", false, true, true, 0},
        {"lossy AVIF", true, false, false, 12},   {"lossless AVIF", true, true, false, 0},
    };
    const ModernPicture source = lmqtest::make_picture(32, 24, bars);
    for (const Case &c : cases) {
        const std::vector<uint8_t> file = encode(c, source);
        // The same encoded bytes are decoded at both depths, so a difference between the rounds
        // comes from the decoder and not from the encoder.
        for (int max_depth : {8, 24}) {
            set_max_depth(max_depth);
            const DecodeResult result = decode(file);
            ASSERT_EQ(result.status, DecodeStatus::ok) << c.what << ": " << result.reason;
            const ibitmap *bm = result.bitmap.get();
            ASSERT_EQ(bm->width, 32) << c.what;
            ASSERT_EQ(bm->height, 24) << c.what;
            ASSERT_EQ(bm->depth, max_depth) << c.what;
            long total = 0; // of the absolute differences, over every component compared
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 32; ++x) {
                    // The source has four bytes a pixel and no row padding: pixel (5, 2) starts at
                    // (2 * 32 + 5) * 4 = 276.
                    const uint8_t *s = &source.rgba[size_t(y * 32 + x) * 4];
                    int r, g, b;
                    if (max_depth == 8) {
                        const int expected = rgb_to_grey(s[0], s[1], s[2]);
                        // Grey gives one difference where colour gives three. Counting it three
                        // times lets both depths share the divisor and the tolerance below.
                        total += std::abs(get_pixel_grey(bm, x, y) - expected) * 3;
                    } else {
                        ASSERT_EQ(get_pixel_rgb(bm, x, y, &r, &g, &b), 0);
                        total += std::abs(r - s[0]) + std::abs(g - s[1]) + std::abs(b - s[2]);
                    }
                }
            // The divisor is 2304 components, so a tolerance of 6 allows a total of 13824.
            const double mean = double(total) / (32 * 24 * 3);
            // Exact cases check the sum itself. It is made of absolute values, so errors in
            // opposite directions cannot cancel out.
            if (c.tolerance == 0) EXPECT_EQ(total, 0) << c.what << " at depth " << max_depth;
            else EXPECT_LE(mean, c.tolerance) << c.what << " at depth " << max_depth;
        }
    }
}

TEST_F(ModernFormats, TransparencyIsLaidOverWhite) {
    // Left half opaque black, right half fully transparent (black underneath), a middle column
    // half transparent.
    const ModernPicture source = lmqtest::make_picture(16, 4, [](int x, int) -> uint32_t {
        // All three parts have black as their colour, so any brightness in the result comes from
        // the white laid underneath.
        if (x < 7) return 0x000000FF;
        if (x == 7) return 0x00000080;
        return 0x00000000;
    });
    const struct {
        const char *what;
        bool avif, lossless;
        int tolerance;
    } kinds[] = {{"lossless webp", false, true, 0}, {"lossy webp", false, false, 8},
                 {"avif", true, true, 0}};
    for (const auto &k : kinds) {
        ModernPicture p = source;
        // The pixels already carry their alpha, but the encoder is also told by this flag that the
        // picture has some.
        p.alpha = true;
        p.lossless = k.lossless;
        const std::vector<uint8_t> file = k.avif ? lmqtest::encode_avif(p) : lmqtest::encode_webp(p);
        const DecodeResult result = decode(file);
        ASSERT_EQ(result.status, DecodeStatus::ok) << result.reason;
        const ibitmap *bm = result.bitmap.get();
        EXPECT_NEAR(get_pixel_grey(bm, 0, 0), 0, k.tolerance) << k.what;
        // Alpha 0x80 is 128, which leaves 255 - 128 = 127 of the white. The extra 2 is for
        // rounding in the blend.
        EXPECT_NEAR(get_pixel_grey(bm, 7, 1), 127, 2 + k.tolerance) << k.what;
        // Dropping alpha instead of blending would give 0 here. No tolerance is allowed, not even
        // for the lossy kind.
        EXPECT_EQ(get_pixel_grey(bm, 15, 3), 255) << k.what;
    }
}

TEST_F(ModernFormats, AnAnimatedWebPShowsItsFirstFrame) {
    // The later frames are plain white and plain black, so neither can pass for the first one:
    // white fails the check at column 2, black the one at column 17.
    const ModernPicture white = lmqtest::make_picture(20, 10, [](int, int) { return 0xFFFFFFFFu; });
    const ModernPicture black = lmqtest::make_picture(20, 10, [](int, int) { return 0x000000FFu; });
    ModernPicture first = lmqtest::make_picture(20, 10, [](int x, int) {
        return x < 10 ? 0x000000FFu : 0xFFFFFFFFu;
    });
    first.lossless = true;
    const std::vector<uint8_t> file = lmqtest::encode_webp(first, {white, black});
    const DecodeResult result = decode(file);
    ASSERT_EQ(result.status, DecodeStatus::ok) << result.reason;
    EXPECT_EQ(result.bitmap->width, 20);
    EXPECT_EQ(get_pixel_grey(result.bitmap.get(), 2, 5), 0);
    EXPECT_EQ(get_pixel_grey(result.bitmap.get(), 17, 5), 255);
}

TEST_F(ModernFormats, TheyAreKnownByContentAndByName) {
    const ModernPicture p = lmqtest::make_picture(4, 4, bars);
    const std::vector<uint8_t> webp = lmqtest::encode_webp(p);
    const std::vector<uint8_t> avif = lmqtest::encode_avif(p);
    EXPECT_EQ(detect_image_type(webp.data(), webp.size()), kImageWebp);
    EXPECT_EQ(detect_image_type(avif.data(), avif.size()), kImageAvif);
    // A RIFF file of another kind, and an ISO file of another brand, are not pictures.
    const unsigned char wave[] = "RIFF\x24\0\0\0WAVEfmt ";
    // The literal's closing zero is not part of the file, hence the minus 1 here and below.
    EXPECT_EQ(detect_image_type(wave, sizeof wave - 1), kImageUnknown);
    // The literal is split after \x18 because the f of ftyp is a hexadecimal digit and would be
    // read into the escape. The box length 0x18 is the 24 bytes given.
    const unsigned char mp4[] = "\0\0\0\x18" "ftypisom\0\0\x02\0isomiso2";
    EXPECT_EQ(detect_image_type(mp4, sizeof mp4 - 1), kImageUnknown);
    // A brand the ISO file lists beside another major brand counts.
    const unsigned char listed[] = "\0\0\0\x1c" "ftypmif1\0\0\0\0mif1avifmiaf";
    EXPECT_EQ(detect_image_type(listed, sizeof listed - 1), kImageAvif);
    // The names cover a folder with a space in front and an extension in capitals.
    EXPECT_TRUE(has_image_extension("Chapter 1/page01.webp"));
    EXPECT_TRUE(has_image_extension("PAGE02.AVIF"));
}

TEST_F(ModernFormats, DamagedAndOversizedFilesAreToldApart) {
    const ModernPicture p = lmqtest::make_picture(64, 64, bars);
    for (bool avif : {false, true}) {
        std::vector<uint8_t> file = avif ? lmqtest::encode_avif(p) : lmqtest::encode_webp(p);
        // The front half keeps the signature, so the file still reaches the decoder of its format
        // and fails there for lack of data.
        file.resize(file.size() / 2);
        const DecodeResult cut = decode(file);
        EXPECT_EQ(cut.status, DecodeStatus::damaged) << (avif ? "avif" : "webp");
        EXPECT_FALSE(cut.bitmap);
    }
    // A lossless WebP header declaring a 16384 x 16384 picture in a few bytes: refused before
    // anything of that size is allocated.
    std::vector<uint8_t> huge = {'R', 'I', 'F', 'F', 26, 0, 0, 0, 'W', 'E', 'B', 'P',
                                 'V', 'P', '8', 'L', 14, 0, 0, 0, 0x2F};
    // The header stores each side less one in 14 bits, width lowest. Both fields are 16383, which
    // makes 0x0FFFFFFF and leaves the top four bits zero.
    const uint32_t bits = (16384 - 1) | (uint32_t(16384 - 1) << 14);
    for (int i = 0; i < 4; ++i) huge.push_back(uint8_t(bits >> (8 * i)));
    // Padding to 34 bytes makes the declared lengths true: 26 after the first 8 bytes, and 14 for
    // the chunk's 1 + 4 + 9. The size is then what stands out, not a short file.
    huge.resize(huge.size() + 9, 0);
    const DecodeResult big = decode(huge);
    EXPECT_EQ(big.status, DecodeStatus::refused) << big.reason;
    EXPECT_FALSE(big.bitmap);
}

} // namespace
