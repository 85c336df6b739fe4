// Where the viewer's diagnostic lines go while it runs in a window. With no log folder chosen
// the viewer writes them to standard error, which is the terminal the window was started from:
// a person working the window does not want them there. They go to a file instead, named by
// LMQ_WINDOW_LOG ("-" keeps them on the terminal), by default "window.log" in the device's root.
#pragma once

#include <string>

namespace lmqdesk {

// The file standard error goes to in the window ("" for the terminal).
std::string window_log_path();
// Sends standard error to that file (new for each run) and says once, on standard output, where
// the lines go. The terminal's standard error is kept for restore_terminal_stderr.
void send_diagnostics_to_log();
// Standard error on the terminal again, before the viewer is started anew on another book.
void restore_terminal_stderr();

} // namespace lmqdesk
