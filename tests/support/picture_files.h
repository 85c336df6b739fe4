// The one PNG and one JPEG writer of the tests, built on the real libraries: every layout the
// decoders are tested with is written here, from rows packed as they are stored in the file.
#pragma once

#include <string>
#include <vector>

namespace lmqtest {

struct PngFixture {
    int width = 1;
    int height = 1;
    int colour_type = 0; // PNG colour type: 0 grey, 2 rgb, 3 palette, 4 grey+alpha, 6 rgba
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<unsigned char> rows;          // packed rows (16-bit samples big-endian)
    std::vector<unsigned char> palette;       // red, green, blue per entry
    std::vector<unsigned char> palette_alpha; // tRNS of a palette picture
    int trns_grey = -1;                       // tRNS of a grey picture, -1 for none
};
// Writes png at path, making the folders above it; throws when it cannot.
void write_png(const std::string &path, const PngFixture &png);

struct JpegFixture {
    int width = 1;
    int height = 1;
    int components = 1; // 1 grey, 3 red-green-blue, 4 CMYK inks as stored
    bool ycck = false;  // four components stored as YCCK instead of CMYK
    bool adobe = true;  // four components: with the Adobe marker (inverted inks)
    int quality = 95;
    bool progressive = false;
    std::vector<unsigned char> rows; // width * components bytes a row
};
// Writes jpeg at path, making the folders above it; throws when it cannot.
void write_jpeg(const std::string &path, const JpegFixture &jpeg);

} // namespace lmqtest
