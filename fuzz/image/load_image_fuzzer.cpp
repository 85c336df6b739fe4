// Feeds any bytes to the page entry point: detection, every decoder and the adjustments must
// survive them without reading or writing out of bounds or leaking.
#include <cstdint>

#include "image/adjustments.h"
#include "image/ibitmap.h"
#include "image/image_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the maximum depth and whether the adjustments are enabled; the
    // rest is the file.
    static const int kDepths[] = {4, 8, 24, 24};
    set_max_depth(kDepths[data[0] & 3]);
    AdjustmentTable table;
    build_adjustment_table(table, (data[0] & 4) ? 32 : 0, (data[0] & 8) ? -64 : 0, 1.0);
    DecodeResult result = decode_picture(table, {data + 1, size - 1});
    (void)result;
    return 0;
}
