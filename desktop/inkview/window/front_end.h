// The window front end: the viewer on a desktop, in an SDL window, worked with the keyboard
// (the device's buttons, long presses by holding) and the mouse (the touch screen), with the
// platform's windows drawn and usable. Used when no script is given and a display is there.
#pragma once

namespace lmqdesk {

// Whether an X11 or Wayland display is named in the environment.
bool display_available();
// Whether this build has the window front end (it needs SDL2 when it is built).
bool window_front_end_built();

// Runs the application in a window: the initialisation and show events, then input until the
// application ends (CloseApp, the window closed); the exit event; then, when the viewer handed
// over a book with OpenBook, the viewer again on it. Ends the process. Returns false, having
// delivered nothing, when no window can be opened.
bool run_window_front_end();

} // namespace lmqdesk
