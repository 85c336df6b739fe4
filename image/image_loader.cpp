// The one entry point through which pages are decoded: the content picks the decoder (never
// the name), unknown content becomes a small blank page, and the adjustments are applied to
// whatever was decoded.
#include "image/image_loader.h"

#include "image/ibitmap.h"
#include "image/image_type.h"

namespace {
constexpr int kBlankPageSide = 10;
}

ibitmap *load_image_file(const AdjustmentTable &table, const std::string &path) {
    const char *name = path.c_str();
    ibitmap *bm = nullptr;
    switch (detect_file_image_type(path)) {
    case kImageGif:
        bm = read_gif_file(name);
        break;
    case kImageTiff:
        bm = read_tiff_file(name);
        break;
    case kImageJpeg:
        bm = read_jpeg_file(name);
        break;
    case kImagePng:
        bm = read_png_file(name);
        break;
    case kImageBmp:
        bm = read_bmp_file(name);
        break;
    default:
        bm = NewBitmap(kBlankPageSide, kBlankPageSide);
        break;
    }
    if (bm) ModifyImage(table, bm);
    return bm;
}
