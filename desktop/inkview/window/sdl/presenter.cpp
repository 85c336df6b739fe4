// The SDL window, its texture and the frame dump.
#include "desktop/inkview/window/sdl/presenter.h"

#include <algorithm>
#include <cstdio>

#include "desktop/desktop_control.h"
#include "desktop/inkview/image_files.h"

namespace lmqdesk {

namespace {

// Turns an emulated canvas into the picture in an SDL window and, on request, into an image file.
// open_presenter has to succeed before present_screen draws anything; a drawn frame leaves its
// texture, view rectangle and RGB buffer in the Presenter. window_point_to_screen reads that
// stored view and texture size, so clicks are mapped against the last frame laid out.
// close_presenter releases the handles and empties the struct, after which presenting returns at
// once.
constexpr Uint8 kBackground = 0x40; // around the screen when the window's shape differs
constexpr int kWindowFrameRoom = 48; // left for the title bar and frame of the desktop

// The length test has to come first: for a string shorter than the suffix, s.size() - x.size()
// would wrap around to a huge position.
bool ends_with(const std::string &s, const char *suffix) {
    std::string x = suffix;
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// The window size for a screen: whole-pixel scaled when it fits the desktop, else shrunk.
void window_size_for(int w, int h, int *ww, int *wh) {
    SDL_Rect room{0, 0, 1280, 1024};
    if (SDL_GetDisplayUsableBounds(0, &room) != 0) room = SDL_Rect{0, 0, 1280, 1024};
    // At least one row has to remain, since fit_view returns an empty rectangle for an output
    // height of zero or less.
    room.h = std::max(1, room.h - kWindowFrameRoom);
    if (w <= room.w && h <= room.h) {
        int s = window_scale_for(w, h, room.w, room.h);
        *ww = w * s;
        *wh = h * s;
    } else {
        // Example: a 1404 x 1872 screen in a room of 1920 x 1032 is limited by the height and
        // becomes 774 x 1032.
        ViewRect v = fit_view(w, h, room.w, room.h);
        *ww = v.w;
        *wh = v.h;
    }
}

// Canvas rows (grey, or blue-green-red) to red-green-blue rows without padding.
void to_rgb(const icanvas &c, bool inverse, std::vector<uint8_t> &out) {
    const size_t w = static_cast<size_t>(c.width);
    out.resize(w * static_cast<size_t>(c.height) * 3);
    // XOR with 0xff turns a value v into 255 - v, so 0x20 becomes 0xdf; XOR with 0 leaves it as it
    // is.
    const uint8_t flip = inverse ? 0xff : 0x00;
    for (int y = 0; y < c.height; ++y) {
        // Source rows are found by scanline, which may be longer than the pixels need, while
        // output rows are packed at 3 * w bytes.
        const uint8_t *row = c.addr + static_cast<size_t>(y) * static_cast<size_t>(c.scanline);
        uint8_t *o = &out[static_cast<size_t>(y) * w * 3];
        if (c.depth == 8) {
            for (size_t x = 0; x < w; ++x) o[3 * x] = o[3 * x + 1] = o[3 * x + 2] = row[x] ^ flip;
        } else {
            for (size_t x = 0; x < w; ++x) {
                o[3 * x] = row[3 * x + 2] ^ flip;
                o[3 * x + 1] = row[3 * x + 1] ^ flip;
                o[3 * x + 2] = row[3 * x] ^ flip;
            }
        }
    }
}

// Writes the frame as the window shows it: read back from the renderer at whole scales (one
// pixel of each scale x scale block), the unscaled picture when shrunk smoothly.
void dump_frame(Presenter &p, const icanvas &c, const std::string &path) {
    ScreenPixels px;
    px.width = c.width;
    px.height = c.height;
    // Any depth other than 8 is saved as 24 bits, in step with to_rgb, which reads such rows as
    // three bytes per pixel.
    px.depth = c.depth == 8 ? 8 : 24;
    const int bpp = px.depth / 8;
    px.bytes.resize(static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * static_cast<size_t>(bpp));
    std::vector<uint8_t> shown;
    const int s = p.view.scale;
    int pitch = c.width * 3;
    const uint8_t *src = p.rgb.data();
    if (s >= 1) {
        SDL_Rect r{p.view.x, p.view.y, p.view.w, p.view.h};
        pitch = p.view.w * 3;
        shown.resize(static_cast<size_t>(pitch) * static_cast<size_t>(p.view.h));
        // Only the picture's own rectangle is read, so offset 0 of the buffer is screen pixel (0,
        // 0). A failure returns before any file is touched, and an earlier dump stays in place.
        if (SDL_RenderReadPixels(p.renderer, &r, SDL_PIXELFORMAT_RGB24, shown.data(), pitch) != 0) {
            std::fprintf(stderr, "lumaquire desktop: cannot read the window back: %s\n", SDL_GetError());
            return;
        }
        src = shown.data();
    }
    const int step = s >= 1 ? s : 1;
    for (int y = 0; y < c.height; ++y) {
        // At scale 2, screen pixel (3, 1) comes from row 2, column 6 of the read-back: the top
        // left pixel of its 2 x 2 block.
        const uint8_t *row = src + static_cast<size_t>(y) * static_cast<size_t>(step) * static_cast<size_t>(pitch);
        uint8_t *o = &px.bytes[static_cast<size_t>(y) * static_cast<size_t>(c.width) * static_cast<size_t>(bpp)];
        for (int x = 0; x < c.width; ++x) {
            const uint8_t *q = row + static_cast<size_t>(x) * static_cast<size_t>(step) * 3;
            if (bpp == 1) {
                // For a grey screen to_rgb wrote the same value to all three channels, so the
                // first is enough.
                o[x] = q[0];
            } else {
                o[3 * x] = q[0];
                o[3 * x + 1] = q[1];
                o[3 * x + 2] = q[2];
            }
        }
    }
    // Written beside and renamed over, so that a reader never sees half a frame.
    std::string part = path + ".part";
    bool ok = false;
    // The format follows the final name, because part itself ends in ".part". Any other extension
    // leaves ok false and ends in the error message below.
    if (ends_with(path, ".png")) ok = write_png(part, px);
    else if (ends_with(path, ".pgm")) ok = write_pnm(part, px, false);
    else if (ends_with(path, ".ppm")) ok = write_pnm(part, px, true);
    if (!ok || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        std::fprintf(stderr, "lumaquire desktop: cannot write the window dump %s\n", path.c_str());
    }
}

} // namespace

// Falls back to the software renderer when no accelerated one can be made. The handles in p are
// overwritten without being destroyed, so p must not be open already.
bool open_presenter(Presenter &p, int w, int h, const char *title, std::string *why) {
    int ww = w, wh = h;
    window_size_for(w, h, &ww, &wh);
    p.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (p.window) p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_ACCELERATED);
    if (p.window && !p.renderer) p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_SOFTWARE);
    if (!p.window || !p.renderer) {
        // The reason is copied before close_presenter, whose SDL calls could replace the message.
        if (why) *why = SDL_GetError();
        close_presenter(p);
        return false;
    }
    return true;
}

