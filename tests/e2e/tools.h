// Running the archive tools of the system (zip, rar, 7z, tar) to make test books.
#pragma once

#include <string>
#include <vector>

namespace lmqtest {

// Runs argv[0] with its arguments in folder cwd, without a shell; its output is discarded.
// Returns the exit status.
int run_tool(const std::vector<std::string> &argv, const std::string &cwd);

// Writes count JPEG pages named p1.jpg ... into folder and returns their names.
std::vector<std::string> write_pages(const std::string &folder, int count, int w = 300,
                                     int h = 400);

} // namespace lmqtest
