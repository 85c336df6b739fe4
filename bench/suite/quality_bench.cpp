// The picture-quality row of the benchmark suite (bench/README.md).
//
//   quality_bench page PAGE.pgm PAGE.jpg
//       draws the manga-like test page (1600 x 2400 grey: dot screentones at several pitches
//       and angles, line tones, 1-pixel lines, small text, a 0-255 gradient) and writes it as
//       PGM and as a quality-90 JPEG;
//   quality_bench measure PAGE.pgm PAGE.jpg REFERENCE.pgm [RUNS]
//       fits the page to 1072 x 1448 (965 x 1448) with the platform's stretch and with each
//       of the viewer's filters, and prints one "name value" line per figure: SSIM against
//       REFERENCE (the same fit made by another program's Lanczos filter), the swing of the
//       4-pixel line tone after a 3-pixel blur, the widest band of the gradient on a 16-level
//       panel with and without dithering, and the medians of the time to scale, to dither and
//       to decode the JPEG page with the viewer's own decoder;
//   quality_bench work decode|scale PAGE.jpg N WIDTH HEIGHT
//       decodes PAGE N times, or decodes it once and then N times reduces it to WIDTH x HEIGHT
//       with the area filter and dithers it: two runs under an instruction counter give the
//       cost of each per page (bench/arm/run.sh).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/dither16.h"
#include "image/downscale.h"
#include "image/ibitmap.h"
#include "image/image_loader.h"
#include "platform/inkview.h"

namespace {

constexpr int kW = 1600, kH = 2400;   // the page
constexpr int kFitW = 965, kFitH = 1448; // fit to 1072 x 1448: the height decides
constexpr double kPi = 3.14159265358979323846;

struct Grey {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    uint8_t &at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    uint8_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

struct Rect {
    int x, y, w, h;
};

// Where the parts of the page lie (page pixels).
constexpr Rect kLineTone4 = {80, 1640, 700, 300}; // vertical lines, 2 black 2 white
constexpr Rect kGradient = {0, 2200, 1600, 120};  // 0 at the left to 255 at the right

void fill(Grey &g, Rect r, int v) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) g.at(x, y) = uint8_t(v);
}

// A bilevel dot screen as printed tones are: pitch p pixels, rotated by deg, covering share.
void dot_tone(Grey &g, Rect r, double pitch, double deg, double share) {
    const double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
    const double threshold = std::cos(kPi * share); // cos sum above it covers `share` roughly
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const double u = (x * c + y * s) * 2 * kPi / pitch, v = (-x * s + y * c) * 2 * kPi / pitch;
            g.at(x, y) = (std::cos(u) + std::cos(v)) / 2 > threshold ? 0 : 255;
        }
}

void line_tone(Grey &g, Rect r, double pitch, double deg, double black) {
    const double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const double u = std::fmod(x * c + y * s + 1e4 * pitch, pitch);
            g.at(x, y) = u < black ? 0 : 255;
        }
}

void line(Grey &g, int x0, int y0, int x1, int y1) {
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i) {
        const int x = x0 + (x1 - x0) * i / std::max(n, 1), y = y0 + (y1 - y0) * i / std::max(n, 1);
        if (x >= 0 && y >= 0 && x < g.w && y < g.h) g.at(x, y) = 0;
    }
}

// Small text: rows of 5 x 7 glyphs of 1-pixel strokes (made-up letters, the same each run).
void text_block(Grey &g, Rect r) {
    uint32_t seed = 12345;
    for (int y = r.y; y + 10 <= r.y + r.h; y += 11)
        for (int x = r.x; x + 6 <= r.x + r.w; x += 6) {
            seed = seed * 1664525u + 1013904223u;
            if ((seed >> 29) == 0) continue; // a space now and then
            for (int gy = 0; gy < 7; ++gy) {
                seed = seed * 1664525u + 1013904223u;
                const unsigned bits = seed >> 27; // five columns
                for (int gx = 0; gx < 5; ++gx)
                    if (bits & (1u << gx) && (gy == 0 || gy == 3 || gy == 6 || gx == 0 || gx == 4))
                        g.at(x + gx, y + gy) = 0;
            }
        }
}

