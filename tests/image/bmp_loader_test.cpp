// The BMP loader over small files built byte by byte: the header variants, every bit count,
// bit fields, both run-length encodings, files cut short, and the files it must refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "image/decode_limits.h"
#include "image/decoders.h"
#include "image/ibitmap.h"
#include "image_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// The loader's own messages logged since the last capture_log, without its tag (the shared
// size refusal line is left out: the image buffer tests pin it down).
std::vector<std::string> messages() {
    std::vector<std::string> out;
    std::istringstream lines(imgtest::log_text());
    const std::string tag = "[read_bmp_file] ";
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, tag.size(), tag) == 0 &&
            line.find(" pixels at depth ") == std::string::npos)
            out.push_back(line.substr(tag.size()));
    return out;
}

void put16(std::string &s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put32(std::string &s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s += char(b);
    return s;
}

// A bitmap file: the info header of the given size, optional bit-field masks behind it, the
// colour table (already in entry format) and the pixel data.
struct Bmp {
    uint32_t info_size = 40;
    int32_t width = 1;
    int32_t height = 1;
    int bit_count = 24;
    uint32_t compression = 0;
    uint32_t colours_used = 0;
    std::string masks;
    std::string table;
    std::string pixels;
    int64_t data_offset = -1; // -1: right behind the table

    std::string file() const {
        std::string info;
        put32(info, info_size);
        if (info_size == 12) {
            put16(info, uint16_t(width));
            put16(info, uint16_t(height));
            put16(info, 1);
            put16(info, uint16_t(bit_count));
        } else {
            put32(info, uint32_t(width));
            put32(info, uint32_t(height));
            put16(info, 1);
            put16(info, uint16_t(bit_count));
            put32(info, compression);
            put32(info, uint32_t(pixels.size()));
            put32(info, 2835);
            put32(info, 2835);
            put32(info, colours_used);
            put32(info, 0);
        }
        info.resize(info_size, '\0');
        uint32_t offset = uint32_t(14 + info.size() + masks.size() + table.size());
        if (data_offset >= 0) offset = uint32_t(data_offset);
        std::string out = "BM";
        put32(out, uint32_t(14 + info.size() + masks.size() + table.size() + pixels.size()));
        put32(out, 0);
        put32(out, offset);
        return out + info + masks + table + pixels;
    }
};

using imgtest::pixels_of;
using imgtest::Rgb;

// Colour table entries (blue, green, red[, 0]) from red, green, blue triples.
std::string table_of(const std::vector<Rgb> &colours, int entry_size = 4) {
    std::string s;
    for (const Rgb &c : colours) {
        s += char(c.b);
        s += char(c.g);
        s += char(c.r);
        if (entry_size == 4) s += '\0';
    }
    return s;
}

class BmpLoader : public ::testing::Test {
  protected:
    void SetUp() override {
        imgtest::capture_log();
        set_max_depth(24);
    }
    void TearDown() override { set_max_depth(8); }

    // The decoded buffer (the caller frees it), null when the loader fails; last_ keeps the
    // status and reason.
    ibitmap *load(const std::string &content) {
        last_ = decode_bmp({reinterpret_cast<const uint8_t *>(content.data()), content.size()});
        return last_.bitmap.release();
    }

    DecodeResult last_;
};

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0}, kGrey{100, 100, 100};

// Picture (top row first) rgb 2 x 2: red green / blue white.
Bmp two_by_two_24(bool top_down) {
    Bmp b;
    b.width = 2;
    b.height = top_down ? -2 : 2;
    // Each row: 6 data bytes and 2 bytes of padding, filled with junk that must be skipped.
    std::string top = bytes({0, 0, 255, 0, 255, 0, 0xEE, 0xEE});
    std::string bottom = bytes({255, 0, 0, 255, 255, 255, 0xEE, 0xEE});
    b.pixels = top_down ? top + bottom : bottom + top;
    return b;
}

struct DecodeCase {
    const char *name;
    Bmp bmp;
    int max_depth;
    int width, height, depth;
    std::vector<Rgb> expected; // top row first
};

