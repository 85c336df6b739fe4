// The window front end of a build without SDL2 (a cross build for the reader, whose tests run
// headless): there is none, and the platform runs headless.
#include "desktop/inkview/window/front_end.h"

#include <cstdio>

namespace lmqdesk {

bool window_front_end_built() { return false; }

bool display_available() { return false; }

bool run_window_front_end() {
    std::fprintf(stderr, "lumaquire desktop: this build has no window front end (no SDL2)\n");
    return false;
}

} // namespace lmqdesk
