// Speed of page decoding and adjustment, as ratios within one run (run by hand, see run.sh):
//   - load_picture_file on a 1600 x 2400 colour JPEG at maximum depth 8, neutral adjustments,
//     against the same decode with libjpeg-turbo alone (in process) and against
//     "djpeg -grayscale -outfile /dev/null" of the same file (a separate process);
//   - load_picture_file on the same page as a grey PNG, against libpng alone reading the file
//     through a 64 KB stdio buffer into one reused row;
//   - ModifyImage with an enabled table on an 8-bit 1600 x 2400 buffer, in Mpixel/s.
// Every figure is the median of several runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include "image/adjustments.h"
#include "image/ibitmap.h"
#include "image/image_loader.h"

// Writes one synthetic page to the temporary folder as a JPEG, derives a grey PNG from it, then
// times the program's loader against bare decoders on those two files. Each round in main runs
// every decoder once and appends one time to that decoder's vector, so the ratios compare medians
// gathered under the same conditions. The adjustment timing comes last and works on a buffer
// filled in memory, without the files. The page size constants tie the steps together: the grey
// buffer in write_page_png relies on the JPEG having been written with them.
extern char **environ;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 2400;
// Odd, so that median picks a true middle value: 15 sorted times give index 7, with seven on
// either side.
constexpr int kRuns = 15;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes the vector by value because it sorts it; the caller's times keep their order. The vector
// must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A page-like picture: smooth shading, fine noise and hard-edged strokes.
bool write_page_jpeg(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The standard error manager ends the process on a fatal libjpeg error, so the calls below
    // need no result checks.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    // The size, component count and colour space must be set before jpeg_set_defaults, which picks
    // the stored colour space from them.
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(kWidth) * 3);
    // A fixed seed gives the same noise, and so the same page, on every run.
    uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The top five bits of the generator, 0 to 31.
            int noise = int(seed >> 27);
            // The first term marks 7 x 11 pixel cells along diagonals: x = 84, y = 121 gives 12 +
            // 11 = 23, a stroke. The second scatters thin curved marks.
            bool stroke = ((x / 7 + y / 11) % 23) == 0 || ((x * x + y * 3) % 997) < 12;
            int base = stroke ? 20 : 180 + (x + y) % 60;
            // Only the upper end needs a clamp: the brightest base is 180 + 59 = 239, and with
            // noise 31 it reaches 270. The darkest sums, 20 - 10 and 20 / 2, are still 10.
            row[size_t(x) * 3] = static_cast<unsigned char>(std::min(255, base + noise));
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>(std::min(255, base - 10 + noise));
            row[size_t(x) * 3 + 2] = static_cast<unsigned char>(std::min(255, base / 2 + noise));
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
    return true;
}

// The same page as an 8-bit grey PNG (the JPEG's own grey decode, so the content matches).
bool write_page_png(const std::string &jpeg_path, const std::string &path) {
    FILE *in = std::fopen(jpeg_path.c_str(), "rb");
    if (!in) return false;
    jpeg_decompress_struct dinfo;
    jpeg_error_mgr jerr;
    dinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&dinfo);
    jpeg_stdio_src(&dinfo, in);
    jpeg_read_header(&dinfo, TRUE);
    // Must stand between jpeg_read_header, which sets the default output space, and
    // jpeg_start_decompress, which fixes it. One byte per pixel then matches the size of the grey
    // buffer.
    dinfo.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&dinfo);
    std::vector<unsigned char> grey(size_t(kWidth) * kHeight);
    while (dinfo.output_scanline < dinfo.output_height) {
        JSAMPROW r = grey.data() + size_t(dinfo.output_scanline) * kWidth;
        jpeg_read_scanlines(&dinfo, &r, 1);
    }
    jpeg_finish_decompress(&dinfo);
    jpeg_destroy_decompress(&dinfo);
    std::fclose(in);

    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back here, so the cleanup for every write below is
    // in this one branch.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y)
        png_write_row(png, grey.data() + size_t(y) * kWidth);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// libpng alone: the file through a 64 KB stdio buffer, grey rows into one reused row.
bool bare_png_decode(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    static char buffer[64 * 1024];
    // setvbuf has to come before any read from the file, and the buffer must outlive the stream,
    // which a static one does.
    std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    std::vector<unsigned char> row(png_get_rowbytes(png, info));
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
        png_read_row(png, row.data(), nullptr);
    // Reads on to the end chunk, so that the timing covers the whole file and not just the pixel
    // rows.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

// The library alone: grey output into one reused row.
bool bare_decode(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&cinfo);
    std::vector<unsigned char> row(cinfo.output_width);
    // jpeg_read_scanlines advances output_scanline itself, which is what ends the loop.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return true;
}

