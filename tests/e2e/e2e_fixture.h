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
    // A 600 x 800 white PNG page with a dark block from (100, 200) to (499, 599), at
    // /mnt/ext1/margins/p.png: margins to crop on every side.
    std::string margins_page() const;
    // A CBZ under device memory (rel is relative to /mnt/ext1) of count w x h JPEG pages, named
    // p001.jpg ..., page i a grey level of its own.
    std::string cbz_book(const std::string &rel, int count, int w = 60, int h = 80) const;
    // The per-model capability override file of model 632 ("key=value" lines).
    void override_caps(const std::string &lines) const;
    std::string log() const;
    // The bytes of the per-book settings file the last run wrote (named by its log line).
    std::string saved_book_settings() const;
    std::string device_file(const std::string &path) const { return root + path; }
    ViewerRun run(const std::vector<std::string> &script, const std::string &path) const;
    ViewerRun run_without_path(const std::vector<std::string> &script) const;
};

// The lines of text that contain needle, in order.
std::vector<std::string> lines_with(const std::string &text, const std::string &needle);
// Index of the first line at or after from that starts with prefix, or -1.
int find_line(const std::vector<std::string> &lines, const std::string &prefix, int from = 0);

// The lines after the line at index from, up to the next delivered event (a line starting with
// "event ") or the end: what the viewer did in answer to one script line such as a menu choice.
std::vector<std::string> until_next_event(const std::vector<std::string> &lines, int from);
// The item lines (indented) that follow the OpenMenu line at index at.
std::vector<std::string> menu_items(const std::vector<std::string> &lines, int at);
// Indices of the lines that start with prefix, in order.
std::vector<int> find_lines(const std::vector<std::string> &lines, const std::string &prefix);
// The mean grey level of a binary PGM screenshot ("shot FILE.pgm"); -1 when unreadable.
double mean_grey(const std::string &pgm_path);

} // namespace lmqtest
