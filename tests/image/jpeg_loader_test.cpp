// The JPEG loader: grey stays 8 bits at every maximum depth, colour becomes 8-bit grey or
// 24-bit blue-green-red, four-component (CMYK, YCCK) pictures are converted, and damaged or
// oversized files give null with a log line and nothing leaked.
#include <cstdlib>

#include <gtest/gtest.h>

#include "image/decoders.h"
#include "image/ibitmap.h"
#include "image_fixtures.h"
#include "tests/support/test_support.h"

namespace {

using imgtest::at;
using imgtest::Decoded;
using imgtest::MaxDepth;

// 16 x 16 of one colour at quality 95: decoded levels are within a few steps.
std::string solid_rgb_jpeg(const char *name, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> px;
    for (int i = 0; i < 256; ++i)
        px.insert(px.end(), {r, g, b});
    std::string path = imgtest::temp_path(name);
    lmqtest::write_jpeg_rgb(path, 16, 16, px);
    return path;
}

TEST(JpegLoaderTest, DepthByComponentsAndMaximum) {
    std::string grey = imgtest::temp_path("grey.jpg");
    lmqtest::write_jpeg_grey(grey, 16, 8, lmqtest::solid_grey(16, 8, 100));
    std::string colour = solid_rgb_jpeg("red.jpg", 255, 0, 0);
    struct Case {
        const std::string *path;
        int max, depth;
    };
    const Case cases[] = {{&grey, 4, 8},   {&grey, 8, 8},   {&grey, 24, 8},
                          {&colour, 4, 8}, {&colour, 8, 8}, {&colour, 24, 24}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << *c.path << " max " << c.max);
        MaxDepth hold(c.max);
        Decoded d{imgtest::decode_file(decode_jpeg, *c.path)};
        ASSERT_NE(d.bm, nullptr);
        EXPECT_EQ(d.bm->depth, c.depth);
        EXPECT_EQ(d.bm->width, 16);
        int r, g, b;
        ASSERT_EQ(get_pixel_rgb(d.bm, 3, 3, &r, &g, &b), 0);
        if (c.path == &grey) {
            EXPECT_NEAR(r, 100, 2);
        } else if (c.depth == 24) {
            EXPECT_NEAR(r, 255, 3); // the accessors read byte 2 as red
            EXPECT_NEAR(g, 0, 3);
            EXPECT_NEAR(b, 0, 3);
        } else {
            EXPECT_NEAR(r, 76, 3); // grey of red
        }
    }
}

TEST(JpegLoaderTest, ColourOrderAtDepth24) {
    MaxDepth hold(24);
    std::string path = solid_rgb_jpeg("teal.jpg", 20, 120, 220);
    Decoded d{imgtest::decode_file(decode_jpeg, path)};
    ASSERT_NE(d.bm, nullptr);
    ASSERT_EQ(d.bm->depth, 24);
    EXPECT_NEAR(at(d.bm, 0, 5), 220, 3); // blue first
    EXPECT_NEAR(at(d.bm, 1, 5), 120, 3);
    EXPECT_NEAR(at(d.bm, 2, 5), 20, 3);
}

TEST(JpegLoaderTest, FourComponentPicturesAreConverted) {
    struct Case {
        const char *name;
        unsigned char stored[4];
        bool adobe, ycck;
        int r, g, b;
    };
    const Case cases[] = {
        // Adobe files store inverted inks: 255 is no ink.
        {"adobe-red.jpg", {255, 0, 0, 255}, true, false, 255, 0, 0},
        {"adobe-grey.jpg", {255, 255, 255, 128}, true, false, 128, 128, 128},
        {"ycck-red.jpg", {255, 0, 0, 255}, true, true, 255, 0, 0},
        {"ycck-blue.jpg", {0, 0, 255, 255}, true, true, 0, 0, 255},
        // Without the marker the inks are as stored.
        {"plain-red.jpg", {0, 255, 255, 0}, false, false, 255, 0, 0},
        {"plain-black.jpg", {0, 0, 0, 255}, false, false, 0, 0, 0},
    };
    for (int max : {8, 24}) {
        MaxDepth hold(max);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " max " << max);
            std::string path = imgtest::temp_path(c.name);
            imgtest::write_jpeg_cmyk(path, 16, 16, c.stored, c.adobe, c.ycck);
            Decoded d{imgtest::decode_file(decode_jpeg, path)};
            ASSERT_NE(d.bm, nullptr);
            EXPECT_EQ(d.bm->depth, max == 24 ? 24 : 8);
            int r, g, b;
            ASSERT_EQ(get_pixel_rgb(d.bm, 7, 7, &r, &g, &b), 0);
            if (max == 24) {
                EXPECT_NEAR(r, c.r, 4);
                EXPECT_NEAR(g, c.g, 4);
                EXPECT_NEAR(b, c.b, 4);
            } else {
                EXPECT_NEAR(r, rgb_to_grey(c.r, c.g, c.b), 4);
            }
        }
    }
}