std::vector<DecodeCase> decode_cases() {
    std::vector<DecodeCase> cases;
    cases.push_back(
        {"24-bit bottom-up", two_by_two_24(false), 24, 2, 2, 24, {kRed, kGreen, kBlue, kWhite}});
    cases.push_back(
        {"24-bit top-down", two_by_two_24(true), 24, 2, 2, 24, {kRed, kGreen, kBlue, kWhite}});
    {
        // 16 colours used: a 64-byte table; index 20 lies beyond it and reads as black.
        Bmp b;
        b.bit_count = 8;
        b.width = 3;
        b.colours_used = 16;
        std::vector<Rgb> colours(16, kGrey);
        colours[3] = kBlue;
        colours[15] = kRed;
        b.table = table_of(colours);
        b.pixels = bytes({3, 15, 20, 0x33});
        cases.push_back(
            {"8-bit, 16-entry table", b, 24, 3, 1, 8, {{29, 29, 29}, {76, 76, 76}, kBlack}});
    }
    {
        // 12-byte header: 16-bit sizes, 3-byte entries; 4 bits with an odd width.
        Bmp b;
        b.info_size = 12;
        b.bit_count = 4;
        b.width = 3;
        b.height = 2;
        std::vector<Rgb> colours(16, kBlack);
        colours[1] = kWhite;
        colours[2] = {136, 136, 136};
        b.table = table_of(colours, 3);
        b.pixels = bytes({0x12, 0x10, 0, 0, 0x21, 0x00, 0, 0}); // bottom row, then top row
        cases.push_back({"12-byte header, 4-bit",
                         b,
                         24,
                         3,
                         2,
                         4,
                         {{136, 136, 136}, kWhite, kBlack, kWhite, {136, 136, 136}, kWhite}});
    }
    {
        // 16-byte OS/2 2.x header: 3-byte entries; no compression field in the header.
        Bmp b;
        b.info_size = 16;
        b.bit_count = 8;
        b.width = 2;
        b.colours_used = 0;
        std::vector<Rgb> colours(256, kBlack);
        colours[1] = kWhite;
        b.table = table_of(colours, 3);
        b.pixels = bytes({1, 0, 0, 0});
        cases.push_back({"16-byte header, 8-bit", b, 8, 2, 1, 8, {kWhite, kBlack}});
    }
    {
        // 1 bit, 9 pixels: the ninth is bit 7 of the second byte; index 0 is white here.
        Bmp b;
        b.bit_count = 1;
        b.width = 9;
        b.table = table_of({kWhite, kBlack});
        b.pixels = bytes({0xA5, 0x80, 0x00, 0x00});
        std::vector<Rgb> e;
        for (int bit : {1, 0, 1, 0, 0, 1, 0, 1, 1})
            e.push_back(bit ? kBlack : kWhite);
        cases.push_back({"1-bit through its table", b, 24, 9, 1, 4, e});
    }
    {
        // 16 bits uncompressed are 5-5-5; with maximum depth 24 the buffer is 24 bits.
        Bmp b;
        b.bit_count = 16;
        b.width = 3;
        b.pixels = bytes({0x00, 0x7C, 0x10, 0x00, 0xFF, 0x7F, 0, 0});
        cases.push_back({"16-bit 5-5-5", b, 24, 3, 1, 24, {kRed, {0, 0, 132}, kWhite}});
    }
    {
        // Bit fields 5-6-5: the green channel has 6 bits.
        Bmp b;
        b.bit_count = 16;
        b.compression = 3;
        b.width = 4;
        b.masks = bytes({0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0});
        b.pixels = bytes({0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x00, 0x04});
        cases.push_back(
            {"16-bit bit fields 5-6-5", b, 24, 4, 1, 24, {kRed, kGreen, kBlue, {0, 130, 0}}});
    }
    {
        Bmp b;
        b.bit_count = 32;
        b.width = 2;
        b.pixels = bytes({10, 20, 30, 99, 255, 0, 0, 99});
        cases.push_back({"32-bit BGRX", b, 24, 2, 1, 24, {{30, 20, 10}, kBlue}});
    }
    {
        // Bit fields with red in the lowest byte: the masks, not the byte order, decide.
        Bmp b;
        b.bit_count = 32;
        b.compression = 3;
        b.width = 2;
        b.masks = bytes({0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0});
        b.pixels = bytes({10, 20, 30, 0, 255, 0, 0, 0});
        cases.push_back({"32-bit bit fields", b, 24, 2, 1, 24, {{10, 20, 30}, kRed}});
    }
    {
        Bmp b = two_by_two_24(false);
        cases.push_back({"24-bit with maximum depth 8 is grey",
                         b,
                         8,
                         2,
                         2,
                         8,
                         {{76, 76, 76}, {150, 150, 150}, {29, 29, 29}, kWhite}});
    }
    return cases;
}

TEST_F(BmpLoader, DecodesEveryLayout) {
    for (const DecodeCase &c : decode_cases()) {
        SCOPED_TRACE(c.name);
        set_max_depth(c.max_depth);
        ibitmap *bm = load(c.bmp.file());
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(bm->width, c.width);
        EXPECT_EQ(bm->height, c.height);
        EXPECT_EQ(bm->depth, c.depth);
        EXPECT_EQ(pixels_of(bm), c.expected);
        EXPECT_TRUE(messages().empty());
        free(bm);
    }
}

struct RefusedCase {
    const char *name;
    std::string content;
    std::string message;
};

