// JPEG pages through libjpeg-turbo (version-62 interface): an 8-bit grey buffer, or a 24-bit
// colour one (bytes blue, green, red) for colour pictures when the maximum depth allows it.
// Grey and colour rows are decoded straight into the buffer, with the library's default DCT
// method. CMYK and YCCK pictures (the library gives CMYK, inverted when an Adobe marker says
// so) are converted row by row. A fatal library error ends this picture only: the error exit
// jumps back here, everything is released and null returned.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "platform/log.h"
#include "image/decode_limits.h"
#include "image/ibitmap.h"
#include "image/image_loader.h"
#include "image/picture_file.h"

namespace {

constexpr const char *kLoader = "read_jpeg_file";

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    const char *path;
};

[[noreturn]] void error_exit(j_common_ptr cinfo) {
    auto *err = reinterpret_cast<JpegError *>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    log_printf("[read_jpeg_file] %s: %s", err->path, text);
    std::longjmp(err->jump, 1);
}

void output_message(j_common_ptr cinfo) {
    auto *err = reinterpret_cast<JpegError *>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    log_printf("[read_jpeg_file] %s: %s", err->path, text);
}

unsigned char mul255(unsigned a, unsigned b) {
    return static_cast<unsigned char>((a * b + 127) / 255);
}

// One row of CMYK samples to grey or blue-green-red. Adobe files store the inks inverted
// (255 means no ink), the others as they are.
void convert_cmyk_row(const unsigned char *cmyk, unsigned char *out, unsigned width, bool grey,
                      bool inverted) {
    const unsigned flip = inverted ? 0 : 255;
    for (unsigned x = 0; x < width; ++x, cmyk += 4) {
        unsigned k = cmyk[3] ^ flip;
        unsigned char red = mul255(cmyk[0] ^ flip, k);
        unsigned char green = mul255(cmyk[1] ^ flip, k);
        unsigned char blue = mul255(cmyk[2] ^ flip, k);
        if (grey) {
            out[x] = static_cast<unsigned char>(rgb_to_grey(red, green, blue));
        } else {
            out[3 * x] = blue;
            out[3 * x + 1] = green;
            out[3 * x + 2] = red;
        }
    }
}

} // namespace

ibitmap *read_jpeg_file(const char *path) {
    PictureReadBuffer read_buffer; // outlives fp: every return closes fp first
    FILE *fp = open_picture_file(path, read_buffer);
    if (!fp) {
        log_printf("[read_jpeg_file] Error opening file: %s", path);
        return nullptr;
    }
    jpeg_decompress_struct cinfo = {}; // zeroed: destroying it is safe before it is created
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = error_exit;
    err.mgr.output_message = output_message;
    err.path = path;
    // Written after the jump point and read after a jump: volatile.
    ibitmap *volatile bm = nullptr;
    JSAMPROW *volatile rows = nullptr;
    unsigned char *volatile cmyk_row = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(cmyk_row);
        std::free(rows);
        std::free(bm);
        std::fclose(fp);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    // The library's own work memory (whole-image coefficient buffers of progressive files)
    // stays within the same limit as the buffer; beyond it the library fails cleanly.
    cinfo.mem->max_memory_to_use = static_cast<long>(kMaxImageBytes);
    jpeg_stdio_src(&cinfo, fp);
    jpeg_read_header(&cinfo, TRUE);

    int depth = clamp_depth(cinfo.num_components * 8);
    if (depth < 8) depth = 8;
    const bool grey = depth < 24;
    // Only the two layouts the library writes: one grey byte or three colour bytes per pixel
    // (four-component pictures too, whose fourth byte the buffer has no room for).
    depth = grey ? 8 : 24;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else
        cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;

    const unsigned width = cinfo.image_width;
    const unsigned height = cinfo.image_height;
    if (!decode_size_ok(kLoader, path, width, height, depth)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(fp);
        return nullptr;
    }
    bm = new_ibitmap(int(width), int(height), depth);
    if (!bm) {
        log_allocation_failure(kLoader, path, int(width), int(height), depth);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(fp);
        return nullptr;
    }

    jpeg_start_decompress(&cinfo);
    const int want_components = cmyk ? 4 : (grey ? 1 : 3);
    if (cinfo.output_width != width || cinfo.output_height != height ||
        cinfo.output_components != want_components) {
        log_printf("[read_jpeg_file] %s: unexpected output format", path);
        std::longjmp(err.jump, 1);
    }

    if (cmyk) {
        cmyk_row = static_cast<unsigned char *>(std::malloc(size_t(width) * 4));
        if (!cmyk_row) {
            log_allocation_failure(kLoader, path, int(width), 1, 32);
            std::longjmp(err.jump, 1);
        }
        const bool inverted = cinfo.saw_Adobe_marker;
        while (cinfo.output_scanline < cinfo.output_height) {
            unsigned y = cinfo.output_scanline;
            JSAMPROW in = cmyk_row;
            if (jpeg_read_scanlines(&cinfo, &in, 1) != 1) break;
            convert_cmyk_row(cmyk_row, bm->data + size_t(y) * bm->scanline, width, grey, inverted);
        }
    } else {
        rows = static_cast<JSAMPROW *>(std::malloc(sizeof(JSAMPROW) * (height ? height : 1)));
        if (!rows) {
            log_allocation_failure(kLoader, path, int(width), int(height), depth);
            std::longjmp(err.jump, 1);
        }
        for (unsigned y = 0; y < height; ++y)
            rows[y] = bm->data + size_t(y) * bm->scanline;
        while (cinfo.output_scanline < cinfo.output_height) {
            unsigned y = cinfo.output_scanline;
            if (jpeg_read_scanlines(&cinfo, rows + y, height - y) == 0) break;
        }
    }

    // May still fail (too few rows delivered): the jump point releases everything.
    jpeg_finish_decompress(&cinfo);
    ibitmap *result = bm;
    std::free(cmyk_row);
    std::free(rows);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(fp);
    return result;
}
