// The page entry point: the content picks the decoder whatever the name says, unknown or short
// content becomes a 10 x 10 page, adjustments are applied to what was decoded, and a failing
// decoder gives null.
#include <cstdlib>

#include <gtest/gtest.h>

#include "image/adjustments.h"
#include "image/ibitmap.h"
#include "image/image_loader.h"
#include "image_fixtures.h"
#include "tests/support/test_support.h"

namespace {

using imgtest::at;
using imgtest::Decoded;
using imgtest::MaxDepth;

AdjustmentTable neutral() {
    AdjustmentTable table;
    build_adjustment_table(table, 0, 0, 1.0);
    return table;
}

TEST(ImageLoaderTest, ContentPicksTheDecoder) {
    lmqtest::use_fresh_device_root();
    MaxDepth hold(24);
    std::string jpeg_named_png = imgtest::temp_path("cover.png");
    lmqtest::write_jpeg_grey(jpeg_named_png, 12, 6, lmqtest::solid_grey(12, 6, 60));
    std::string png_named_jpg = imgtest::temp_path("page.jpg");
    lmqtest::write_png_rgb(png_named_jpg, 3, 2, std::vector<unsigned char>(18, 9));
    std::string tiff_noext = imgtest::temp_path("scan");
    imgtest::TiffFixture fx;
    fx.width = 5;
    fx.rows = {1, 2, 3, 4, 5};
    imgtest::write_tiff(tiff_noext, fx);

    struct Case {
        const std::string *path;
        int width, height, depth;
    };
    const Case cases[] = {
        {&jpeg_named_png, 12, 6, 8}, {&png_named_jpg, 3, 2, 24}, {&tiff_noext, 5, 1, 8}};
    const AdjustmentTable table = neutral();
    for (const Case &c : cases) {
        SCOPED_TRACE(*c.path);
        Decoded d{load_image_file(table, *c.path)};
        ASSERT_NE(d.bm, nullptr);
        EXPECT_EQ(d.bm->width, c.width);
        EXPECT_EQ(d.bm->height, c.height);
        EXPECT_EQ(d.bm->depth, c.depth);
    }
}

TEST(ImageLoaderTest, UnknownContentBecomesATenByTenPage) {
    lmqtest::use_fresh_device_root();
    const std::pair<const char *, std::string> cases[] = {
        {"seven.png", "\x89PNG\r\n\x1A"},
        {"gif88.gif", "GIF88a-not-a-gif"},
        {"text.jpg", "hello, world"},
        {"empty.bmp", ""},
    };
    const AdjustmentTable table = neutral();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        std::string path = imgtest::temp_path(c.first);
        lmqtest::write_file(path, c.second);
        Decoded d{load_image_file(table, path)};
        ASSERT_NE(d.bm, nullptr);
        EXPECT_EQ(d.bm->width, 10);
        EXPECT_EQ(d.bm->height, 10);
    }
    Decoded missing{load_image_file(table, imgtest::temp_path("missing.png"))};
    ASSERT_NE(missing.bm, nullptr);
    EXPECT_EQ(missing.bm->width, 10);
}

TEST(ImageLoaderTest, AdjustmentsAreAppliedAndFailuresGiveNull) {
    lmqtest::use_fresh_device_root();
    std::string path = imgtest::temp_path("grey.png");
    lmqtest::write_png_grey(path, 4, 1, {0, 100, 200, 255});
    AdjustmentTable brighter;
    build_adjustment_table(brighter, 32, 0, 1.0);
    imgtest::capture_log();
    Decoded d{load_image_file(brighter, path)};
    ASSERT_NE(d.bm, nullptr);
    EXPECT_EQ(at(d.bm, 0, 0), 32);
    EXPECT_EQ(at(d.bm, 1, 0), 132);
    EXPECT_EQ(at(d.bm, 2, 0), 232);
    EXPECT_EQ(at(d.bm, 3, 0), 255);
    EXPECT_NE(imgtest::log_text().find("ModifyImage: depth = 8, bytes = 1\n"), std::string::npos);

    // PNG content with its data cut off: the decoder fails, nothing is adjusted.
    std::string bytes = lmqtest::read_file(path);
    lmqtest::write_file(path, bytes.substr(0, bytes.size() - 20));
    imgtest::capture_log();
    EXPECT_EQ(load_image_file(brighter, path), nullptr);
    EXPECT_EQ(imgtest::log_text().find("ModifyImage"), std::string::npos);
}

} // namespace
