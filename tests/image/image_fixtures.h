// Picture fixtures for the image tests, written with the real libraries: PNGs of every colour
// type and bit depth, TIFFs of any sample layout, four-component JPEGs; and helpers to read
// the diagnostic log, to hold the maximum depth for one test and to read decoded pixels back.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "image/image_loader.h"
#include "platform/inkview.h"
#include "tests/support/picture_files.h"

namespace imgtest {

using Bytes = std::vector<unsigned char>;

// PNGs and JPEGs come from the tests' one writer of each.
using lmqtest::PngFixture;
using lmqtest::write_png;

struct TiffFixture {
    int width = 1;
    int height = 1;
    int samples = 1;
    int bits = 8;
    int photometric = 1;   // 0 min-is-white, 1 min-is-black, 2 rgb, 3 palette
    int extra_samples = 0; // trailing samples that are alpha (unassociated)
    bool deflate = false;
    int orientation = 1;            // 1 top-left ... 8 left-bottom
    int rows_per_strip = 0;         // 0: one strip
    int tile = 0;                   // tile side (a multiple of 16); 0: strips
    Bytes rows;                     // packed rows (16-bit samples in the machine's order)
    std::vector<uint16_t> colormap; // 3 x 2^bits entries for palette pictures
};
void write_tiff(const std::string &path, const TiffFixture &tiff);

// A w x h JPEG of one CMYK colour (samples as stored), with or without the Adobe marker, as
// CMYK or YCCK.
void write_jpeg_cmyk(const std::string &path, int w, int h, const unsigned char cmyk[4], bool adobe,
                     bool ycck);

// The log of this process, sent to a fresh folder; log_text() gives what it holds.
void capture_log();
std::string log_text();

// Sets the maximum depth and restores 8 when it ends.
struct MaxDepth {
    explicit MaxDepth(int depth);
    ~MaxDepth();
};

// Byte (x, y) of a bitmap's rows.
inline unsigned char at(const ibitmap *bm, int x, int y) {
    return bm->data[size_t(y) * bm->scanline + size_t(x)];
}

std::string temp_path(const std::string &name);

// The bytes of a file.
Bytes file_bytes(const std::string &path);

// The picture file at path, read into memory and decoded by one of the decoders.
using Decoder = DecodeResult (*)(std::span<const uint8_t>);
DecodeResult decode_file(Decoder decoder, const std::string &path);

// A decode's result; bm is its bitmap (null unless the status is ok), freed with it.
struct Decoded {
    explicit Decoded(DecodeResult r) : result(std::move(r)), bm(result.bitmap.get()) {}
    DecodeResult result;
    ibitmap *bm;
};

// A pixel as the accessors read it back.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream &operator<<(std::ostream &os, const Rgb &c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}
// Every pixel of bm, row by row.
std::vector<Rgb> pixels_of(const ibitmap *bm);

} // namespace imgtest
