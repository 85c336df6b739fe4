// The GIF loader over files built by a small LZW encoder and, for broken streams, by writing
// codes bit by bit: gamma, extensions, interlacing, several images, and every way a stream can
// overrun its raster or its code table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "image/decoders.h"
#include "image/ibitmap.h"
#include "image_fixtures.h"
#include "tests/support/test_support.h"

namespace {

using imgtest::pixels_of;
using imgtest::Rgb;

// Low byte first, as GIF stores its numbers: 300 goes out as 0x2C, 0x01. Bits above the sixteenth
// are dropped.
void put16(std::string &s, int v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

// Packs codes of the given widths least significant bit first.
struct BitWriter {
    std::string out;
    // Bits not yet written out, the oldest lowest. At most 7 remain between calls, so adding a
    // 12-bit code needs 19 bits and cannot overflow.
    uint32_t bits = 0;
    int held = 0;
    // The code must fit in size bits: nothing is masked, so a larger one would spill into the
    // place of the next. Codes 4, 1 and 7 of three bits each make 4 + 8 + 448 = 0x1CC: byte 0xCC
    // goes out and one set bit waits.
    void put(int code, int size) {
        bits |= uint32_t(code) << held;
        held += size;
        while (held >= 8) {
            out += char(bits & 0xFF);
            bits >>= 8;
            held -= 8;
        }
    }
    // Pads the last partial byte with zero bits. The output is not emptied, so a writer serves for
    // one stream.
    std::string finish() {
        if (held > 0) out += char(bits & 0xFF);
        bits = 0;
        held = 0;
        return out;
    }
};

// A plain GIF LZW encoder. With clear_when_full unset the table stays full and no clear code
// is sent (the "deferred clear" that encoders are allowed to use).
std::string lzw_encode(const std::vector<uint8_t> &px, int data_size, bool clear_when_full = true) {
    // The two codes after the roots are reserved. With data_size 2 the roots are 0 to 3, clear is
    // 4, end is 5, and the first free code is 6, written in 3 bits.
    const int clear = 1 << data_size, end = clear + 1;
    int size = data_size + 1, next = clear + 2;
    std::map<std::pair<int, int>, int> table;
    BitWriter w;
    w.put(clear, size);
    if (px.empty()) {
        w.put(end, size);
        return w.finish();
    }
    // cur is the code of the longest string matched so far and not yet written. A pixel that
    // extends it to a known string only moves cur on; otherwise cur is written, the longer string
    // gets the next code, and matching restarts from that pixel.
    int cur = px[0];
    for (size_t i = 1; i < px.size(); ++i) {
        auto key = std::make_pair(cur, int(px[i]));
        auto it = table.find(key);
        if (it != table.end()) {
            cur = it->second;
            continue;
        }
        w.put(cur, size);
        if (next < 4096) {
            table[key] = next++;
            // A decoder learns each string one code later than the encoder, so the width grows
            // when next passes 1 << size, not when it reaches it. With data_size 2, next goes 7,
            // 8, 9 over the first three codes after the clear; the fourth is the first of 4 bits.
            if (next > (1 << size) && size < 12) ++size;
        } else if (clear_when_full) {
            // The clear code still has the old width, 12 bits here, because the decoder narrows
            // its codes only after reading it. Hence the order: write first, then reset size.
            w.put(clear, size);
            table.clear();
            next = clear + 2;
            size = data_size + 1;
        }
        cur = px[i];
    }
    // The last matched string is still unwritten when the pixels run out.
    w.put(cur, size);
    w.put(end, size);
    return w.finish();
}

// Each block is a length byte and its data, and a zero length ends the chain: 600 bytes become
// blocks of 255, 255 and 90, then the zero. chunk may not exceed 255, the most a length byte
// holds; empty data gives the zero alone.
std::string sub_blocks(const std::string &data, size_t chunk = 255) {
    std::string s;
    for (size_t at = 0; at < data.size(); at += chunk) {
        std::string part = data.substr(at, chunk);
        s += char(part.size());
        s += part;
    }
    return s + '\0';
}

std::string colour_map(const std::vector<Rgb> &colours) {
    std::string s;
    for (const Rgb &c : colours) {
        s += char(c.r);
        s += char(c.g);
        s += char(c.b);
    }
    return s;
}

// Size bits of a map flag for n entries (n a power of two from 2 to 256).
int map_bits(size_t n) {
    // The field holds the base-two logarithm of n less one: 2 gives 0, 8 gives 2, 256 gives 7.
    // Another n would be rounded up, and the flag would then announce more colours than colour_map
    // writes.
    int bits = 0;
    while ((size_t(2) << bits) < n)
        ++bits;
    return bits;
}

// Thirteen bytes and then the map. The screen is 100 x 100 whatever the images measure; the tests
// expect the result to take its size from the image.
std::string gif_header(const std::vector<Rgb> &global, const char *version = "89a") {
    std::string s = std::string("GIF") + version;
    put16(s, 100);
    put16(s, 100);
    // The top bit announces a global map and the low bits give its size: four colours make 0x81.
    // An empty list leaves the byte zero and no map follows.
    s += char(global.empty() ? 0 : 0x80 | map_bits(global.size()));
    s += '\0';
    s += '\0';
    return s + colour_map(global);
}

// An image block from its raw LZW data (without sub-blocks).
std::string image_block_raw(int w, int h, int data_size, const std::string &lzw,
                            bool interlaced = false, const std::vector<Rgb> &local = {}) {
    std::string s(1, '\x2C');
    put16(s, 0);
    put16(s, 0);
    put16(s, w);
    put16(s, h);
    // 0x40 marks interlaced rows, 0x80 a local map, whose size goes in the low bits as in the
    // header.
    int flags = (interlaced ? 0x40 : 0) | (local.empty() ? 0 : 0x80 | map_bits(local.size()));
    s += char(flags);
    s += colour_map(local);
    // The code size stands before the sub-blocks, not inside them. It is written unchecked, so a
    // test can give one that is out of range.
    s += char(data_size);
    return s + sub_blocks(lzw);
}

// The pixels are encoded in the order given: interlaced only sets the flag, so the caller supplies
// rows in raster order. Indexes must be below 1 << data_size or they would read as clear, end or
// table codes. The pixel count is not held to w * h, which the broken files use.
std::string image_block(int w, int h, const std::vector<uint8_t> &px, int data_size = 2,
                        bool interlaced = false, const std::vector<Rgb> &local = {}) {
    return image_block_raw(w, h, data_size, lzw_encode(px, data_size), interlaced, local);
}

std::string extension(int label, const std::string &payload) {
    return std::string("\x21", 1) + char(label) + sub_blocks(payload);
}

// Indexes 0..3 of the four-colour map below, as read back with maximum depth 24 after gamma.
const std::vector<Rgb> kMap4 = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
// Channels of 0 and 255 come through gamma unchanged, so these can be compared with the output
// directly.
const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255};

std::vector<Rgb> colours_of(const std::vector<uint8_t> &px, const std::vector<Rgb> &map) {
    std::vector<Rgb> out;
    for (uint8_t k : px)
        out.push_back(map[k]);
    return out;
}

// Fixture that decodes a file held in a string and keeps what the loader said about it. The
// maximum depth is set anew before each test, since some tests lower it and do not restore it.
class GifLoader : public ::testing::Test {
  protected:
    void SetUp() override { set_max_depth(24); }
    // Decodes the bytes (the caller frees the buffer); the loader's messages are kept in err_,
    // a line each without the tag, and nothing may go to standard error.
    ibitmap *load(const std::string &content) {
        imgtest::capture_log();
        testing::internal::CaptureStderr();
        last_ = decode_gif({reinterpret_cast<const uint8_t *>(content.data()), content.size()});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        err_.clear();
        std::istringstream lines(imgtest::log_text());
        const std::string tag = "[read_gif_file] ";
        // Lines without the loader's tag are ignored; a message of two lines is kept whole only if
        // both carry it.
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, tag.size(), tag) == 0) err_ += line.substr(tag.size()) + "\n";
        // The bitmap leaves last_ here, while its status and reason stay for the test to inspect
        // until the next load.
        return last_.bitmap.release();
    }
    DecodeResult last_;
    std::string err_;
};

