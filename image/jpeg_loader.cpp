// JPEG pages through libjpeg-turbo (version-62 interface), read from memory: an 8-bit grey buffer,
// or a 24-bit colour one (bytes blue, green, red) for colour pictures when the maximum depth allows
// it. Grey and colour rows are decoded straight into the buffer, with the library's default DCT
// method. CMYK and YCCK pictures (the library gives CMYK, inverted when an Adobe marker says
// so) are converted row by row. A fatal library error ends this picture only: the error exit
// jumps back here and everything is released. The library's messages go to the diagnostic log.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jerror.h>
#include <jpeglib.h>

#include "image/decode_limits.h"
#include "image/decoders.h"
#include "image/ibitmap.h"
#include "platform/log.h"

namespace {

constexpr const char *kLoader = "read_jpeg_file";

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char last[JMSG_LENGTH_MAX]; // the fatal message, for the result's reason
    bool out_of_memory;         // the failure was memory, not the data
};

[[noreturn]] void error_exit(j_common_ptr cinfo) {
    auto *err = reinterpret_cast<JpegError *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->last);
    // Past max_memory_to_use the library asks for a backing store, which it does not have.
    if (cinfo->err->msg_code == JERR_OUT_OF_MEMORY || cinfo->err->msg_code == JERR_NO_BACKING_STORE)
        err->out_of_memory = true;
    log_printf("[read_jpeg_file] %s", err->last);
    std::longjmp(err->jump, 1);
}

void output_message(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    log_printf("[read_jpeg_file] %s", text);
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

DecodeResult decode_jpeg(std::span<const uint8_t> bytes) {
    jpeg_decompress_struct cinfo = {}; // zeroed: destroying it is safe before it is created
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = error_exit;
    err.mgr.output_message = output_message;
    std::snprintf(err.last, sizeof err.last, "JPEG data damaged");
    err.out_of_memory = false;
    // Written after the jump point and read after a jump: volatile.
    ibitmap *volatile bm = nullptr;
    JSAMPROW *volatile rows = nullptr;
    unsigned char *volatile cmyk_row = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(cmyk_row);
        std::free(rows);
        recycle_ibitmap(bm);
        return err.out_of_memory ? refused(err.last) : damaged(err.last);
    }
    jpeg_create_decompress(&cinfo);
    // The library's own work memory (whole-image coefficient buffers of progressive files)
    // stays within the page limit; beyond it the library fails cleanly. The limit is below
    // 2^31 on a 32-bit reader, so it fits a long.
    cinfo.mem->max_memory_to_use = static_cast<long>(page_byte_limit());
    // Older libraries take the buffer as not const; none writes to it.
    jpeg_mem_src(&cinfo, const_cast<unsigned char *>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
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
    if (std::string problem = decode_size_problem(kLoader, width, height, depth);
        !problem.empty()) {
        jpeg_destroy_decompress(&cinfo);
        return refused(problem);
    }
    bm = new_ibitmap(int(width), int(height), depth);
    if (!bm) {
        std::string why = allocation_failure(kLoader, int(width), int(height), depth);
        jpeg_destroy_decompress(&cinfo);
        return refused(why);
    }

    jpeg_start_decompress(&cinfo);
    const int want_components = cmyk ? 4 : (grey ? 1 : 3);
    if (cinfo.output_width != width || cinfo.output_height != height ||
        cinfo.output_components != want_components) {
        log_printf("[read_jpeg_file] unexpected output format");
        std::snprintf(err.last, sizeof err.last, "unexpected output format");
        std::longjmp(err.jump, 1);
    }

    if (cmyk) {
        cmyk_row = static_cast<unsigned char *>(std::malloc(size_t(width) * 4));
        if (!cmyk_row) {
            std::snprintf(err.last, sizeof err.last, "%s",
                          allocation_failure(kLoader, int(width), 1, 32).c_str());
            err.out_of_memory = true;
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
            std::snprintf(err.last, sizeof err.last, "%s",
                          allocation_failure(kLoader, int(width), int(height), depth).c_str());
            err.out_of_memory = true;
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
    return decoded(result);
}