TEST(JpegLoaderTest, DamagedAndOversizedFilesAreDamagedOrRefused) {
    std::string good = imgtest::temp_path("good.jpg");
    lmqtest::write_jpeg_grey(good, 32, 32, lmqtest::solid_grey(32, 32, 50));
    const std::string bytes = lmqtest::read_file(good);
    const size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Height and width of the frame header, patched to 60000 x 60000 (3.6 GB of grey).
    std::string huge = bytes;
    huge[sof + 5] = huge[sof + 7] = char(0xEA);
    huge[sof + 6] = huge[sof + 8] = char(0x60);
    std::string zero = bytes;
    zero[sof + 7] = zero[sof + 8] = 0; // width 0

    // A progressive picture patched to 16000 x 16000: the grey buffer would fit, the library's
    // whole-image coefficient memory (twice as much) is refused by the same limit.
    lmqtest::JpegFixture small;
    small.width = small.height = 16;
    small.components = 3;
    small.quality = 75;
    small.progressive = true;
    small.rows.assign(16 * 16 * 3, 128);
    std::string prog_path = imgtest::temp_path("prog.jpg");
    lmqtest::write_jpeg(prog_path, small);
    std::string progressive = lmqtest::read_file(prog_path);
    const size_t sof2 = progressive.find("\xFF\xC2");
    ASSERT_NE(sof2, std::string::npos);
    progressive[sof2 + 5] = progressive[sof2 + 7] = char(0x3E);
    progressive[sof2 + 6] = progressive[sof2 + 8] = char(0x80);

    struct Case {
        const char *name;
        std::string content;
        std::string line;
        int max;
    };
    const Case cases[] = {
        {"junk.jpg", std::string("\xFF\xD8\xFF\x00 junk junk junk", 19), "[read_jpeg_file] ", 8},
        {"cut.jpg", bytes.substr(0, 20), "[read_jpeg_file] ", 8},
        {"zero.jpg", zero, "[read_jpeg_file] ", 8},
        {"huge.jpg", huge, "60000x60000 pixels at depth 8 is over the memory limit", 8},
        {"prog.jpg", progressive, "Backing store not supported", 8},
    };
    const std::string refusals[] = {"huge.jpg", "prog.jpg"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MaxDepth hold(c.max);
        imgtest::capture_log();
        std::string path = imgtest::temp_path(c.name);
        lmqtest::write_file(path, c.content);
        DecodeResult r = imgtest::decode_file(decode_jpeg, path);
        EXPECT_EQ(r.bitmap, nullptr);
        const bool refusal = c.name == refusals[0] || c.name == refusals[1];
        EXPECT_EQ(r.status, refusal ? DecodeStatus::refused : DecodeStatus::damaged);
        EXPECT_FALSE(r.reason.empty());
        EXPECT_NE(imgtest::log_text().find(c.line), std::string::npos) << imgtest::log_text();
    }
    // A wide colour picture fits as grey but its colour rows would not fit the header.
    std::vector<unsigned char> px(size_t(22000) * 2 * 3, 90);
    std::string wide = imgtest::temp_path("wide.jpg");
    lmqtest::write_jpeg_rgb(wide, 22000, 2, px);
    {
        MaxDepth hold(8);
        Decoded d{imgtest::decode_file(decode_jpeg, wide)};
        ASSERT_NE(d.bm, nullptr);
        EXPECT_EQ(d.bm->depth, 8);
    }
    MaxDepth hold(24);
    imgtest::capture_log();
    EXPECT_EQ(imgtest::decode_file(decode_jpeg, wide).bitmap, nullptr);
    EXPECT_NE(imgtest::log_text().find("22000x2 pixels at depth 24 is too large for the image "
                                       "header"),
              std::string::npos);
}

TEST(JpegLoaderTest, TruncatedDataIsDecodedWithALoggedWarning) {
    // libjpeg fills what is missing and warns; the page is kept, the warning goes to the log.
    std::vector<unsigned char> px;
    for (int i = 0; i < 64 * 64; ++i)
        px.push_back(static_cast<unsigned char>(i * 13));
    std::string path = imgtest::temp_path("short.jpg");
    lmqtest::write_jpeg_grey(path, 64, 64, px);
    std::string bytes = lmqtest::read_file(path);
    lmqtest::write_file(path, bytes.substr(0, bytes.size() / 2));
    imgtest::capture_log();
    Decoded d{imgtest::decode_file(decode_jpeg, path)};
    ASSERT_NE(d.bm, nullptr);
    EXPECT_NE(imgtest::log_text().find("Premature end of JPEG file"), std::string::npos);
}

} // namespace
