// Feeds any bytes to the BMP loader as a file: it must neither read nor write out of bounds,
// leak, nor hang. The whole input is the file, so the seeds are ordinary pictures; the input
// size picks the maximum output depth.
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "image/ibitmap.h"
#include "image/image_loader.h"

namespace {

volatile unsigned g_pixel_sum = 0;

std::string input_path() {
    static std::string path = [] {
        std::string name =
            (std::filesystem::temp_directory_path() / "lmq-bmp-fuzz-XXXXXX").string();
        int fd = mkstemp(name.data());
        if (fd >= 0) close(fd);
        return name;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    TIFFSetErrorHandler(nullptr); // the messages would only slow the search down
    static const int kDepths[] = {4, 8, 24};
    set_max_depth(kDepths[size % 3]);
    const std::string path = input_path();
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    ibitmap *bm = read_bmp_file(path.c_str());
    std::remove(path.c_str()); // no file is left behind in the temporary folder
    if (bm) {
        // The ends of every row are read back, so a buffer shorter than its header claims
        // shows at once without making huge pictures slow.
        unsigned sum = 0;
        for (int y = 0; y < bm->height; ++y)
            sum += unsigned(get_pixel_grey(bm, 0, y) + get_pixel_grey(bm, bm->width - 1, y));
        g_pixel_sum = sum; // keeps the loop from being optimised away
        std::free(bm);
    }
    return 0;
}
