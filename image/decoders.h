// The decoders behind decode_picture, each reading one picture from memory into a buffer
// of the current output depth. Each logs its own failures under its tag ("[read_png_file]",
// ...) and gives a typed result; none applies the adjustments.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "image/image_loader.h"

DecodeResult decode_png(std::span<const uint8_t> bytes);
DecodeResult decode_jpeg(std::span<const uint8_t> bytes);
DecodeResult decode_tiff(std::span<const uint8_t> bytes);
DecodeResult decode_bmp(std::span<const uint8_t> bytes);
DecodeResult decode_gif(std::span<const uint8_t> bytes);
DecodeResult decode_webp(std::span<const uint8_t> bytes);
DecodeResult decode_avif(std::span<const uint8_t> bytes);

// The results the decoders build.
DecodeResult decoded(ibitmap *bm);
DecodeResult damaged(std::string reason);
DecodeResult refused(std::string reason);