TEST_F(BmpLoader, RefusesWhatItCannotDecode) {
    auto with = [](auto change) {
        Bmp b = two_by_two_24(false);
        change(b);
        return b.file();
    };
    std::string short_header = two_by_two_24(false).file().substr(0, 30);
    std::vector<RefusedCase> cases = {
        {"not a bitmap", "BA" + std::string(60, '\0'), "File is not BMP"},
        {"one byte", "B", "File is not BMP"},
        {"cut inside the info header", short_header, "Cannot read BMP file header"},
        {"info header too small", with([](Bmp &b) { b.info_size = 8; }),
         "Cannot process BMP file with info header size 8"},
        {"bit count 2", with([](Bmp &b) { b.bit_count = 2; }),
         "Cannot process BMP file with bit count 2"},
        {"bit count 0", with([](Bmp &b) { b.bit_count = 0; }),
         "Cannot process BMP file with bit count 0"},
        {"embedded JPEG", with([](Bmp &b) { b.compression = 4; }),
         "Cannot process BMP file with compression 4"},
        {"embedded PNG", with([](Bmp &b) { b.compression = 5; }),
         "Cannot process BMP file with compression 5"},
        {"unknown compression", with([](Bmp &b) { b.compression = 77; }),
         "Cannot process BMP file with compression 77"},
        {"bit fields at 24 bits", with([](Bmp &b) { b.compression = 3; }),
         "Cannot process BMP file with compression 3"},
        {"OS/2 Huffman", with([](Bmp &b) {
             b.info_size = 64;
             b.compression = 3;
             b.bit_count = 16;
         }),
         "Cannot process BMP file with compression 3"},
        {"run-length at 24 bits", with([](Bmp &b) { b.compression = 1; }),
         "Cannot process run-length BMP file with bit count 24"},
        {"negative width", with([](Bmp &b) { b.width = -2; }),
         "Wrong image parameters; can't allocate space for scanline buffer"},
        {"zero width", with([](Bmp &b) { b.width = 0; }),
         "Wrong image parameters; can't allocate space for scanline buffer"},
        {"zero height", with([](Bmp &b) { b.height = 0; }),
         "Wrong image parameters; can't allocate space for scanline buffer"},
        {"width over 65535", with([](Bmp &b) { b.width = 65536; }),
         "Can't allocate space for ibitmap"},
        {"height under -65535", with([](Bmp &b) { b.height = -65536; }),
         "Can't allocate space for ibitmap"},
        {"most negative height", with([](Bmp &b) { b.height = INT32_MIN; }),
         "Can't allocate space for ibitmap"},
        {"over the memory limit", with([](Bmp &b) {
             b.width = 65535;
             b.height = 65535;
         }),
         "Can't allocate space for ibitmap"},
        {"run-length data offset past the end", with([](Bmp &b) {
             b.bit_count = 8;
             b.compression = 1;
             b.data_offset = 100000;
         }),
         "Can't allocate space for compressed scanline buffer"},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.name);
        imgtest::capture_log();
        EXPECT_EQ(load(c.content), nullptr);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], c.message);
    }
}

// A file cut inside its rows keeps the rows it holds; the rest are white, the first row that
// could not be read is named.
TEST_F(BmpLoader, FileCutShortKeepsItsRows) {
    struct Cut {
        const char *name;
        bool top_down;
        std::vector<Rgb> expected;
        const char *message;
    };
    // Picture rows red / green / blue, one pixel each; the file holds one and a half rows.
    const Cut cuts[] = {
        {"bottom-up", false, {kWhite, kWhite, kBlue}, "scanline 1: Read error"},
        {"top-down", true, {kRed, kWhite, kWhite}, "scanline 1: Read error"},
    };
    for (const Cut &c : cuts) {
        SCOPED_TRACE(c.name);
        imgtest::capture_log();
        Bmp b;
        b.height = c.top_down ? -3 : 3;
        std::string red = bytes({0, 0, 255, 0}), green = bytes({0, 255, 0, 0}),
                    blue = bytes({255, 0, 0, 0});
        b.pixels = c.top_down ? red + green.substr(0, 2) : blue + green.substr(0, 2);
        ibitmap *bm = load(b.file());
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(pixels_of(bm), c.expected);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        free(bm);
    }
}

