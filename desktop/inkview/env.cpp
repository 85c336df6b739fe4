// Reads the LMQ_* environment variables into the emulated device's configuration, with the
// defaults of the desktop device, and prepares the device root's standard folders.
#include "desktop/inkview/env.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "desktop/common/host_files.h"

namespace lmqdesk {

namespace {

// Null until the first env() call and again after reread_env(). It owns the record that env()
// hands out by reference, so such a reference must not be kept across reread_env().
std::unique_ptr<DesktopEnv> g_env;

// A variable set to the empty string counts as unset, so LMQ_SCREEN= keeps the default size
// without a warning.
const char *get(const char *name) {
    const char *v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

// The whole text must be one decimal number within lo..hi, and *out is written only on success. A
// number too large for long is clamped by strtol, so the range check still refuses it.
bool parse_int(const std::string &text, int lo, int hi, int *out) {
    if (text.empty()) return false;
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

void warn(const char *name, const char *value) {
    std::fprintf(stderr, "lumaquire desktop: ignoring %s=\"%s\" (malformed)\n", name, value);
}

// The folders every reader has; the viewer writes into them without creating them.
void prepare_root(const std::string &root) {
    if (root.empty()) return;
    static const char *const kFolders[] = {"/mnt/ext1/system/config", "/mnt/ext1/system/logo",
                                           "/tmp"};
    for (const char *f : kFolders) make_folders(under_root(root, f));
}

} // namespace

bool parse_screen_size(const std::string &text, int *w, int *h, int *depth) {
    size_t x1 = text.find('x');
    if (x1 == std::string::npos) return false;
    // The search for a second x decides whether a depth was given; without one the caller's *depth
    // is kept.
    size_t x2 = text.find('x', x1 + 1);
    int ww, hh, dd = *depth;
    if (!parse_int(text.substr(0, x1), 1, 8192, &ww)) return false;
    std::string hs = text.substr(x1 + 1, x2 == std::string::npos ? std::string::npos : x2 - x1 - 1);
    if (!parse_int(hs, 1, 8192, &hh)) return false;
    if (x2 != std::string::npos) {
        // A further x stays inside this last piece and fails as a number: 758x1024x8x2 leaves
        // "8x2" here.
        if (!parse_int(text.substr(x2 + 1), 4, 24, &dd) || (dd != 4 && dd != 8 && dd != 24))
            return false;
    }
    *w = ww;
    *h = hh;
    *depth = dd;
    return true;
}

// Skips everything before the first digit, then needs three numbers joined by single dots.
// U632.6.5.1234 gives 632, 6 and 5, so major is 6 and minor is 5; the rest is not looked at. The
// outputs change only on success.
bool parse_firmware_version(const std::string &text, unsigned *major, unsigned *minor) {
    unsigned nums[3] = {0, 0, 0};
    size_t i = 0;
    while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
    for (int n = 0; n < 3; ++n) {
        if (i >= text.size() || !(text[i] >= '0' && text[i] <= '9')) return false;
        unsigned long v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Digits past the ninth significant one are consumed but not added, so the value stays
            // at most 999999999 and fits an unsigned.
            if (v < 100000000UL) v = v * 10 + static_cast<unsigned>(text[i] - '0');
            ++i;
        }
        nums[n] = static_cast<unsigned>(v);
        if (n < 2) {
            if (i >= text.size() || text[i] != '.') return false;
            ++i;
        }
    }
    *major = nums[1];
    *minor = nums[2];
    return true;
}

// The record is filled in a local object and stored in g_env only when complete. Defaults come
// from DesktopEnv's initialisers, so a malformed value that is warned about leaves its field as it
// was.
const DesktopEnv &env() {
    if (g_env) return *g_env;
    auto e = std::make_unique<DesktopEnv>();
    e->root = device_root_from_environment();
    if (const char *v = get("LMQ_SCRIPT")) {
        e->script = v;
        e->has_script = true;
    }
    if (const char *v = get("LMQ_TRANSCRIPT")) e->transcript = v;
    if (const char *v = get("LMQ_TRANSCRIPT_TIMES")) e->transcript_times = std::string(v) == "1";
    if (const char *v = get("LMQ_SCREEN"))
        if (!parse_screen_size(v, &e->width, &e->height, &e->depth)) warn("LMQ_SCREEN", v);
    // The readers with 16-level panels draw into an 8-bit canvas like the others.
    e->sixteen_levels = e->depth == 4;
    // Must follow the sixteen_levels line, which still needs to see the 4.
    if (e->depth == 4) e->depth = 8;
    if (const char *v = get("LMQ_PANEL_HEIGHT"))
        if (!parse_int(v, 0, 1024, &e->panel_height)) warn("LMQ_PANEL_HEIGHT", v);
    if (const char *v = get("LMQ_SOFTWARE_VERSION")) e->software_version = v;
    if (const char *v = get("LMQ_DEVICE_MODEL")) e->device_model = v;
    if (const char *v = get("LMQ_LANGUAGE")) {
        e->language = v;
        e->language_set = true;
    }
    if (const char *v = get("LMQ_GSENSOR")) e->gsensor = std::string(v) == "1";
    if (const char *v = get("LMQ_GLOBAL_ORIENTATION"))
        if (!parse_int(v, -1, 3, &e->global_orientation)) warn("LMQ_GLOBAL_ORIENTATION", v);
    if (const char *v = get("LMQ_TOUCHINFO")) {
        std::string t = v;
        if (t == "both") e->touchinfo = TouchInfoMode::both;
        else if (t == "info") e->touchinfo = TouchInfoMode::info;
        else if (t == "infoi") e->touchinfo = TouchInfoMode::infoi;
        else if (t == "none") e->touchinfo = TouchInfoMode::none;
        else warn("LMQ_TOUCHINFO", v);
    }
    if (const char *v = get("LMQ_WINDOW_DUMP")) e->window_dump = v;
    if (const char *v = get("LMQ_PLATFORM_TEXTS")) e->platform_texts_keys = std::string(v) == "keys";
    unsigned major = 0, minor = 0;
    if (parse_firmware_version(e->software_version, &major, &minor)) {
        e->firmware_major = major;
        e->firmware_minor = minor;
    } else {
        // An unreadable version counts as 0.0, overriding the defaults in the struct:
        // touch_point_stride() then gives 24 and uses_nine_word_config_items() is false.
        e->firmware_major = 0;
        e->firmware_minor = 0;
    }
    // Done after both variables are read, since either can make the panel taller than the screen:
    // LMQ_SCREEN=100x20 cuts the default 32 rows to 20.
    if (e->panel_height > e->height) e->panel_height = e->height;
    prepare_root(e->root);
    g_env = std::move(e);
    return *g_env;
}

void reread_env() { g_env.reset(); }

std::string device_file(const std::string &fixed) { return under_root(env().root, fixed); }

} // namespace lmqdesk
