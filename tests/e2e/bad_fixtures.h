// Hostile and damaged files for the robustness tests, built in a few lines each: pictures with
// made-up headers, a tar writer that takes any entry name or link, a ZIP whose one entry
// inflates to far more than its file size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lmqtest {

// PNG of width x height 8-bit grey whose IDAT is a real deflate stream of all the rows
// (zeros): a tiny file that would decode to width x height bytes.
std::string png_bomb(uint32_t width, uint32_t height);
// PNG with a valid header claiming width x height and one small, damaged IDAT.
std::string png_header_only(uint32_t width, uint32_t height);
// A real small JPEG whose frame header is patched to claim width x height.
std::string jpeg_claiming(uint16_t width, uint16_t height);
// BMP (Windows 3 header, 24 bits) claiming width x height, with a few bytes of pixels.
std::string bmp_claiming(int32_t width, int32_t height);
// GIF89a with a global colour map and one image descriptor claiming width x height.
std::string gif_claiming(uint16_t width, uint16_t height);
// Little-endian TIFF, 8-bit grey, one strip, claiming width x height.
std::string tiff_claiming(uint32_t width, uint32_t height);

struct TarEntry {
    std::string name;
    std::string data;
    std::string link; // not empty: a symbolic link to this target
};
// A plain ustar archive of the entries, names and links taken as they are.
std::string tar_bytes(const std::vector<TarEntry> &entries);
std::string gzip_bytes(const std::string &bytes);

// A ZIP of one deflated entry: prefix followed by zeros up to total bytes. The central
// directory states declared_size as the entry's size (total when 0).
void write_zip_bomb(const std::string &path, const std::string &entry_name,
                    const std::string &prefix, uint64_t total, uint32_t declared_size = 0);

} // namespace lmqtest
