// WebP and AVIF writers of the tests, on the real encoders: pictures are given as rows of
// red, green, blue and alpha bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lmqtest {

struct ModernPicture {
    int width = 1;
    int height = 1;
    std::vector<uint8_t> rgba; // 4 bytes a pixel, rows top to bottom
    bool alpha = false;        // keep the alpha channel (otherwise the picture is opaque)
    bool lossless = false;     // WebP: lossless; AVIF: 4:4:4 at the best quality
};

// A WebP file; with frames, an animation whose first frame is picture and whose later frames
// are the given ones (same size).
std::vector<uint8_t> encode_webp(const ModernPicture &picture,
                                 const std::vector<ModernPicture> &later_frames = {});
std::vector<uint8_t> encode_avif(const ModernPicture &picture);

// A picture of the given size filled by a function of x and y.
template <typename F> ModernPicture make_picture(int width, int height, F rgba_at) {
    ModernPicture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t v = rgba_at(x, y); // 0xRRGGBBAA
            uint8_t *px = &p.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            px[0] = uint8_t(v >> 24);
            px[1] = uint8_t(v >> 16);
            px[2] = uint8_t(v >> 8);
            px[3] = uint8_t(v);
        }
    return p;
}

} // namespace lmqtest
