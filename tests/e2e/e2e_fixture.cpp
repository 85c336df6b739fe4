/*
 * Builds a device's folders and books in a temporary directory, runs the viewer on them and takes
 * its transcript, log and screenshots apart. Tests adjust env, configuration and books first; the
 * run methods then hand env, with the root in it, to run_viewer. Nothing here clears the folders
 * between runs, so a second run on one Device meets what the first one saved. The line helpers fit
 * together: find_line's -1 can go straight into until_next_event or menu_items, which answer it
 * with an empty list.
 */
#include "tests/e2e/e2e_fixture.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace lmqtest {

namespace {
// The emulated firmware: 6.5, unless the run names another (the suite runs on both lines).
const char *firmware_version() {
    // A variable that is set but empty counts as unset.
    const char *v = std::getenv("LMQ_E2E_SOFTWARE_VERSION");
    return v && *v ? v : "U632.6.5.1234";
}
} // namespace

// The root comes first because the folders and env are built from it. env holds a copy, so
// changing root later would not redirect the viewer. A screen of 800 rows less the 40 of the panel
// leaves the 760 page rows that the tests calculate with.
Device::Device() {
    root = make_temp_dir("lmq-e2e");
    make_dirs(root + "/mnt/ext1/system/config");
    make_dirs(root + "/mnt/ext2");
    make_dirs(root + "/tmp");
    env = {{"LMQ_ROOT", root},
           {"LMQ_SCREEN", "600x800x8"},
           {"LMQ_PANEL_HEIGHT", "40"},
           {"LMQ_SOFTWARE_VERSION", firmware_version()}};
    configure("log_dir_idx=1\n");
}

// Callers with lines of their own repeat log_dir_idx=1 when they need log() or
// saved_book_settings(), which read the log in /mnt/ext1.
void Device::configure(const std::string &lines) {
    write_file(root + "/mnt/ext1/system/config/lumaquire.cfg", lines);
}

std::string Device::picture_book(const std::string &folder, int count, int w, int h) {
    std::string dir = root + "/mnt/ext1/" + folder;
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/page%02d.jpg", i);
        std::vector<unsigned char> px(static_cast<size_t>(w) * h);
        // A checkerboard of 40-pixel squares whose phase follows the page number: the top left
        // square is dark (40) on page 1, since 3 is odd, and light (230) on page 2, since 6 is
        // even. Neighbouring pages are thus each other's negative.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[static_cast<size_t>(y) * w + x] =
                    static_cast<unsigned char>((x / 40 + y / 40 + i * 3) % 2 ? 40 : 230);
        write_jpeg_grey(dir + name, w, h, px, 90);
    }
    // The folder is returned, not a page; tests that open a single picture append "/page01.jpg".
    return dir;
}

std::string Device::margins_page() const {
    std::vector<unsigned char> px(600 * 800, 255);
    // The upper bounds are exclusive, which leaves white margins of exactly 100 pixels left and
    // right and 200 above and below.
    for (int y = 200; y < 600; ++y)
        for (int x = 100; x < 500; ++x)
            px[static_cast<size_t>(y) * 600 + x] = 20;
    std::string page = root + "/mnt/ext1/margins/p.png";
    write_png_grey(page, 600, 800, px);
    return page;
}

std::string Device::cbz_book(const std::string &rel, int count, int w, int h) const {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%03d.jpg", i);
        // Page 1 gets 40 + 37 = 77 and page 5 gets 40 + 185 % 180 = 45. Levels stay within 40 to
        // 219 and first repeat after 180 pages.
        entries.emplace_back(name, jpeg_bytes(w, h, static_cast<unsigned char>(40 + (i * 37) % 180)));
    }
    std::string path = root + "/mnt/ext1/" + rel;
    // A slash is found even for a bare file name, because the path starts with the root and
    // /mnt/ext1/.
    auto slash = path.rfind('/');
    make_dirs(path.substr(0, slash));
    write_zip(path, entries);
    return path;
}

