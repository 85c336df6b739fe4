// AVIF pages through libavif with the dav1d decoder: the first (or only) image of the file,
// converted to 8-bit colour and stored grey below the output depth 24, blue-green-red at 24;
// alpha is laid over white. The declared size is checked against the page limit (and given to
// libavif as its own limit) before the picture is decoded.
#include <avif/avif.h>

#include <memory>

#include "image/colour_rows.h"
#include "image/decode_limits.h"
#include "image/decoders.h"
#include "image/ibitmap.h"
#include "platform/log.h"

namespace {

constexpr const char *kLoader = "read_avif_file";

// Logs a failure under the loader's tag and gives it as the result's reason.
DecodeResult failed(DecodeResult (*make)(std::string), const std::string &reason) {
    log_printf("[read_avif_file] %s", reason.c_str());
    return make(reason);
}

struct DecoderDestroy {
    void operator()(avifDecoder *d) const { avifDecoderDestroy(d); }
};

struct RgbPixelsFree {
    void operator()(avifRGBImage *rgb) const { avifRGBImageFreePixels(rgb); }
};

std::string failure(const char *what, avifResult result) {
    return std::string(what) + ": " + avifResultToString(result);
}

} // namespace

DecodeResult decode_avif(std::span<const uint8_t> bytes) {
    std::unique_ptr<avifDecoder, DecoderDestroy> decoder(avifDecoderCreate());
    if (!decoder) return failed(refused, "cannot create the decoder");
    // dav1d is the decoder the reader's build carries; another one only where it is missing.
    if (avifCodecName(AVIF_CODEC_CHOICE_DAV1D, AVIF_CODEC_FLAG_CAN_DECODE))
        decoder->codecChoice = AVIF_CODEC_CHOICE_DAV1D;
    decoder->maxThreads = 1;
    // The colour conversion takes 3 bytes a pixel or more, so no picture of more pixels than
    // this fits the page limit; dav1d refuses larger ones before it allocates their frames.
    const uint64_t limit_pixels = page_byte_limit() / 3;
    decoder->imageSizeLimit =
        limit_pixels < AVIF_DEFAULT_IMAGE_SIZE_LIMIT ? uint32_t(limit_pixels) : AVIF_DEFAULT_IMAGE_SIZE_LIMIT;

    avifResult result = avifDecoderSetIOMemory(decoder.get(), bytes.data(), bytes.size());
    if (result != AVIF_RESULT_OK) return failed(damaged, failure("cannot read", result));
    result = avifDecoderParse(decoder.get());
    if (result != AVIF_RESULT_OK) return failed(damaged, failure("not a readable AVIF picture", result));

    const avifImage *image = decoder->image;
    const uint32_t width = image->width, height = image->height;
    const int depth = get_max_depth() >= 24 ? 24 : 8;
    const bool alpha = decoder->alphaPresent != 0;
    // The page, and the 8-bit work buffer the colour conversion fills unless it can write the
    // page's rows itself.
    std::string problem = decode_size_problem(kLoader, width, height, depth);
    if (problem.empty() && (alpha || depth != 24))
        problem = decode_size_problem(kLoader, width, height, alpha ? 32 : 24);
    if (!problem.empty()) return refused(problem);

    result = avifDecoderNextImage(decoder.get());
    if (result != AVIF_RESULT_OK) return failed(damaged, failure("decoding failed", result));
    image = decoder->image;
    if (image->width != width || image->height != height)
        return failed(damaged, "the picture does not have its declared size");

    BitmapPtr page(new_ibitmap(int(width), int(height), depth));
    if (!page) return refused(allocation_failure(kLoader, int(width), int(height), depth));

    // Grey from the luma plane itself when the picture has one (not the identity matrix of a
    // lossless picture, whose first plane is green), at 8 bits and without alpha.
    const bool luma = depth == 8 && !alpha && image->depth == 8 && image->yuvPlanes[AVIF_CHAN_Y] &&
                      image->matrixCoefficients != AVIF_MATRIX_COEFFICIENTS_IDENTITY &&
                      image->matrixCoefficients != AVIF_MATRIX_COEFFICIENTS_YCGCO;
    if (luma) {
        const LumaRange range = image->yuvRange == AVIF_RANGE_FULL ? LumaRange::full : LumaRange::studio;
        for (uint32_t y = 0; y < height; ++y)
            store_luma_row(page.get(), int(y),
                           image->yuvPlanes[AVIF_CHAN_Y] + size_t(image->yuvRowBytes[AVIF_CHAN_Y]) * y,
                           nullptr, range);
        return decoded(page.release());
    }

    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.depth = 8;
    const bool direct = !alpha && depth == 24;
    if (direct) {
        rgb.format = AVIF_RGB_FORMAT_BGR;
        rgb.pixels = page->data;
        rgb.rowBytes = page->scanline;
        result = avifImageYUVToRGB(image, &rgb);
        if (result != AVIF_RESULT_OK) return failed(damaged, failure("colour conversion failed", result));
        return decoded(page.release());
    }
    rgb.format = alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    avifRGBImageAllocatePixels(&rgb);
    std::unique_ptr<avifRGBImage, RgbPixelsFree> pixels(&rgb);
    if (!rgb.pixels) return refused(allocation_failure(kLoader, int(width), int(height), 32));
    result = avifImageYUVToRGB(image, &rgb);
    if (result != AVIF_RESULT_OK) return failed(damaged, failure("colour conversion failed", result));
    const ColourLayout layout = alpha ? ColourLayout::rgba : ColourLayout::rgb;
    for (uint32_t y = 0; y < height; ++y)
        store_colour_row(page.get(), int(y), rgb.pixels + size_t(rgb.rowBytes) * y, layout);
    return decoded(page.release());
}
