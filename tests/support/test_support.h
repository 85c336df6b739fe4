// Helpers shared by the tests: a fresh emulated device root per test process, files, picture
// fixtures written with the real libraries, and running the viewer through the headless
// front end.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lmqtest {

// Creates a new empty folder under the system's temporary folder and returns its path.
std::string make_temp_dir(const std::string &tag = "lmq");
// A fresh device root: a temporary folder set as LMQ_ROOT for this process. Call before the
// first platform call of the test.
std::string use_fresh_device_root();

void write_file(const std::string &path, const std::string &bytes);
std::string read_file(const std::string &path);
bool file_exists(const std::string &path);
void make_dirs(const std::string &path);

// Picture fixtures. Pixels are row-major; grey: one byte each, rgb: red, green, blue.
void write_png_grey(const std::string &path, int w, int h, const std::vector<unsigned char> &px);
void write_png_rgb(const std::string &path, int w, int h, const std::vector<unsigned char> &px);
void write_jpeg_grey(const std::string &path, int w, int h, const std::vector<unsigned char> &px,
                     int quality = 95);
void write_jpeg_rgb(const std::string &path, int w, int h, const std::vector<unsigned char> &px,
                    int quality = 95);
// A w x h grey picture of one level.
std::vector<unsigned char> solid_grey(int w, int h, unsigned char level);

// A ZIP archive of (entry name, bytes) pairs, deflated or stored.
void write_zip(const std::string &path, const std::vector<std::pair<std::string, std::string>> &entries,
               bool deflate = true);
// A JPEG file's bytes: w x h grey of one level.
std::string jpeg_bytes(int w, int h, unsigned char level);

struct ViewerRun {
    int exit_status = -1;
    std::string transcript;
    std::string out;  // standard output
    std::string err;  // standard error
    std::vector<std::string> transcript_lines() const;
};

// The command put in front of the viewer binary wherever a test starts it: the words of
// LMQ_VIEWER_WRAPPER (separated by spaces), e.g. the emulator of a cross-built viewer; empty
// when unset. Start the viewer with execvp of the wrapper's first word when it is not empty.
std::vector<std::string> viewer_wrapper();

// Writes the script lines into the folder work and sets LMQ_SCRIPT to that file and
// LMQ_TRANSCRIPT to work's "transcript.txt" in env; gives the transcript's path.
std::string prepare_script(const std::string &work, const std::vector<std::string> &script,
                           std::map<std::string, std::string> &env);
// For a forked child: becomes the viewer, started behind viewer_wrapper() when that is not
// empty, with path_argument as its argument when with_argument; exits with 127 when it cannot.
[[noreturn]] void exec_viewer(const std::vector<std::string> &wrapper, const std::string &viewer,
                              const std::string &path_argument, bool with_argument);

// Runs the lumaquire binary headless with the script lines, the environment given (LMQ_ROOT
// must be among them or is made fresh), and an optional path argument.
ViewerRun run_viewer(const std::vector<std::string> &script,
                     const std::map<std::string, std::string> &env,
                     const std::string &path_argument = "", bool with_argument = true,
                     const std::string &viewer = LMQ_VIEWER_PATH);

} // namespace lmqtest
