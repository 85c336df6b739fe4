// The diagnostic log. The file is opened and closed for every line, so nothing is lost when
// the reader is switched off, and the log never holds a file open.
#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/device_paths.h"

namespace {
std::string g_log_path;
}

void set_log_dir(const std::string &folder) {
    if (folder.empty()) {
        g_log_path.clear();
        return;
    }
    g_log_path = folder + paths::kLogName;
    unlink(g_log_path.c_str());
}

const std::string &log_path() { return g_log_path; }

void log_printf(const char *format, ...) {
    // The line and its end go out in one write: standard error is unbuffered, and a line in
    // one piece never interleaves with a helper process's output.
    char small[512];
    std::string large;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    const char *text = small;
    if (static_cast<size_t>(length) + 1 < sizeof small) {
        small[length] = '\n';
    } else {
        large.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        large[static_cast<size_t>(length)] = '\n';
        text = large.data();
    }
    va_end(again);
    FILE *out = nullptr;
    if (!g_log_path.empty()) out = std::fopen(g_log_path.c_str(), "a");
    std::fwrite(text, 1, static_cast<size_t>(length) + 1, out ? out : stderr);
    if (out) std::fclose(out);
}

void log_cancelled_gesture(int event_type) {
    std::string path = device_path(paths::kGestureLog);
    FILE *out = std::fopen(path.c_str(), "a");
    if (!out) return;
    std::fprintf(out, "Pointer action canceled by event type: %d\n", event_type);
    std::fclose(out);
}
