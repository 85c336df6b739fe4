// A build without libavif (a device build whose libavif source could not be had): AVIF pages
// cannot be read, and say so like any other page that cannot be decoded.
#include "image/decoders.h"
#include "platform/log.h"

DecodeResult decode_avif(std::span<const uint8_t>) {
    log_printf("[read_avif_file] this build has no AVIF decoder");
    return damaged("this build has no AVIF decoder");
}
