// Standard error into the window's log file.
#include "desktop/inkview/window/diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "desktop/inkview/env.h"

namespace lmqdesk {

namespace {

int g_terminal_stderr = -1;

} // namespace

std::string window_log_path() {
    const char *v = std::getenv("LMQ_WINDOW_LOG");
    if (v && std::string(v) == "-") return {};
    // An empty value counts as unset and falls through to the default file.
    if (v && *v) return v;
    return env().root + "/window.log";
}

void send_diagnostics_to_log() {
    const std::string path = window_log_path();
    if (path.empty()) return;
    // Text still buffered belongs to the old target, so it goes out before the descriptor changes.
    std::fflush(stderr);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "lumaquire desktop: cannot write %s: diagnostic lines stay here\n", path.c_str());
        return;
    }
    // Saved only once: on a second call descriptor 2 may already be the log. The copy is numbered
    // 3 or higher, clear of the standard streams, and closes on exec.
    if (g_terminal_stderr < 0) g_terminal_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    // The duplicate does not inherit close-on-exec, so descriptor 2 stays open across an exec.
    if (dup2(fd, STDERR_FILENO) < 0) {
        close(fd);
        return;
    }
    close(fd);
    std::printf("lumaquire desktop: the viewer's diagnostic lines go to %s (LMQ_WINDOW_LOG=- keeps them here)\n",
                path.c_str());
    std::fflush(stdout);
}

void restore_terminal_stderr() {
    if (g_terminal_stderr < 0) return;
    std::fflush(stderr);
    dup2(g_terminal_stderr, STDERR_FILENO);
}

} // namespace lmqdesk
