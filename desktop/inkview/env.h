// The emulated device's configuration, read once from the environment on first use (so the
// library also works in unit tests where no InkViewMain runs). Every LMQ_* variable is read
// here and nowhere else.
#pragma once

#include <string>

namespace lmqdesk {

enum class TouchInfoMode { both, info, infoi, none };

struct DesktopEnv {
    std::string root;        // no trailing slash
    std::string script;      // LMQ_SCRIPT: file, or "-" for standard input
    bool has_script = false;
    std::string transcript;  // LMQ_TRANSCRIPT, empty: none
    bool transcript_times = false; // LMQ_TRANSCRIPT_TIMES=1: file lines start with a time stamp
    int width = 758;         // orientation 0
    int height = 1024;
    int depth = 8;           // of the canvas: 8 grey or 24 colour
    // LMQ_SCREEN ...x4: a grey panel of 16 levels behind the 8-bit canvas; what is shown of
    // each pixel is its top four bits (n x 17), as such a panel shows the bytes it is given.
    bool sixteen_levels = false;
    int panel_height = 32;
    std::string software_version = "U632.6.5.1234";
    std::string device_model = "Lumaquire Desktop";
    std::string language = "en";
    bool language_set = false; // LMQ_LANGUAGE given
    bool gsensor = false;
    int global_orientation = 0;
    TouchInfoMode touchinfo = TouchInfoMode::both;
    bool platform_texts_keys = false;
    std::string window_dump; // LMQ_WINDOW_DUMP: file the window front end writes each frame to
    // From the software version: model.major.minor.build
    unsigned firmware_major = 6;
    unsigned firmware_minor = 5;
};

// Reads the environment at the first call; later calls give the same record.
const DesktopEnv &env();
// Forgets the record, so that the next env() reads the environment again (tests).
void reread_env();

// Parses "WxH" or "WxHxDEPTH" (DEPTH 4, 8 or 24); false (outputs untouched) when malformed or
// out of range.
bool parse_screen_size(const std::string &text, int *w, int *h, int *depth);
// Firmware major and minor from a software version text: the second and third numbers.
bool parse_firmware_version(const std::string &text, unsigned *major, unsigned *minor);

// A path inside the emulated device: root + fixed ("/mnt/ext1/...").
std::string device_file(const std::string &fixed);

// Firmware with the 9-word configuration-editor items.
inline bool uses_nine_word_config_items() { return env().firmware_major > 3; }
// Bytes between touch points of a multi-touch record.
inline int touch_point_stride() {
    const DesktopEnv &e = env();
    return (e.firmware_major > 5 || (e.firmware_major == 5 && e.firmware_minor > 3)) ? 32 : 24;
}

} // namespace lmqdesk