Grey draw_page() {
    Grey g{kW, kH, std::vector<uint8_t>(size_t(kW) * kH, 255)};
    // Dot tones: pitch 4, 5, 6 and 8 pixels at 0, 15, 45 and 30 degrees.
    dot_tone(g, {80, 80, 700, 360}, 4, 45, 0.3);
    dot_tone(g, {820, 80, 700, 360}, 5, 15, 0.5);
    dot_tone(g, {80, 480, 700, 360}, 6, 0, 0.4);
    dot_tone(g, {820, 480, 700, 360}, 8, 30, 0.2);
    // Line tones: 3 and 5 pixels at angles, and the measured 4-pixel one.
    line_tone(g, {820, 880, 700, 300}, 3, 60, 1);
    line_tone(g, {80, 880, 700, 300}, 5, 20, 2);
    line_tone(g, kLineTone4, 4, 0, 2);
    // Speed lines: 1-pixel lines fanning out; a frame of 1-pixel and 3-pixel panel borders.
    for (int i = 0; i < 60; ++i) line(g, 1170, 1400, 820 + i * 12, 1220);
    for (int i = 0; i < 40; ++i) line(g, 820, 1240 + i * 8, 1520, 1250 + i * 9);
    for (int t = 0; t < 3; ++t) {
        line(g, 60 - t, 60 - t, 1540 + t, 60 - t);
        line(g, 60 - t, 2140 + t, 1540 + t, 2140 + t);
        line(g, 60 - t, 60 - t, 60 - t, 2140 + t);
        line(g, 1540 + t, 60 - t, 1540 + t, 2140 + t);
    }
    line(g, 800, 60, 800, 2140);
    line(g, 60, 1200, 1540, 1200);
    text_block(g, {820, 1640, 700, 480});
    text_block(g, {80, 1960, 700, 160});
    // The gradient, and a mid grey fill with black lettering over it.
    for (int y = kGradient.y; y < kGradient.y + kGradient.h; ++y)
        for (int x = 0; x < kW; ++x) g.at(x, y) = uint8_t((x * 255 + (kW - 1) / 2) / (kW - 1));
    fill(g, {80, 1220, 700, 400}, 160);
    text_block(g, {100, 1240, 660, 360});
    return g;
}

bool write_pgm(const std::string &path, const Grey &g) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P5\n%d %d\n255\n", g.w, g.h);
    const bool ok = std::fwrite(g.px.data(), 1, g.px.size(), f) == g.px.size();
    return std::fclose(f) == 0 && ok;
}

// A header number of a binary PGM, skipping white space and "#" comment lines.
bool pgm_number(FILE *f, int *out) {
    int c = std::fgetc(f);
    while (c == '#' || c == ' ' || c == '\n' || c == '\r' || c == '\t') {
        if (c == '#')
            while (c != '\n' && c != EOF) c = std::fgetc(f);
        c = std::fgetc(f);
    }
    long v = 0;
    if (c < '0' || c > '9') return false;
    for (; c >= '0' && c <= '9'; c = std::fgetc(f))
        if ((v = v * 10 + (c - '0')) > 65535) return false;
    *out = int(v); // the one white-space byte after the number is consumed
    return true;
}

bool read_pgm(const std::string &path, Grey &g) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    int maxv = 0;
    bool ok = std::fgetc(f) == 'P' && std::fgetc(f) == '5' && pgm_number(f, &g.w) &&
              pgm_number(f, &g.h) && pgm_number(f, &maxv) && maxv == 255 && g.w > 0 && g.h > 0;
    if (ok) {
        g.px.resize(size_t(g.w) * size_t(g.h));
        ok = std::fread(g.px.data(), 1, g.px.size(), f) == g.px.size();
    }
    std::fclose(f);
    return ok;
}

struct Free {
    void operator()(ibitmap *bm) const { std::free(bm); }
};
using Bitmap = std::unique_ptr<ibitmap, Free>;

Bitmap to_bitmap(const Grey &g) {
    Bitmap bm(new_ibitmap(g.w, g.h, 8));
    for (int y = 0; y < g.h; ++y) std::memcpy(bm->data + size_t(y) * bm->scanline, &g.px[size_t(y) * g.w], size_t(g.w));
    return bm;
}

