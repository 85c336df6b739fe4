// The window front end lives in its own shared object beside libinkview.so, loaded only when a
// window is wanted, so that a headless run (tests, benchmarks, scripts) never maps SDL2 and the
// display and sound libraries it pulls in. This is the one place of its file name and entry.
#pragma once

namespace lmqdesk {

// File name of the window front end's library, in the folder of libinkview.so.
inline constexpr const char *kWindowLibraryFile = "liblmq_window.so";
// Its entry, extern "C": runs the application in a window as run_window_front_end describes.
inline constexpr const char *kWindowLibraryEntry = "lmq_window_run";
using WindowEntry = bool (*)();

// The path of the window front end's library: the folder libinkview.so was loaded from plus
// kWindowLibraryFile; empty when that folder cannot be found. Never taken from a search path.
const char *window_library_path();

} // namespace lmqdesk