// Also cleans up after a half-finished open, as each handle is tested. Textures belong to the
// renderer and the renderer to the window, hence the order; the reset makes a second call
// harmless.
void close_presenter(Presenter &p) {
    if (p.texture) SDL_DestroyTexture(p.texture);
    if (p.renderer) SDL_DestroyRenderer(p.renderer);
    if (p.window) SDL_DestroyWindow(p.window);
    p = Presenter{};
}

void present_screen(Presenter &p, const icanvas &screen, bool inverse, const std::string &dump) {
    if (!p.renderer) return;
    if (!p.texture || p.texture_w != screen.width || p.texture_h != screen.height) {
        if (p.texture) {
            // A new shape (rotation): the window follows it, at its present scale when it fits.
            int ww = 0, wh = 0;
            window_size_for(screen.width, screen.height, &ww, &wh);
            // window_size_for picks the largest whole scale, so a 300 x 400 screen shown at scale
            // 1 and rotated could jump to 1200 x 900. Keeping the present scale gives 400 x 300.
            if (p.view.scale >= 1 && screen.width * p.view.scale <= ww && screen.height * p.view.scale <= wh) {
                ww = screen.width * p.view.scale;
                wh = screen.height * p.view.scale;
            }
            SDL_SetWindowSize(p.window, ww, wh);
            SDL_DestroyTexture(p.texture);
        }
        p.texture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                      screen.width, screen.height);
        p.texture_w = screen.width;
        p.texture_h = screen.height;
        // The texture stays null here, so the next call tries to create it again.
        if (!p.texture) return;
    }
    // The output size is asked for on every frame, so the view follows a window the user has
    // resized.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(p.renderer, &ow, &oh);
    p.view = fit_view(screen.width, screen.height, ow, oh);
    to_rgb(screen, inverse, p.rgb);
    SDL_UpdateTexture(p.texture, nullptr, p.rgb.data(), screen.width * 3);
    SDL_SetTextureScaleMode(p.texture, p.view.scale >= 1 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(p.renderer, kBackground, kBackground, kBackground, 255);
    SDL_RenderClear(p.renderer);
    SDL_Rect dst{p.view.x, p.view.y, p.view.w, p.view.h};
    SDL_RenderCopy(p.renderer, p.texture, nullptr, &dst);
    // The dump has to come between drawing and presenting: SDL leaves the back buffer's contents
    // undefined after SDL_RenderPresent.
    if (!dump.empty()) dump_frame(p, screen, dump);
    SDL_RenderPresent(p.renderer);
}

bool window_point_to_screen(const Presenter &p, int wx, int wy, int *x, int *y) {
    if (!p.window || !p.renderer) return false;
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(p.window, &ww, &wh);
    // Example: 800 points across 1600 pixels puts wx = 100 at pixel 200, the unit in which p.view
    // is kept.
    SDL_GetRendererOutputSize(p.renderer, &ow, &oh);
    // High-density displays: the renderer has more pixels than the window has points.
    long long px = ww > 0 ? static_cast<long long>(wx) * ow / ww : wx;
    long long py = wh > 0 ? static_cast<long long>(wy) * oh / wh : wy;
    return view_to_screen(p.view, p.texture_w, p.texture_h, static_cast<int>(px), static_cast<int>(py), x, y);
}

} // namespace lmqdesk
