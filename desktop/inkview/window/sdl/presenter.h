// Showing the emulated screen in the SDL window: the composed screen (viewer's drawing,
// windows, messages, hourglass) converted to colour pixels, grey screens in grey, placed by
// view_fit.h (nearest-pixel at whole scales, smooth when shrunk), optionally inverted for the
// flash of a full refresh. Each frame can also be written to a file as the window shows it
// (read back from the renderer), so that tests compare it with headless screenshots.
#pragma once

#include <string>
#include <vector>

#include <SDL.h>

#include "desktop/inkview/window/view_fit.h"
#include "platform/inkview.h"

namespace lmqdesk {

struct Presenter {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    int texture_w = 0, texture_h = 0;
    ViewRect view;
    std::vector<uint8_t> rgb;
};

// Opens a resizable window sized for a screen of w x h; false with SDL's reason on failure.
bool open_presenter(Presenter &p, int w, int h, const char *title, std::string *why);
void close_presenter(Presenter &p);
// Shows the screen; when its size changed (rotation) the window is resized to match first.
// dump: file written with the frame (".png", ".pgm" or ".ppm"), empty for none.
void present_screen(Presenter &p, const icanvas &screen, bool inverse, const std::string &dump);
// Window pixel to screen pixel of the current orientation (false outside the screen).
bool window_point_to_screen(const Presenter &p, int wx, int wy, int *x, int *y);

} // namespace lmqdesk