bool run_djpeg(const std::string &path) {
    const char *argv[] = {"djpeg", "-grayscale", "-outfile", "/dev/null", path.c_str(), nullptr};
    pid_t pid;
    // posix_spawnp searches PATH and returns an error number, not -1. A program that cannot be
    // started may also show up only as a non-zero exit status, so the last line checks that too.
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main() {
    const auto temp = std::filesystem::temp_directory_path();
    const std::string path = (temp / "lmq-bench-page.jpg").string();
    const std::string png_path = (temp / "lmq-bench-page.png").string();
    // The order matters: the PNG is made by decoding the JPEG that the first call writes.
    if (!write_page_jpeg(path) || !write_page_png(path, png_path)) {
        std::fprintf(stderr, "cannot write the bench pages in %s\n", temp.c_str());
        return 1;
    }
    set_max_depth(8);
    AdjustmentTable neutral;
    build_adjustment_table(neutral, 0, 0, 1.0);

    auto ours_on = [&](const std::string &page) {
        auto start = Clock::now();
        DecodeResult result = load_picture_file(neutral, page);
        // Taken before the check, so that only the load is timed. A failed decode or another depth
        // ends the benchmark rather than adding a misleading time.
        const double t = seconds_since(start);
        if (!result.bitmap || result.bitmap->depth != 8) {
            std::fprintf(stderr, "decode of %s failed\n", page.c_str());
            std::exit(1);
        }
        return t;
    };
    std::vector<double> ours, bare, djpeg, ours_png, bare_png;
    bool have_djpeg = true;
    for (int i = 0; i < kRuns; ++i) { // interleaved, so drifts of the machine hit them all
        ours.push_back(ours_on(path));
        auto start = Clock::now();
        bare_decode(path);
        bare.push_back(seconds_since(start));
        if (have_djpeg) {
            start = Clock::now();
            // The first failure stops further djpeg runs and drops the comparison, so its median
            // is read only when all kRuns times are there.
            have_djpeg = run_djpeg(path);
            djpeg.push_back(seconds_since(start));
        }
        ours_png.push_back(ours_on(png_path));
        start = Clock::now();
        bare_png_decode(png_path);
        bare_png.push_back(seconds_since(start));
    }
    std::printf("JPEG load_picture_file %7.2f ms (median of %d)\n", median(ours) * 1e3, kRuns);
    std::printf("libjpeg alone          %7.2f ms   ratio %.3f\n", median(bare) * 1e3,
                median(ours) / median(bare));
    if (have_djpeg)
        std::printf("djpeg -grayscale       %7.2f ms   ratio %.3f (goal <= 1.1)\n",
                    median(djpeg) * 1e3, median(ours) / median(djpeg));
    else
        std::printf("djpeg not found: no comparison\n");
    std::printf("PNG load_picture_file  %7.2f ms\n", median(ours_png) * 1e3);
    std::printf("libpng alone           %7.2f ms   ratio %.3f\n", median(bare_png) * 1e3,
                median(ours_png) / median(bare_png));

    AdjustmentTable table;
    build_adjustment_table(table, 32, 32, 1.4);
    ibitmap *page = new_ibitmap(kWidth, kHeight, 8);
    if (!page) return 1;
    // Rows are scanline bytes apart, which need not equal the width. The cast keeps the low eight
    // bits: x = 300, y = 5 gives 297, stored as 41.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            page->data[size_t(y) * page->scanline + size_t(x)] = static_cast<unsigned char>(x ^ y);
    std::vector<double> adjust;
    for (int i = 0; i < kRuns; ++i) {
        auto start = Clock::now();
        ModifyImage(table, page);
        adjust.push_back(seconds_since(start));
    }
    // The page has 3.84 million pixels, so the goal of 200 Mpixel/s means a median of at most 19.2
    // ms.
    std::printf("ModifyImage 8-bit %7.2f ms   %.0f Mpixel/s (goal >= 200)\n", median(adjust) * 1e3,
                double(kWidth) * kHeight / median(adjust) / 1e6);
    std::free(page);
    std::filesystem::remove(path);
    std::filesystem::remove(png_path);
    return 0;
}
