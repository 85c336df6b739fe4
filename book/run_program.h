// Running a system program (tar, cp) without a command shell: every argument reaches the
// program as it is, whatever characters it holds.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Runs argv[0] (looked up on PATH) with argv, waits for it. The exit status when it ended
// normally (127 when it could not be run); 128 + signal when a signal ended it; -1 when no
// process could be made.
// max_file_bytes, when not 0, is the largest file the program may write (a larger write ends
// it with a signal).
// keep_going, when given, is asked about ten times a second while the program runs; when it
// answers false the program is killed (and the result is 128 + SIGKILL).
int run_program(const std::vector<std::string> &argv, unsigned long long max_file_bytes = 0,
                bool (*keep_going)() = nullptr);
// The same with the program's standard input read from a pipe: feed writes to the pipe's end
// it is given and answers whether it wrote everything; when it did not, the program is killed.
// *fed_all receives feed's answer. The result is the program's as above.
int run_program_with_input(const std::vector<std::string> &argv, unsigned long long max_file_bytes,
                           const std::function<bool(int fd)> &feed, bool *fed_all);
// Writes all bytes to fd; false when a write fails (the reader has gone, say).
bool write_all(int fd, const void *bytes, size_t size);
// The program and its arguments separated by blanks, as shown in messages.
std::string command_line_text(const std::vector<std::string> &argv);