TEST_F(GifLoader, ColourMapPassesThroughGamma) {
    // The output is the top byte of (v / 255) ^ 1.5 scaled to 16 bits: 128 gives 0.3556 * 65535 =
    // 23307, and 23307 >> 8 is 91.
    const std::vector<std::pair<int, int>> gamma = {
        {255, 255}, {128, 91}, {64, 32}, {1, 0}, {0, 0}};
    std::vector<Rgb> map;
    std::vector<Rgb> expected;
    std::vector<uint8_t> px;
    for (size_t k = 0; k < gamma.size(); ++k) {
        map.push_back({gamma[k].first, gamma[k].first, gamma[k].first});
        expected.push_back({gamma[k].second, gamma[k].second, gamma[k].second});
        px.push_back(uint8_t(k));
    }
    // The channels keep their places: red 255, green 128, blue 64.
    map.push_back({255, 128, 64});
    expected.push_back({255, 91, 32});
    px.push_back(5);
    // Six colours are padded to eight, because a map's size must be a power of two; three bits per
    // root cover the indexes 0 to 5.
    map.resize(8, {0, 0, 0});
    ibitmap *bm = load(gif_header(map) + image_block(int(px.size()), 1, px, 3) + ";");
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->depth, 24);
    EXPECT_EQ(pixels_of(bm), expected);
    EXPECT_EQ(err_, "");
    free(bm);
}

