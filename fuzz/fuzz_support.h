// Helpers the fuzz targets share: the input written to a temporary file for the loaders that
// read from a path, and a read-back of every row's ends so that a decoded buffer shorter than
// its header claims is caught at once.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "image/ibitmap.h"

namespace fuzzsupport {

// A new empty temporary file named "lmq-TAG-XXXXXX"; a target makes one and keeps it.
inline std::string make_temp_file(const char *tag) {
    std::string name =
        (std::filesystem::temp_directory_path() / ("lmq-" + std::string(tag) + "-XXXXXX")).string();
    int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    return name;
}

// The bytes written over the file at path; false when it cannot be written.
inline bool write_input(const std::string &path, const uint8_t *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

// Reads the first and last pixel of every row of bm (not null).
inline void read_row_ends(const ibitmap *bm) {
    static volatile unsigned sink = 0;
    unsigned sum = 0;
    for (int y = 0; y < bm->height; ++y)
        sum += unsigned(get_pixel_grey(bm, 0, y) + get_pixel_grey(bm, bm->width - 1, y));
    sink = sum; // keeps the loop from being optimised away
    (void)sink;
}

} // namespace fuzzsupport
