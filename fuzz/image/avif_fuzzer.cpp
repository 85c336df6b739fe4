// Any bytes to the AVIF decoder, at grey and colour output depth: it must give a typed result,
// a page exactly when the result is ok, and a page whose every row can be read.
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "image/decoders.h"
#include "image/ibitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    set_max_depth((data[0] & 1) ? 24 : 8);
    const DecodeResult result = decode_avif({data + 1, size - 1});
    if ((result.status == DecodeStatus::ok) != (result.bitmap != nullptr)) std::abort();
    if (result.bitmap) fuzzsupport::read_row_ends(result.bitmap.get());
    return 0;
}