Grey from_rows(const uint8_t *rows, int scanline, int w, int h) {
    Grey g{w, h, std::vector<uint8_t>(size_t(w) * h)};
    for (int y = 0; y < h; ++y) std::memcpy(&g.at(0, y), rows + size_t(y) * scanline, size_t(w));
    return g;
}

// SSIM (Gaussian window, sigma 1.5, 11 taps; the usual constants) over the whole picture.
double ssim(const Grey &a, const Grey &b) {
    const int w = a.w, h = a.h;
    double k[11], ks = 0;
    for (int i = 0; i < 11; ++i) ks += k[i] = std::exp(-(i - 5) * (i - 5) / (2 * 1.5 * 1.5));
    for (double &v : k) v /= ks;
    auto blur = [&](const std::vector<double> &in) {
        std::vector<double> t(in.size()), out(in.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double s = 0;
                for (int i = 0; i < 11; ++i) s += k[i] * in[size_t(y) * w + size_t(std::clamp(x + i - 5, 0, w - 1))];
                t[size_t(y) * w + x] = s;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double s = 0;
                for (int i = 0; i < 11; ++i) s += k[i] * t[size_t(std::clamp(y + i - 5, 0, h - 1)) * w + x];
                out[size_t(y) * w + x] = s;
            }
        return out;
    };
    const size_t n = size_t(w) * h;
    std::vector<double> x(n), y(n), xx(n), yy(n), xy(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = a.px[i], y[i] = b.px[i];
        xx[i] = x[i] * x[i], yy[i] = y[i] * y[i], xy[i] = x[i] * y[i];
    }
    const auto mx = blur(x), my = blur(y), sxx = blur(xx), syy = blur(yy), sxy = blur(xy);
    const double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double vx = sxx[i] - mx[i] * mx[i], vy = syy[i] - my[i] * my[i], cv = sxy[i] - mx[i] * my[i];
        sum += ((2 * mx[i] * my[i] + c1) * (2 * cv + c2)) /
               ((mx[i] * mx[i] + my[i] * my[i] + c1) * (vx + vy + c2));
    }
    return sum / double(n);
}

Rect fitted(Rect r, int inset) {
    const int x0 = r.x * kFitW / kW + inset, x1 = (r.x + r.w) * kFitW / kW - inset;
    const int y0 = r.y * kFitH / kH + inset, y1 = (r.y + r.h) * kFitH / kH - inset;
    return {x0, y0, x1 - x0, y1 - y0};
}

// Max - min, over the fitted 4-pixel line tone, of the picture blurred by a Gaussian of
// sigma 1 pixel (about 3 pixels across): the blur takes out the tone itself (2.4 screen pixels
// a period), what is left is how far the tone's even grey swings (moire).
int line_tone_swing(const Grey &g) {
    const Rect r = fitted(kLineTone4, 8);
    double k[7], ks = 0;
    for (int i = 0; i < 7; ++i) ks += k[i] = std::exp(-(i - 3) * (i - 3) / 2.0);
    double lo = 1e9, hi = -1e9;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            double s = 0;
            for (int dy = 0; dy < 7; ++dy)
                for (int dx = 0; dx < 7; ++dx) s += k[dy] * k[dx] * g.at(x + dx - 3, y + dy - 3);
            s /= ks * ks;
            lo = std::min(lo, s), hi = std::max(hi, s);
        }
    return int(std::lround(hi - lo));
}

// On a panel of 16 levels (each byte shown as its top four bits): the longest run, along the
// fitted gradient, of equal 8 x 8 means.
int widest_band(const Grey &g) {
    const Rect r = fitted(kGradient, 4);
    int widest = 0, run = 0, prev = -1;
    for (int x = r.x; x + 8 <= r.x + r.w; ++x) {
        int s = 0;
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx) s += g.at(x + dx, r.y + dy) >> 4;
        run = s == prev ? run + 1 : 1;
        widest = std::max(widest, run);
        prev = s;
    }
    return widest;
}

using Clock = std::chrono::steady_clock;
template <typename F>
double median_ms(int runs, F &&work) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point t0 = Clock::now();
        work();
        t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

int page_command(const std::string &pgm, const std::string &jpg) {
    const Grey page = draw_page();
    if (!write_pgm(pgm, page)) return 1;
    // The JPEG through the system's encoder, as pages usually come.
    const std::string cmd = "cjpeg -grayscale -quality 90 -outfile '" + jpg + "' '" + pgm + "'";
    return std::system(cmd.c_str()) == 0 ? 0 : 1;
}

