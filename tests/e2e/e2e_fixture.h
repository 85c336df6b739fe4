// A small emulated device for end-to-end runs: a 600 x 800 grey screen with a 40-pixel status
// bar, the log switched on in device memory, and books of drawn pages.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace lmqtest {

struct Device {
    std::string root;
    std::map<std::string, std::string> env;

    Device();
    // Writes the viewer's global configuration ("key=value" lines).
    void configure(const std::string &lines);
    // A folder of count JPEG pages of w x h, each a different shade, named page01.jpg ...
    std::string picture_book(const std::string &folder, int count, int w = 600, int h = 800);
    std::string log() const;
    std::string device_file(const std::string &path) const { return root + path; }
    ViewerRun run(const std::vector<std::string> &script, const std::string &path) const;
    ViewerRun run_without_path(const std::vector<std::string> &script) const;
};

// The lines of text that contain needle, in order.
std::vector<std::string> lines_with(const std::string &text, const std::string &needle);
// Index of the first line at or after from that starts with prefix, or -1.
int find_line(const std::vector<std::string> &lines, const std::string &prefix, int from = 0);

} // namespace lmqtest
