// The diagnostic log. The file is opened and closed for every line, so nothing is lost when
// the reader is switched off, and the log never holds a file open.
#include "app/log.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

#include "app/device_paths.h"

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
    FILE *out = nullptr;
    if (!g_log_path.empty()) out = std::fopen(g_log_path.c_str(), "a");
    FILE *target = out ? out : stderr;
    va_list args;
    va_start(args, format);
    std::vfprintf(target, format, args);
    va_end(args);
    std::fputc('\n', target);
    if (out) std::fclose(out);
}

void log_cancelled_gesture(int event_type) {
    std::string path = device_path(paths::kGestureLog);
    FILE *out = std::fopen(path.c_str(), "a");
    if (!out) return;
    std::fprintf(out, "Pointer action canceled by event type: %d\n", event_type);
    std::fclose(out);
}