void Device::override_caps(const std::string &lines) const {
    make_dirs(root + "/mnt/ext1/system/share/lmq");
    write_file(root + "/mnt/ext1/system/share/lmq/632.cfg", lines);
}

std::string Device::log() const { return read_file(root + "/mnt/ext1/lmq.log"); }

std::string Device::saved_book_settings() const {
    const std::string tag = "using settings file ";
    auto lines = lines_with(log(), tag);
    if (lines.empty()) return {};
    // The log may name several settings files; the last one counts. Its path is read as logged,
    // without root put before it. A log without such a line gives an empty string.
    const std::string &line = lines.back();
    return read_file(line.substr(line.find(tag) + tag.size()));
}

ViewerRun Device::run(const std::vector<std::string> &script, const std::string &path) const {
    return run_viewer(script, env, path, true);
}

ViewerRun Device::run_without_path(const std::vector<std::string> &script) const {
    // The false sets this apart from run with an empty path.
    return run_viewer(script, env, "", false);
}

std::vector<std::string> lines_with(const std::string &text, const std::string &needle) {
    // The needle may stand anywhere in a line, unlike the prefix of find_line and find_lines.
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line))
        if (line.find(needle) != std::string::npos) out.push_back(line);
    return out;
}

std::vector<std::string> until_next_event(const std::vector<std::string> &lines, int from) {
    std::vector<std::string> out;
    if (from < 0) return out;
    for (size_t i = static_cast<size_t>(from) + 1; i < lines.size(); ++i) {
        // The event line itself is left out, so an empty result means nothing happened before the
        // next event.
        if (lines[i].rfind("event ", 0) == 0) break;
        out.push_back(lines[i]);
    }
    return out;
}

std::vector<std::string> menu_items(const std::vector<std::string> &lines, int at) {
    std::vector<std::string> out;
    if (at < 0) return out;
    for (size_t i = static_cast<size_t>(at) + 1; i < lines.size(); ++i) {
        // Two leading spaces mark an item; the first line without them ends the list.
        if (lines[i].rfind("  ", 0) != 0) break;
        out.push_back(lines[i]);
    }
    return out;
}

std::vector<int> find_lines(const std::vector<std::string> &lines, const std::string &prefix) {
    std::vector<int> out;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) out.push_back(static_cast<int>(i));
    return out;
}

double mean_grey(const std::string &pgm_path) {
    std::string data = read_file(pgm_path);
    // "P5" width height maxval, each after white space, then one white space and the samples.
    if (data.size() < 2 || data.compare(0, 2, "P5") != 0) return -1;
    size_t pos = 2;
    long fields[3] = {0, 0, 0};
    // Up to one comment line is skipped before each number. A number that is missing stays 0 and
    // is refused below.
    for (long &f : fields) {
        while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
        if (pos < data.size() && data[pos] == '#')
            while (pos < data.size() && data[pos] != '\n') ++pos;
        while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
        while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])))
            f = f * 10 + (data[pos++] - '0');
    }
    // Exactly one character is skipped, since the first sample may itself have the value of a
    // white space.
    ++pos;
    const long w = fields[0], h = fields[1];
    // The test of pos against the size must come before the subtraction, which would wrap around
    // on a truncated file. A maximum of 255 ensures one byte per sample.
    if (w <= 0 || h <= 0 || fields[2] != 255 || pos > data.size() ||
        data.size() - pos < static_cast<size_t>(w) * static_cast<size_t>(h))
        return -1;
    double sum = 0;
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i)
        sum += static_cast<unsigned char>(data[pos + i]);
    return sum / (static_cast<double>(w) * static_cast<double>(h));
}

int find_line(const std::vector<std::string> &lines, const std::string &prefix, int from) {
    // A negative from starts at the first line; one past the end gives -1.
    for (int i = std::max(0, from); i < static_cast<int>(lines.size()); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i;
    return -1;
}

} // namespace lmqtest
