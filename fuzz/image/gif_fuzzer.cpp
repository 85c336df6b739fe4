// Feeds any bytes to the GIF loader: it must neither read nor write out of bounds, leak, nor
// hang. The whole input is the file, so the seeds are ordinary pictures; the input size picks
// the maximum output depth.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "image/decoders.h"
#include "image/ibitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const int kDepths[] = {4, 8, 24};
    set_max_depth(kDepths[size % 3]);
    DecodeResult result = decode_gif({data, size});
    if (result.bitmap) fuzzsupport::read_row_ends(result.bitmap.get());
    return 0;
}
