// The page entry points: the content picks the decoder whatever the name says, unknown or short
// content becomes a 10 x 10 page, adjustments are applied to what was decoded, a failing
// decoder gives a typed result, files are read whole (and never blocked on), and every
// decoder speaks through the diagnostic log only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        Decoded d{load_picture_file(table, *c.path)};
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
        Decoded d{load_picture_file(table, path)};
        ASSERT_NE(d.bm, nullptr);
        EXPECT_EQ(d.result.status, DecodeStatus::ok);
        EXPECT_EQ(d.bm->width, 10);
        EXPECT_EQ(d.bm->height, 10);
        EXPECT_EQ(d.bm->depth, 8);
        EXPECT_EQ(at(d.bm, 9, 9), 255);
    }
    // In memory, fewer than 8 bytes are no picture even when they start like one.
    const unsigned char jpeg_start[] = {0xFF, 0xD8, 0xFF, 0xE0};
    Decoded short_jpeg{decode_picture(table, jpeg_start)};
    ASSERT_NE(short_jpeg.bm, nullptr);
    EXPECT_EQ(short_jpeg.bm->width, 10);
    // Nothing to read (missing, a folder, a FIFO nobody writes to) reads as no content, at once.
    const std::string folder = imgtest::temp_path("folder.png");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string fifo = imgtest::temp_path("fifo.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {imgtest::temp_path("missing.png"), folder, fifo}) {
        SCOPED_TRACE(path);
        Decoded d{load_picture_file(table, path)};
        ASSERT_NE(d.bm, nullptr);
        EXPECT_EQ(d.bm->width, 10);
    }
}

TEST(ImageLoaderTest, FilesOverTheInputLimitAreRefusedUnread) {
    lmqtest::use_fresh_device_root();
    const std::string path = imgtest::temp_path("vast.png");
    lmqtest::write_file(path, "\x89PNG\r\n\x1A\n");
    ASSERT_EQ(truncate(path.c_str(), off_t(kMaxImageBytes + 1)), 0); // sparse: costs nothing
    imgtest::capture_log();
    DecodeResult r = load_picture_file(neutral(), path);
    EXPECT_EQ(r.bitmap, nullptr);
    EXPECT_EQ(r.status, DecodeStatus::refused);
    EXPECT_NE(imgtest::log_text().find("over the input limit"), std::string::npos);
    unlink(path.c_str());
}

TEST(ImageLoaderTest, AdjustmentsAreAppliedAndFailuresAreDamaged) {
    lmqtest::use_fresh_device_root();
    std::string path = imgtest::temp_path("grey.png");
    lmqtest::write_png_grey(path, 4, 1, {0, 100, 200, 255});
    AdjustmentTable brighter;
    build_adjustment_table(brighter, 32, 0, 1.0);
    imgtest::capture_log();
    Decoded d{load_picture_file(brighter, path)};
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
    DecodeResult cut = load_picture_file(brighter, path);
    EXPECT_EQ(cut.bitmap, nullptr);
    EXPECT_EQ(cut.status, DecodeStatus::damaged);
    EXPECT_EQ(imgtest::log_text().find("ModifyImage"), std::string::npos);
}

// Damaged content of every kind: each decoder and the library under it report in the
// diagnostic log, under the decoder's tag, and nothing goes to standard error.
TEST(ImageLoaderTest, DecodersReportThroughTheLogOnly) {
    lmqtest::use_fresh_device_root();
    std::string png_path = imgtest::temp_path("noise.png");
    std::vector<unsigned char> noise(64 * 64);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<unsigned char>(i * 37 ^ i >> 3);
    lmqtest::write_png_grey(png_path, 64, 64, noise);
    std::string png = lmqtest::read_file(png_path);
    for (size_t i = png.find("IDAT") + 40; i < png.find("IDAT") + 80; ++i)
        png[i] = char(png[i] ^ 0x5A);
    std::string jpeg_path = imgtest::temp_path("cut.jpg");
    lmqtest::write_jpeg_grey(jpeg_path, 64, 64, noise);
    const std::string jpeg = lmqtest::read_file(jpeg_path);
    const std::pair<std::string, std::string> cases[] = {
        {png, "[read_png_file] libpng error: "},
        {jpeg.substr(0, 30), "[read_jpeg_file] "},
        {std::string("MM\0*\0\0\0\x08\0\0", 10), "[read_tiff_file] libtiff error"},
        {std::string("BM") + std::string(12, '\0') + std::string(4, '\x7f'),
         "[read_bmp_file] Cannot read BMP file header"},
        {std::string("GIF89a\x02\0\x02\0\x80\0\0") + std::string(6, '\0') + "\x99",
         "[read_gif_file] illegal GIF block type"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        imgtest::capture_log();
        testing::internal::CaptureStderr();
        DecodeResult r = decode_picture(
            neutral(), {reinterpret_cast<const uint8_t *>(c.first.data()), c.first.size()});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(r.status, DecodeStatus::damaged);
        EXPECT_NE(imgtest::log_text().find(c.second), std::string::npos) << imgtest::log_text();
    }
}

} // namespace