int measure_command(const std::string &pgm, const std::string &jpg, const std::string &ref_path, int runs) {
    Grey page, ref;
    if (!read_pgm(pgm, page) || !read_pgm(ref_path, ref) || ref.w != kFitW || ref.h != kFitH) {
        std::fprintf(stderr, "quality_bench: cannot read the page or a %dx%d reference\n", kFitW, kFitH);
        return 1;
    }
    Bitmap src = to_bitmap(page);
    std::printf("ref_swing %d\n", line_tone_swing(ref));

    // The platform's stretch, as the viewer draws today.
    ClearScreen();
    StretchBitmap(0, 0, kFitW, kFitH, src.get(), 0);
    const icanvas *c = GetCanvas();
    const Grey stretched = from_rows(c->addr, c->scanline, kFitW, kFitH);
    std::printf("stretch_ssim %.4f\nstretch_swing %d\nstretch_band %d\n", ssim(stretched, ref),
                line_tone_swing(stretched), widest_band(stretched));
    std::printf("stretch_ms %.3f\n", median_ms(runs, [&] { StretchBitmap(0, 0, kFitW, kFitH, src.get(), 0); }));

    const std::pair<ScaleFilter, const char *> filters[] = {
        {ScaleFilter::area, "area"}, {ScaleFilter::lanczos2, "lanczos2"}, {ScaleFilter::lanczos3, "lanczos3"}};
    Bitmap dst(new_ibitmap(kFitW, kFitH, 8));
    for (const auto &[chosen, name] : filters) {
        const ScaleFilter filter = chosen; // a plain variable: lambdas may capture it
        if (downscale_into(*src, *dst, filter) != DownscaleStatus::ok) return 1;
        const Grey scaled = from_rows(dst->data, dst->scanline, kFitW, kFitH);
        std::printf("%s_ssim %.4f\n%s_swing %d\n%s_band %d\n", name, ssim(scaled, ref), name,
                    line_tone_swing(scaled), name, widest_band(scaled));
        dither_to_16_levels(*dst);
        const Grey dithered = from_rows(dst->data, dst->scanline, kFitW, kFitH);
        std::printf("%s_dithered_ssim %.4f\n%s_dithered_band %d\n", name, ssim(dithered, ref), name,
                    widest_band(dithered));
        std::printf("%s_ms %.3f\n", name, median_ms(runs, [&] { downscale_into(*src, *dst, filter); }));
    }
    std::printf("dither_ms %.3f\n", median_ms(runs, [&] { dither_to_16_levels(*dst); }));
    AdjustmentTable none;
    std::printf("jpeg_decode_ms %.3f\n", median_ms(runs, [&] { load_picture_file(none, jpg); }));
    return 0;
}

int work_command(const std::string &what, const std::string &jpg, int n, int w, int h) {
    AdjustmentTable none;
    BitmapPtr page = load_picture_file(none, jpg).bitmap;
    if (!page || w < 1 || h < 1 || w > page->width || h > page->height) return 1;
    Bitmap dst(new_ibitmap(w, h, page->depth));
    for (int i = 0; i < n; ++i) {
        if (what == "decode") {
            page = load_picture_file(none, jpg).bitmap;
            if (!page) return 1;
        } else {
            if (downscale_into(*page, *dst, ScaleFilter::area) != DownscaleStatus::ok) return 1;
            dither_to_16_levels(*dst);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "page" && argc == 4) return page_command(argv[2], argv[3]);
    if (cmd == "measure" && (argc == 5 || argc == 6))
        return measure_command(argv[2], argv[3], argv[4], argc == 6 ? std::max(1, std::atoi(argv[5])) : 15);
    if (cmd == "work" && argc == 7 && (std::string(argv[2]) == "decode" || std::string(argv[2]) == "scale"))
        return work_command(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    std::fprintf(stderr, "usage: quality_bench page PAGE.pgm PAGE.jpg\n"
                         "       quality_bench measure PAGE.pgm PAGE.jpg REFERENCE.pgm [RUNS]\n"
                         "       quality_bench work decode|scale PAGE.jpg N WIDTH HEIGHT\n");
    return 2;
}
