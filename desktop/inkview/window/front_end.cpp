// Choosing and starting the window front end: the display test, and the loading of the window
// library (window_library.h) from the folder of this platform library when a window is wanted.
// A build without SDL2 has no window library and always runs headless.
#include "desktop/inkview/window/front_end.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

#include "desktop/inkview/window/window_library.h"

namespace lmqdesk {

bool window_front_end_built() {
#ifdef LMQ_WINDOW_LIBRARY
    return true;
#else
    return false;
#endif
}

bool display_available() {
    const char *x = std::getenv("DISPLAY");
    const char *w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

const char *window_library_path() {
    static std::string path;
    if (!path.empty()) return path.c_str();
    Dl_info info{};
    // Any function of this library names the file it was loaded from.
    if (dladdr(reinterpret_cast<void *>(&window_library_path), &info) == 0 || !info.dli_fname)
        return "";
    const char *slash = std::strrchr(info.dli_fname, '/');
    // Always a path with a folder, so that dlopen never searches for the file.
    std::string folder = slash ? std::string(info.dli_fname, slash) : std::string(".");
    path = folder + "/" + kWindowLibraryFile;
    return path.c_str();
}

bool run_window_front_end() {
    if (!window_front_end_built()) {
        std::fprintf(stderr, "lumaquire desktop: this build has no window front end (no SDL2)\n");
        return false;
    }
    const char *file = window_library_path();
    if (!*file) {
        std::fprintf(stderr, "lumaquire desktop: cannot find the folder of the platform library\n");
        return false;
    }
    // Kept loaded to the end of the process: the window's libraries hold the display connection.
    void *lib = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char *why = dlerror();
        std::fprintf(stderr, "lumaquire desktop: cannot load the window front end: %s\n", why ? why : file);
        return false;
    }
    auto entry = reinterpret_cast<WindowEntry>(dlsym(lib, kWindowLibraryEntry));
    if (!entry) {
        std::fprintf(stderr, "lumaquire desktop: %s has no %s\n", file, kWindowLibraryEntry);
        return false;
    }
    return entry();
}

} // namespace lmqdesk
