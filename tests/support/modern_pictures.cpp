/*
 * Encodes RGBA pixel rows into WebP and AVIF files held in memory, using libwebp and libavif.
 * Still and animated WebP share one helper that imports the pixels and one that picks the
 * settings, so a frame is encoded under the same rules on both paths. The pixel vector must hold
 * width * height * 4 bytes, as its size is not checked before the libraries read it. Library
 * failures are thrown as std::runtime_error.
 */
#include "tests/support/modern_pictures.h"

#include <avif/avif.h>
#include <stdexcept>
#include <webp/encode.h>
#include <webp/mux.h>

namespace lmqtest {

namespace {

void fill_webp_picture(WebPPicture &pic, const ModernPicture &p) {
    if (!WebPPictureInit(&pic)) throw std::runtime_error("WebPPictureInit");
    // Must be set before the import, which then fills pic.argb instead of YUV planes; still_webp
    // edits that buffer.
    pic.use_argb = 1;
    pic.width = p.width;
    pic.height = p.height;
    if (!WebPPictureImportRGBA(&pic, p.rgba.data(), p.width * 4))
        throw std::runtime_error("WebPPictureImportRGBA");
}

WebPConfig webp_config(const ModernPicture &p) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) throw std::runtime_error("WebPConfigInit");
    config.lossless = p.lossless ? 1 : 0;
    // For lossless WebP, quality sets the compression effort and not the fidelity, so 100 costs
    // time but no pixels.
    config.quality = p.lossless ? 100 : 95;
    config.exact = 1; // keep the colour under transparent pixels as given
    if (!p.alpha) config.alpha_compression = 0;
    return config;
}

std::vector<uint8_t> still_webp(const ModernPicture &p) {
    WebPPicture pic;
    fill_webp_picture(pic, p);
    // Makes each pixel opaque whatever alpha it was given: 0x00112233 becomes 0xFF112233.
    if (!p.alpha)
        for (int i = 0; i < pic.width * pic.height; ++i) pic.argb[i] |= 0xFF000000u;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    pic.writer = WebPMemoryWrite;
    pic.custom_ptr = &writer;
    const WebPConfig config = webp_config(p);
    const bool ok = WebPEncode(&config, &pic) != 0;
    // The outcome is already in ok, so the picture and the writer are released before a failure is
    // thrown.
    WebPPictureFree(&pic);
    std::vector<uint8_t> out(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    if (!ok) throw std::runtime_error("WebPEncode");
    return out;
}

} // namespace

std::vector<uint8_t> encode_webp(const ModernPicture &picture,
                                 const std::vector<ModernPicture> &later_frames) {
    if (later_frames.empty()) return still_webp(picture);
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) throw std::runtime_error("anim options");
    WebPAnimEncoder *enc = WebPAnimEncoderNew(picture.width, picture.height, &options);
    if (!enc) throw std::runtime_error("WebPAnimEncoderNew");
    int timestamp = 0;
    // Each frame starts 100 ms after the one before: 0, 100, 200 and so on.
    auto add = [&](const ModernPicture &frame) {
        WebPPicture pic;
        fill_webp_picture(pic, frame);
        const WebPConfig config = webp_config(frame);
        const bool ok = WebPAnimEncoderAdd(enc, &pic, timestamp, &config) != 0;
        WebPPictureFree(&pic);
        timestamp += 100;
        if (!ok) throw std::runtime_error("WebPAnimEncoderAdd");
    };
    add(picture);
    for (const ModernPicture &frame : later_frames) add(frame);
    // The null frame ends the animation, and its timestamp fixes how long the last frame lasts:
    // with one later frame, the frames start at 0 and 100 and the end is at 200.
    WebPAnimEncoderAdd(enc, nullptr, timestamp, nullptr);
    WebPData data;
    WebPDataInit(&data);
    const bool ok = WebPAnimEncoderAssemble(enc, &data) != 0;
    WebPAnimEncoderDelete(enc);
    // The bytes belong to data, so they are copied before WebPDataClear frees them.
    std::vector<uint8_t> out(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    if (!ok) throw std::runtime_error("WebPAnimEncoderAssemble");
    return out;
}

std::vector<uint8_t> encode_avif(const ModernPicture &p) {
    avifImage *image = avifImageCreate(uint32_t(p.width), uint32_t(p.height), 8,
                                       p.lossless ? AVIF_PIXEL_FORMAT_YUV444
                                                  : AVIF_PIXEL_FORMAT_YUV420);
    if (!image) throw std::runtime_error("avifImageCreate");
    // The identity matrix stores the colour channels themselves, avoiding the rounding of a YUV
    // conversion. It needs the 4:4:4 format chosen above and must be set before avifImageRGBToYUV.
    if (p.lossless) image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    // The cast is needed because the field also serves decoding; the conversion to YUV only reads
    // the pixels.
    rgb.pixels = const_cast<uint8_t *>(p.rgba.data());
    rgb.rowBytes = uint32_t(p.width) * 4;
    if (!p.alpha) rgb.ignoreAlpha = AVIF_TRUE;
    avifEncoder *encoder = avifEncoderCreate();
    avifRWData output = AVIF_DATA_EMPTY;
    // Failures from here on only clear ok, so that they all pass through the one cleanup below.
    bool ok = encoder && avifImageRGBToYUV(image, &rgb) == AVIF_RESULT_OK;
    if (ok) {
        encoder->speed = AVIF_SPEED_FASTEST;
        if (p.lossless) {
            encoder->minQuantizer = encoder->maxQuantizer = AVIF_QUANTIZER_LOSSLESS;
            encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;
        }
        ok = avifEncoderWrite(encoder, image, &output) == AVIF_RESULT_OK;
    }
    std::vector<uint8_t> out;
    if (ok) out.assign(output.data, output.data + output.size);
    avifRWDataFree(&output);
    if (encoder) avifEncoderDestroy(encoder);
    avifImageDestroy(image);
    if (!ok) throw std::runtime_error("avif encoding failed");
    return out;
}

} // namespace lmqtest
