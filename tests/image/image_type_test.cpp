// Picture detection by name and by content, and reading first bytes without ever blocking.
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "image/image_type.h"
#include "image_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// Checks picture detection from three sides: the name alone, the first bytes in memory, and the
// first bytes of a file on disk. The name tests need no files; the file tests write theirs under
// temp_path, often with an extension that contradicts the content, to show that the content wins.
// Whatever cannot be read as a picture has to come back as kImageUnknown.
TEST(ImageTypeTest, PictureExtensions) {
    struct Case {
        const char *name;
        bool picture;
    };
    // The dot is not required, so "xgif" and a bare "gif" count, while "if" is too short. The
    // match is at the very end: a trailing space or a further ".txt" defeats it.
    const Case cases[] = {
        {"PAGE01.JPG", true}, {"a.Tiff", true},  {"x.jpeg", true},  {"photo.jpeg.txt", false},
        {"readme", false},    {"xgif", true},    {"gif", true},     {"if", false},
        {"c.BmP", true},      {"d.png", true},   {"e.tif", true},   {"", false},
        {"f.jpe", false},     {"g.webp", true},  {"h.PNG ", false}, {"i.AVIF", true},
        {"j.heic", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(has_image_extension(c.name), c.picture) << c.name;
}

TEST(ImageTypeTest, EndsWithIgnoringCase) {
    EXPECT_TRUE(ends_with_nocase("Book.CBZ", ".cbz"));
    EXPECT_TRUE(ends_with_nocase("x", ""));
    // The suffix is longer than the name (4 characters against 2), so the comparison must not
    // start before the name's beginning.
    EXPECT_FALSE(ends_with_nocase("bz", ".cbz"));
    EXPECT_FALSE(ends_with_nocase("a.cbr", ".cbz"));
    // Only ASCII letters fold: bytes above 127 compare as they are.
    EXPECT_FALSE(ends_with_nocase("a\xC3\x89", "\xC3\xA9"));
}

TEST(ImageTypeTest, Signatures) {
    struct Case {
        std::string bytes;
        ImageType type;
    };
    const Case cases[] = {
        {"GIF87a\0\0", kImageGif},
        {"GIF89a\0\0", kImageGif},
        {"GIF88a\0\0", kImageUnknown},
        {std::string("\x49\x49\x2A\x00\x08\0\0\0", 8), kImageTiff},
        {std::string("\x4D\x4D\x00\x2A\0\0\0\x08", 8), kImageTiff},
        {std::string("\x4D\x4D\x2A\x00\0\0\0\0", 8), kImageUnknown},
        {"\xFF\xD8\xFF\xE0\0\0\0\0", kImageJpeg},
        {"\xFF\xD8\xFE\xE0\0\0\0\0", kImageUnknown},
        {"\x89PNG\r\n\x1A\n", kImagePng},
        {"\x89PNG\r\n\x1A\x0B", kImageUnknown},
        {"BMxxxxxx", kImageBmp},
        {"BM\0\0\0\0\0\0", kImageBmp},
        {"bm\0\0\0\0\0\0", kImageUnknown},
        {"\0\0\0\0\0\0\0\0", kImageUnknown},
    };
    for (const Case &c : cases) {
        std::string header = c.bytes;
        // A plain literal converted to std::string ends at its first NUL, so "BM\0\0\0\0\0\0"
        // arrives as 2 bytes and is padded back to 8 here. The TIFF entries have NULs before later
        // non-zero bytes, which padding could not restore, so they pass an explicit length.
        header.resize(8, '\0');
        EXPECT_EQ(detect_image_type(reinterpret_cast<const unsigned char *>(header.data()), header.size()), c.type)
            << testing::PrintToString(c.bytes);
    }
    // Only as many bytes as given are compared: a 3-byte JPEG start is enough, 2 are not.
    const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF};
    EXPECT_EQ(detect_image_type(jpeg, 3), kImageJpeg);
    EXPECT_EQ(detect_image_type(jpeg, 2), kImageUnknown);
    // The length claims 8 bytes, so the null pointer itself has to be caught.
    EXPECT_EQ(detect_image_type(nullptr, 8), kImageUnknown);
}

TEST(ImageTypeTest, FileContentDecides) {
    struct Case {
        const char *name;
        std::string content;
        ImageType type;
    };
    // Eight bytes are enough for a file, as exact.bmp shows; the PNG signature missing its last
    // byte is not.
    const Case cases[] = {
        {"cover.png", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), kImageJpeg},
        {"short.png", "\x89PNG\r\n\x1A", kImageUnknown}, // 7 bytes
        {"exact.bmp", "BM123456", kImageBmp},
        {"empty.gif", "", kImageUnknown},
        {"noext", std::string("GIF89a\1\0\1\0", 10), kImageGif},
    };
    for (const Case &c : cases) {
        std::string path = imgtest::temp_path(c.name);
        lmqtest::write_file(path, c.content);
        EXPECT_EQ(detect_file_image_type(path), c.type) << c.name;
    }
    EXPECT_EQ(detect_file_image_type(""), kImageUnknown);
    EXPECT_EQ(detect_file_image_type(imgtest::temp_path("missing.png")), kImageUnknown);
    // The picture extension makes sure a folder is not accepted on its name.
    std::string folder = imgtest::temp_path("folder.png");
    lmqtest::make_dirs(folder);
    EXPECT_EQ(detect_file_image_type(folder), kImageUnknown);
}

TEST(ImageTypeTest, FifoDoesNotBlock) {
    std::string fifo = imgtest::temp_path("pipe.jpg");
    // Nobody opens the write end, so an ordinary blocking open for reading would wait forever.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(10); // a blocking open or read ends the test process instead of hanging it
    EXPECT_EQ(detect_file_image_type(fifo), kImageUnknown);
    // Cancels the pending alarm, which would otherwise end the process during a later test.
    alarm(0);
    // mkfifo fails on an existing name, so removing it lets the test run again in the same
    // process.
    unlink(fifo.c_str());
}

} // namespace
