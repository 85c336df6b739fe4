// The TIFF loader: depth from the sample layout within the output limits (never a depth the
// accessors cannot write), colours through the RGBA reader, size limits before allocation.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "image/ibitmap.h"
#include "image/image_loader.h"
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
    int depth4, depth8, depth24;
};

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
    out.push_back({"1-bit", fixture(1, 1, 1, {0x40}), 4, 4, 4});
    out.push_back({"4-bit grey", fixture(1, 4, 1, {0x3C}), 4, 4, 4});
    out.push_back({"8-bit grey", fixture(1, 8, 1, {51, 204}), 4, 8, 8});
    out.push_back({"min-is-white", fixture(1, 8, 0, {204, 51}), 4, 8, 8});
    Bytes grey16(4);
    uint16_t g16[] = {51 * 257, 204 * 257};
    std::memcpy(grey16.data(), g16, 4);
    out.push_back({"16-bit grey", fixture(1, 16, 1, grey16), 4, 8, 8});
    out.push_back({"grey+alpha", fixture(2, 8, 1, {51, 255, 204, 0}, 1), 4, 8, 8});
    out.push_back({"rgb", fixture(3, 8, 2, {51, 51, 51, 204, 204, 204}), 4, 8, 24});
    out.push_back({"rgba", fixture(4, 8, 2, {51, 51, 51, 255, 204, 204, 204, 255}, 1), 4, 8, 24});
    Bytes rgb16(12);
    uint16_t c16[] = {51 * 257, 51 * 257, 51 * 257, 204 * 257, 204 * 257, 204 * 257};
    std::memcpy(rgb16.data(), c16, 12);
    out.push_back({"16-bit rgb", fixture(3, 16, 2, rgb16), 4, 8, 24});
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
        MaxDepth hold(max);
        for (const Layout &l : layouts()) {
            SCOPED_TRACE(testing::Message() << l.name << " max " << max);
            std::string path = imgtest::temp_path("page.tif");
            imgtest::write_tiff(path, l.fx);
            Decoded d{read_tiff_file(path.c_str())};
            ASSERT_NE(d.bm, nullptr);
            EXPECT_EQ(d.bm->depth, max == 4 ? l.depth4 : max == 8 ? l.depth8 : l.depth24);
            int dark = get_pixel_grey(d.bm, 0, 0);
            int light = get_pixel_grey(d.bm, 1, 0);
            if (l.fx.bits == 1) { // black, white
                EXPECT_EQ(dark, 0);
                EXPECT_EQ(light, 255);
            } else if (d.bm->depth == 4 || l.fx.bits == 4) { // nibbles 3 and 12
                EXPECT_EQ(dark, 51);
                EXPECT_EQ(light, 204);
            } else {
                EXPECT_NEAR(dark, 51, 1);
                EXPECT_NEAR(light, 204, 1);
            }
        }
    }
}

TEST(TiffLoaderTest, ColourIsBlueGreenRed) {
    MaxDepth hold(24);
    std::string path = imgtest::temp_path("colour.tif");
    imgtest::write_tiff(path, fixture(3, 8, 2, {10, 20, 30, 255, 0, 0}));
    Decoded d{read_tiff_file(path.c_str())};
    ASSERT_NE(d.bm, nullptr);
    ASSERT_EQ(d.bm->depth, 24);
    const unsigned char want[] = {30, 20, 10, 0, 0, 255};
    EXPECT_EQ(0, std::memcmp(d.bm->data, want, 6));
}

TEST(TiffLoaderTest, OversizedPicturesAreRefusedBeforeAllocation) {
    struct Case {
        int width, height, bits;
        const char *line;
    };
    const Case cases[] = {
        {70000, 1, 1, "70000x1 pixels at depth 4 is too large for the image header"},
        // 100 Mpixel of 1 bit: the 4-bit buffer fits, the 400 MB raster does not.
        {10000, 10000, 1,
         "10000x10000 pixels need a 400000000-byte raster, over the memory "
         "limit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TiffFixture fx;
        fx.width = c.width;
        fx.height = c.height;
        fx.bits = c.bits;
        fx.deflate = true;
        fx.rows.assign(size_t((c.width + 7) / 8) * size_t(c.height), 0);
        std::string path = imgtest::temp_path("huge.tif");
        imgtest::write_tiff(path, fx);
        imgtest::capture_log();
        EXPECT_EQ(read_tiff_file(path.c_str()), nullptr);
        EXPECT_NE(imgtest::log_text().find("[read_tiff_file] File " + path + ": " + c.line),
                  std::string::npos)
            << imgtest::log_text();
    }
}

TEST(TiffLoaderTest, UnreadableFilesGiveNull) {
    std::string good = imgtest::temp_path("good.tif");
    TiffFixture fx = fixture(1, 8, 1, Bytes(64 * 64, 7));
    fx.width = fx.height = 64;
    imgtest::write_tiff(good, fx);
    std::string bytes = lmqtest::read_file(good);
    const std::string contents[] = {
        std::string("II*\0", 4),                // no directory
        std::string("MM\0*\0\0\0\x08\0\0", 10), // an empty directory
        bytes.substr(0, 100),                   // the rows cut off
    };
    for (const std::string &content : contents) {
        std::string path = imgtest::temp_path("bad.tif");
        lmqtest::write_file(path, content);
        EXPECT_EQ(read_tiff_file(path.c_str()), nullptr);
    }
    EXPECT_EQ(read_tiff_file(imgtest::temp_path("missing.tif").c_str()), nullptr);
}

} // namespace
