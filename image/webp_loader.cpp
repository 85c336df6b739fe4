// WebP pages through libwebp: lossy, lossless, with alpha (laid over white), and the first frame
// of an animated picture (composed on its canvas by libwebp's animation decoder). Grey below
// the output depth 24, blue-green-red at 24, as the other colour decoders give. The declared
// canvas is checked against the page limit before anything of its size is allocated.
#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

#include "image/colour_rows.h"
#include "image/decode_limits.h"
#include "image/decoders.h"
#include "image/ibitmap.h"
#include "platform/log.h"

namespace {

constexpr const char *kLoader = "read_webp_file";

// Logs a failure under the loader's tag and gives it as the result's reason.
DecodeResult failed(DecodeResult (*make)(std::string), const std::string &reason) {
    log_printf("[read_webp_file] %s", reason.c_str());
    return make(reason);
}

struct AnimDecoderDelete {
    void operator()(WebPAnimDecoder *d) const { WebPAnimDecoderDelete(d); }
};

struct DecBufferFree {
    void operator()(WebPDecBuffer *b) const { WebPFreeDecBuffer(b); }
};

DecodeResult first_frame(std::span<const uint8_t> bytes, BitmapPtr page) {
    WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return failed(damaged, "no animation decoder");
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    std::unique_ptr<WebPAnimDecoder, AnimDecoderDelete> decoder(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) ||
        info.canvas_width != page->width || info.canvas_height != page->height)
        return failed(damaged, "unreadable animation");
    uint8_t *canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas)
        return failed(damaged, "the first frame cannot be decoded");
    const size_t stride = size_t{4} * page->width;
    for (int y = 0; y < page->height; ++y)
        store_colour_row(page.get(), y, canvas + stride * static_cast<size_t>(y), ColourLayout::rgba);
    return decoded(page.release());
}

// A lossy picture shown grey: its luma plane (and alpha) is the page, with no colour
// conversion, as a grey JPEG page is read.
DecodeResult lossy_grey(std::span<const uint8_t> bytes, const WebPBitstreamFeatures &features,
                        BitmapPtr page) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return failed(damaged, "no decoder");
    WebPDecBuffer &out = config.output;
    out.colorspace = features.has_alpha ? MODE_YUVA : MODE_YUV;
    std::unique_ptr<WebPDecBuffer, DecBufferFree> owned(&out);
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    if (status != VP8_STATUS_OK)
        return failed(damaged, "decoding failed (status " + std::to_string(status) + ")");
    if (out.width != page->width || out.height != page->height)
        return failed(damaged, "the picture does not have its declared size");
    const WebPYUVABuffer &yuva = out.u.YUVA;
    for (int y = 0; y < page->height; ++y) {
        const uint8_t *alpha =
            features.has_alpha && yuva.a ? yuva.a + size_t(yuva.a_stride) * size_t(y) : nullptr;
        store_luma_row(page.get(), y, yuva.y + size_t(yuva.y_stride) * size_t(y), alpha,
                       LumaRange::studio);
    }
    return decoded(page.release());
}

DecodeResult still_picture(std::span<const uint8_t> bytes, const WebPBitstreamFeatures &features,
                           BitmapPtr page) {
    constexpr int kLossy = 1; // WebPBitstreamFeatures::format
    if (page->depth == 8 && features.format == kLossy)
        return lossy_grey(bytes, features, std::move(page));
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return failed(damaged, "no decoder");
    const bool alpha = features.has_alpha != 0;
    const bool direct = !alpha && page->depth == 24;
    WebPDecBuffer &out = config.output;
    if (direct) {
        // Straight into the page's rows: no second picture-sized buffer.
        out.colorspace = MODE_BGR;
        out.is_external_memory = 1;
        out.u.RGBA.rgba = page->data;
        out.u.RGBA.stride = page->scanline;
        out.u.RGBA.size = size_t(page->scanline) * page->height;
    } else {
        out.colorspace = alpha ? MODE_RGBA : MODE_RGB;
    }
    std::unique_ptr<WebPDecBuffer, DecBufferFree> owned(&out);
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    if (status != VP8_STATUS_OK)
        return failed(damaged, "decoding failed (status " + std::to_string(status) + ")");
    if (out.width != page->width || out.height != page->height)
        return failed(damaged, "the picture does not have its declared size");
    if (!direct) {
        const ColourLayout layout = alpha ? ColourLayout::rgba : ColourLayout::rgb;
        for (int y = 0; y < page->height; ++y)
            store_colour_row(page.get(), y,
                             out.u.RGBA.rgba + size_t(out.u.RGBA.stride) * static_cast<size_t>(y),
                             layout);
    }
    return decoded(page.release());
}

} // namespace

DecodeResult decode_webp(std::span<const uint8_t> bytes) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK)
        return failed(damaged, "not a readable WebP picture");
    const int depth = get_max_depth() >= 24 ? 24 : 8;
    // The page, and the full-size RGBA work buffer libwebp decodes into unless it can write
    // the page's rows itself.
    std::string problem = decode_size_problem(kLoader, uint64_t(features.width),
                                              uint64_t(features.height), depth);
    if (problem.empty() && (features.has_alpha || features.has_animation || depth != 24))
        problem = decode_size_problem(kLoader, uint64_t(features.width),
                                      uint64_t(features.height), 32);
    if (!problem.empty()) return refused(problem);
    BitmapPtr page(new_ibitmap(features.width, features.height, depth));
    if (!page) return refused(allocation_failure(kLoader, features.width, features.height, depth));
    if (features.has_animation) return first_frame(bytes, std::move(page));
    return still_picture(bytes, features, std::move(page));
}
