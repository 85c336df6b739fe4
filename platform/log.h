// The diagnostic log: one line per call, the file opened and closed for every line, standard
// error while no log folder is chosen or the file cannot be opened. No levels.
#pragma once

#include <string>

// none (empty) empties the log path; otherwise the path becomes folder + "/lmq.log" and the
// file there is deleted, so that every run and every configuration edit starts a fresh log.
void set_log_dir(const std::string &folder);
const std::string &log_path();

// printf-style; a line feed is appended.
void log_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Appends "Pointer action canceled by event type: %d\n" to the gesture-cancellation file;
// nothing when it cannot be opened.
void log_cancelled_gesture(int event_type);