// A few bytes declaring a large uncompressed picture are damaged before the page is
// allocated, instead of costing the memory of the rows they lack.
TEST_F(BmpLoader, FileFarTooShortForItsRowsIsDamagedBeforeAllocation) {
    set_max_depth(8);
    for (int side : {16000, 4000}) {
        SCOPED_TRACE(side);
        Bmp b = two_by_two_24(false);
        b.width = b.height = side;
        b.pixels += std::string(102 - 54 - b.pixels.size(), '\x7f'); // a 102-byte file
        const std::string file = b.file();
        ASSERT_EQ(file.size(), 102u);
        imgtest::capture_log();
        EXPECT_EQ(load(file), nullptr);
        const uint64_t page = 8 + uint64_t(side) * uint64_t(side);
        if (page > page_byte_limit()) {
            EXPECT_EQ(last_.status, DecodeStatus::refused);
            continue;
        }
        EXPECT_EQ(last_.status, DecodeStatus::damaged);
        const std::string rows = std::to_string(uint64_t(side) * uint64_t(side) * 3);
        const std::string want = std::to_string(side) + "x" + std::to_string(side) +
                                 " pixels need " + rows + " bytes of rows; the file holds fewer";
        EXPECT_EQ(messages(), std::vector<std::string>{want});
        EXPECT_EQ(last_.reason, want);
    }
}

// Run-length pictures; the colour table maps index k to grey k (8 bits) or k x 17 (4 bits),
// so the grey levels give the indexes back. Lines are listed top row first.
struct RleCase {
    const char *name;
    int bit_count;
    int width, height; // negative height: stored top-down
    std::string data;
    std::vector<int> expected;
};

TEST_F(BmpLoader, RunLengthData) {
    const std::vector<RleCase> cases = {
        {"RLE8 run", 8, 5, 1, bytes({0x05, 0x0A, 0, 1}), {10, 10, 10, 10, 10}},
        {"RLE4 run alternates nibbles", 4, 4, 1, bytes({0x04, 0xAB, 0, 1}), {10, 11, 10, 11}},
        {"RLE8 absolute run, padded", 8, 4, 1, bytes({0, 3, 1, 2, 3, 0, 1, 7}), {1, 2, 3, 7}},
        {"RLE4 absolute run of 3 takes 2 bytes",
         4,
         4,
         1,
         bytes({0, 3, 0x12, 0x30, 1, 0xF0}),
         {1, 2, 3, 15}},
        {"RLE4 absolute run of 5 takes 4 bytes",
         4,
         6,
         1,
         bytes({0, 5, 0x12, 0x34, 0x50, 0x00, 1, 0xF0}),
         {1, 2, 3, 4, 5, 15}},
        {"end of line after a full line skips nothing",
         8,
         2,
         2,
         bytes({2, 5, 0, 0, 2, 6, 0, 0, 0, 1}),
         {6, 6, 5, 5}},
        {"end of line inside a line", 8, 3, 2, bytes({1, 5, 0, 0, 1, 6}), {6, 0, 0, 5, 0, 0}},
        {"delta", 8, 3, 2, bytes({0, 2, 1, 1, 1, 9}), {0, 9, 0, 0, 0, 0}},
        {"a run longer than its line goes on in the next", 8, 2, 2, bytes({3, 4}), {4, 0, 4, 4}},
        {"a run longer than the picture stops at its end",
         8,
         2,
         1,
         bytes({0xFF, 7, 0xFF, 8}),
         {7, 7}},
        {"an absolute run longer than the picture",
         4,
         2,
         1,
         bytes({0, 0xFF, 0x12, 0x34, 0x56}),
         {1, 2}},
        {"delta beyond the picture", 8, 2, 1, bytes({0, 2, 0xFF, 0xFF, 1, 5}), {0, 0}},
        {"absolute run cut by the end of data", 8, 4, 1, bytes({0, 4, 1, 2}), {1, 2, 0, 0}},
        {"delta cut by the end of data", 8, 2, 1, bytes({0, 2, 1}), {0, 0}},
        {"a lone last byte", 8, 4, 1, bytes({3, 2, 5}), {2, 2, 2, 0}},
        {"end of picture", 8, 2, 1, bytes({1, 3, 0, 1, 1, 4}), {3, 0}},
        // A negative height keeps its meaning: the first line is the top row.
        {"top-down file", 8, 2, -2, bytes({1, 5, 0, 0, 1, 6}), {5, 0, 6, 0}},
    };
    set_max_depth(8);
    for (const RleCase &c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.bit_count = c.bit_count;
        b.compression = c.bit_count == 8 ? 1 : 2;
        b.width = c.width;
        b.height = c.height;
        std::vector<Rgb> colours;
        int scale = c.bit_count == 8 ? 1 : 17;
        for (int k = 0; k < (1 << c.bit_count); ++k)
            colours.push_back({k * scale, k * scale, k * scale});
        b.table = table_of(colours);
        b.pixels = c.data;
        ibitmap *bm = load(b.file());
        ASSERT_NE(bm, nullptr);
        std::vector<int> got;
        for (const Rgb &px : pixels_of(bm))
            got.push_back(px.r / scale);
        EXPECT_EQ(got, c.expected);
        free(bm);
    }
}

} // namespace
