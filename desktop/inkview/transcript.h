// The transcript: one line per platform call that shows, asks or hands over something, in call
// order, written to the LMQ_TRANSCRIPT file (flushed line by line, so a crash keeps what came
// before) and kept in memory for tests and front ends.
#pragma once

#include <string>
#include <vector>

namespace lmqdesk {

// Appends one line (without its newline).
void transcript_line(const std::string &line);
// The same line with the time stamp MS (transcript_clock_ms) in the file instead of now.
void transcript_line_at(const std::string &line, double ms);
// printf-style form of transcript_line.
void transcript_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
const std::vector<std::string> &transcript_lines();
void transcript_clear();
// Flushes and closes the file (at the end of a run).
void transcript_close();

// Milliseconds on the monotonic clock since the first call in this process: the time stamps
// of the transcript file and the schedule of the script's "pace" lines.
double transcript_clock_ms();
// The time stamp written in front of a file line, "+MS.UUU " (with LMQ_TRANSCRIPT_TIMES=1).
std::string transcript_stamp(double ms);

// A string in double quotes with C escapes (\n, \", \\, others as octal); null gives "".
std::string quoted(const char *text);
std::string quoted(const std::string &text);

} // namespace lmqdesk
