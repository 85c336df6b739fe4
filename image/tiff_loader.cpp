// TIFF pages through libtiff's RGBA reader: the first picture of the file, at the depth its
// samples ask for within the output limits. Sample layouts whose depth the pixel accessors
// cannot write (16-bit or 12-bit grey, grey with alpha, 16-bit colour...) ask for 8 bits when
// grey and 24 when colour. The RGBA raster is checked against the memory limit before it is
// allocated. libtiff reports its own errors and warnings through its handlers.
#include <cstdlib>

#include <tiffio.h>

#include "platform/log.h"
#include "image/decode_limits.h"
#include "image/ibitmap.h"
#include "image/image_loader.h"

namespace {

constexpr const char *kLoader = "read_tiff_file";

// The depth asked of clamp_depth: samples x bits when the accessors can write it (1, 2 and 4
// become the minimum depth anyway), else 8 for grey and 24 for colour pictures.
int requested_depth(TIFF *tif, uint16_t samples, uint16_t bits) {
    uint32_t product = uint32_t(samples) * bits;
    if (product <= 4 || product == 8 || product == 24 || product == 32) return int(product);
    uint16_t photometric = 0;
    bool grey;
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) {
        grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    } else {
        uint16_t extra = 0;
        uint16_t *kinds = nullptr;
        TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &kinds);
        grey = samples <= extra + 1;
    }
    return grey ? 8 : 24;
}

} // namespace

ibitmap *read_tiff_file(const char *path) {
    TIFF *tif = TIFFOpen(path, "r");
    if (!tif) return nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 1;
    uint16_t samples = 1;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const int depth = clamp_depth(requested_depth(tif, samples, bits));

    const uint64_t raster_bytes = uint64_t(width) * height * sizeof(uint32_t);
    if (!decode_size_ok(kLoader, path, width, height, depth)) {
        TIFFClose(tif);
        return nullptr;
    }
    if (raster_bytes > kMaxImageBytes) {
        log_printf("[read_tiff_file] File %s: %ux%u pixels need a %llu-byte raster, over the "
                   "memory limit",
                   path, unsigned(width), unsigned(height),
                   static_cast<unsigned long long>(raster_bytes));
        TIFFClose(tif);
        return nullptr;
    }
    auto *raster = static_cast<uint32_t *>(std::malloc(raster_bytes ? size_t(raster_bytes) : 1));
    if (!raster) {
        log_allocation_failure(kLoader, path, int(width), int(height), 32);
        TIFFClose(tif);
        return nullptr;
    }
    if (TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 0) != 1) {
        std::free(raster);
        TIFFClose(tif);
        return nullptr;
    }
    ibitmap *bm = new_ibitmap(int(width), int(height), depth);
    if (!bm) {
        log_allocation_failure(kLoader, path, int(width), int(height), depth);
        std::free(raster);
        TIFFClose(tif);
        return nullptr;
    }
    // Within bounds by construction; the alpha byte of each raster word is ignored.
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t *src = raster + size_t(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t p = src[x];
            set_pixel_rgb(bm, int(x), int(y), int(p & 0xFF), int((p >> 8) & 0xFF),
                          int((p >> 16) & 0xFF), true);
        }
    }
    std::free(raster);
    TIFFClose(tif);
    return bm;
}
