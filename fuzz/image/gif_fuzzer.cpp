// Feeds any bytes to the GIF loader as a file: it must neither read nor write out of bounds,
// leak, nor hang. The whole input is the file, so the seeds are ordinary pictures; the input
// size picks the maximum output depth.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "image/ibitmap.h"
#include "image/image_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const int kDepths[] = {4, 8, 24};
    set_max_depth(kDepths[size % 3]);
    static const std::string path = fuzzsupport::make_temp_file("gif-fuzz");
    if (!fuzzsupport::write_input(path, data, size)) return 0;
    ibitmap *bm = read_gif_file(path.c_str());
    std::remove(path.c_str()); // no file is left behind in the temporary folder
    if (bm) {
        fuzzsupport::read_row_ends(bm);
        std::free(bm);
    }
    return 0;
}