TEST_F(GifLoader, OutputDepthFollowsTheMaximum) {
    const std::vector<uint8_t> px = {2, 1};
    // Pure red becomes 76 in grey, about 0.3 of 255. At depth 4 the levels are 17 apart, so it
    // reads back as 4 * 17 = 68.
    const struct {
        int max_depth, depth;
        std::vector<Rgb> expected;
    } cases[] = {
        {24, 24, {kRed, kWhite}}, {8, 8, {{76, 76, 76}, kWhite}}, {4, 4, {{68, 68, 68}, kWhite}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.max_depth);
        set_max_depth(c.max_depth);
        ibitmap *bm = load(gif_header(kMap4) + image_block(2, 1, px) + ";");
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(bm->depth, c.depth);
        EXPECT_EQ(pixels_of(bm), c.expected);
        free(bm);
    }
}

// Real compression: long strings, the code size growing to 12 bits, the table filling up with
// and without a clear code.
TEST_F(GifLoader, RoundTripsCompressedPictures) {
    // A fixed seed, so every run encodes the same pictures.
    std::mt19937 rng(7);
    const struct {
        const char *name;
        int w, h, data_size, colours;
        bool clear_when_full;
    } cases[] = {
        {"few colours, long runs", 64, 48, 2, 2, true},
        {"256 colours, table refilled after clears", 160, 120, 8, 256, true},
        {"256 colours, table kept full without clear", 160, 120, 8, 256, false},
        {"4 colours, deferred clear", 300, 200, 2, 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> px(size_t(c.w) * size_t(c.h));
        // In every seven pixels three are drawn at random and four repeat the one before, giving
        // both new strings and runs for the table. Pixel 0 falls among the random ones, so nothing
        // is read before the start.
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = i % 7 < 3 ? uint8_t(rng() % unsigned(c.colours)) : px[i ? i - 1 : 0];
        std::vector<Rgb> map;
        // One entry for each root code, in black and white only, which gamma leaves alone.
        for (int k = 0; k < (1 << c.data_size); ++k)
            map.push_back(k % 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
        std::string data = lzw_encode(px, c.data_size, c.clear_when_full);
        ibitmap *bm = load(gif_header(map) + image_block_raw(c.w, c.h, c.data_size, data) + ";");
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(pixels_of(bm), colours_of(px, map));
        EXPECT_EQ(err_, "");
        free(bm);
    }
}

TEST_F(GifLoader, ExtensionsAreSkipped) {
    const std::vector<uint8_t> px = {0, 1, 2, 3, 3, 2};
    const std::string image = image_block(3, 2, px);
    // The flags here switch on transparency for index 2, yet that pixel must still come out red:
    // the control block has no effect on the colours.
    const std::string control = extension(0xF9, std::string("\x05\x0A\x00\x02", 4));
    const std::string comment = extension(0xFE, "made by hand") + extension(0xFE, "");
    const std::string app = extension(0xFF, "NETSCAPE2.0" + std::string("\x01\x00\x00", 3));
    const std::string plain = gif_header(kMap4) + image + ";";
    // Extensions stand before and after the image, and a lone zero byte between blocks must be
    // passed over too.
    const std::string with_ext =
        gif_header(kMap4) + app + comment + control + std::string(1, '\0') + image + comment + ";";
    ibitmap *a = load(plain);
    ibitmap *b = load(with_ext);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pixels_of(b), pixels_of(a));
    EXPECT_EQ(pixels_of(a), colours_of(px, kMap4));
    free(a);
    free(b);
}

TEST_F(GifLoader, InterlacedRowsTakeTheirPlaces) {
    // Raster row i holds the value i; a 1 x 10 picture with a 16-colour grey map.
    std::vector<Rgb> map;
    for (int k = 0; k < 16; ++k)
        map.push_back({k * 17, k * 17, k * 17});
    std::vector<uint8_t> raster;
    for (int i = 0; i < 10; ++i)
        raster.push_back(uint8_t(i));
    set_max_depth(8);
    ibitmap *bm = load(gif_header(map) + image_block(1, 10, raster, 4, true) + ";");
    ASSERT_NE(bm, nullptr);
    // Four passes: rows 0 and 8, then 4, then 2 and 6, then the odd rows 1 to 9.
    const int picture_row_of_raster_row[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    for (int i = 0; i < 10; ++i) {
        int level = get_pixel_grey(bm, 0, picture_row_of_raster_row[i]);
        int k = 0;
        // Finds which index gives the level read, by applying gamma to each grey of the map: index
        // 1 gives 4, index 2 gives 12. The levels all differ, so the match is unique; k ends at 16
        // if there is none.
        while (k < 16 && uint16_t(std::pow(k * 17 / 255.0, 1.5) * 65535 + 0.5) >> 8 != level)
            ++k;
        EXPECT_EQ(k, i) << "raster row " << i;
    }
    free(bm);
}

TEST_F(GifLoader, SeveralImagesGiveTheLast) {
    // Frames of different sizes, the second with its own map: the result is the second alone.
    const std::vector<Rgb> local = {{0, 0, 255}, {255, 0, 0}};
    // Indexes 1, 0 are red, blue in the local map but white, black in the global one, so the
    // expected pixels also prove which map was used.
    const std::string file = gif_header(kMap4) + image_block(4, 3, std::vector<uint8_t>(12, 1)) +
                             extension(0xF9, std::string("\x04\x00\x00\x00", 4)) +
                             image_block(2, 1, {1, 0}, 2, false, local) + ";";
    ibitmap *bm = load(file);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->width, 2);
    EXPECT_EQ(bm->height, 1);
    EXPECT_EQ(pixels_of(bm), (std::vector<Rgb>{kRed, kBlue}));
    EXPECT_EQ(err_, "   local colors: 2\n");
    free(bm);
}

struct BrokenCase {
    const char *name;
    std::string content;
    // Whether a bitmap must come back, which may be so even when the file is broken further on.
    bool decodes;
    std::vector<Rgb> expected; // when decoded
    std::string err;
};

TEST_F(GifLoader, BrokenFiles) {
    // Cuts are counted from this header. The case ending inside the image data keeps 13 bytes
    // after it: ten of descriptor, the code size, a block length and one data byte. That byte
    // holds the clear code, index 2 and only two bits of the next code, so one pixel is decoded.
    const std::string head = gif_header(kMap4);
    // A sound red and blue image. Put before a broken part, it must survive as the result.
    const std::string first = image_block(2, 1, {2, 3});
    // Writes codes with widths chosen by hand, for streams lzw_encode would never produce.
    auto raw = [](std::initializer_list<std::pair<int, int>> codes) {
        BitWriter w;
        for (auto [code, size] : codes)
            w.put(code, size);
        return w.finish();
    };
    // Clear 4, end 5, first free code 6; codes are 3 bits wide at the start.
    const std::vector<BrokenCase> cases = {
        {"GIF88a",
         "GIF88a" + head.substr(6) + first + ";",
         false,
         {},
         "unknown GIF version number\n"},
        {"not a GIF", "PNG89a" + head.substr(6), false, {}, "file is not a GIF file\n"},
        {"two bytes", "GI", false, {}, "file is not a GIF file\n"},
        {"no colour map",
         gif_header({}) + first + ";",
         false,
         {},
         "no colormap present for image\n"},
        {"illegal block", head + "\x99" + first, false, {}, "illegal GIF block type\n"},
        {"illegal block after an image",
         head + first + "\x99",
         true,
         {kRed, kBlue},
         "illegal GIF block type\n"},
        {"ends inside an extension",
         head + first +
             "\x21\xFE\x10"
             "abc",
         true,
         {kRed, kBlue},
         ""},
        {"ends inside the screen descriptor", head.substr(0, 9), false, {}, ""},
        {"code beyond the next free one",
         head + image_block_raw(2, 1, 2, raw({{4, 3}, {1, 3}, {7, 3}})) + ";",
         false,
         {},
         "code 7 too large for 6\n"},
        {"first code after a clear not a root",
         head + image_block_raw(2, 1, 2, raw({{4, 3}, {6, 3}})),
         false,
         {},
         "code 6 too large for 6\n"},
        {"a failed image keeps the one before",
         head + first + image_block_raw(2, 1, 2, raw({{4, 3}, {7, 3}})) + ";",
         true,
         {kRed, kBlue},
         "code 7 too large for 6\n"},
        {"more pixels than the raster holds",
         head + image_block(2, 1, {1, 2, 3, 1, 2, 3}) + ";",
         true,
         {kWhite, kRed},
         "warning: wrong rastersize: 6 bytes\n         instead of 2 bytes\n"},
        {"raster full before the end code",
         head + image_block_raw(2, 1, 2, raw({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {1, 4}})) + ";",
         true,
         {kWhite, kRed},
         "raster full before eoi code\nwarning: wrong rastersize: 4 bytes\n"
         "         instead of 2 bytes\n"},
        {"data ends early: the rest is white",
         head + image_block_raw(3, 1, 2, raw({{4, 3}, {2, 3}, {5, 3}})) + ";",
         true,
         {kRed, kWhite, kWhite},
         "warning: wrong rastersize: 1 bytes\n         instead of 3 bytes\n"},
        {"file ends inside the image data",
         (head + image_block(3, 1, {2, 3, 1})).substr(0, head.size() + 13),
         true,
         {kRed, kWhite, kWhite},
         "warning: wrong rastersize: 1 bytes\n         instead of 3 bytes\n"},
        {"index beyond the map is black",
         head + image_block(2, 1, {6, 2}, 3) + ";",
         true,
         {kBlack, kRed},
         ""},
        {"zero-sized image after an image",
         head + first + image_block(0, 5, {}) + ";",
         true,
         {kRed, kBlue},
         ""},
        {"only a zero-sized image", head + image_block(7, 0, {}) + ";", false, {}, ""},
        {"code size over 8",
         head + image_block_raw(2, 1, 9, raw({{512, 10}})) + ";",
         false,
         {},
         ""},
    };
    for (const BrokenCase &c : cases) {
        SCOPED_TRACE(c.name);
        ibitmap *bm = load(c.content);
        EXPECT_EQ(err_, c.err);
        if (!c.decodes) {
            EXPECT_EQ(bm, nullptr);
            // A refusal must give a reason even where nothing is logged, as for a code size over
            // 8.
            EXPECT_EQ(last_.status, DecodeStatus::damaged);
            EXPECT_FALSE(last_.reason.empty());
            continue;
        }
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(pixels_of(bm), c.expected);
        free(bm);
    }
}

} // namespace
