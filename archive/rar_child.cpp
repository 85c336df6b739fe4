// The child process of the RAR reader: fork, a framed pipe, a deadline, waitpid. Frames are a
// 32-bit length and that many bytes; the result is the length kResultFrame followed by the
// 32-bit result code. Only complete frames count, so a child killed in mid-write never
// delivers half a name or a result.
#include "archive/rar_child.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/log.h"

namespace {

constexpr uint32_t kResultFrame = 0xFFFFFFFFu;
// No frame the RAR reader sends comes near this; a longer length means a broken stream.
constexpr uint32_t kMaxFrame = 1u << 20;

bool write_all(int fd, const void *data, size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

uint32_t get_u32(const std::string &s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, sizeof v);
    return v;
}

// Splits the bytes received into frames; a result frame sets finished and code.
void parse_frames(const std::string &bytes, RarChildOutcome &out) {
    size_t pos = 0;
    while (bytes.size() - pos >= 4) {
        uint32_t len = get_u32(bytes, pos);
        if (len == kResultFrame) {
            if (bytes.size() - pos < 8) return;
            out.code = static_cast<int32_t>(get_u32(bytes, pos + 4));
            out.finished = true;
            return;
        }
        if (len > kMaxFrame || bytes.size() - pos - 4 < len) return;
        out.frames.push_back(bytes.substr(pos + 4, len));
        pos += 4 + len;
    }
}

// In the child: a fault ends the process as it would end a plain program, without a handler
// inherited from the viewer (a crash reporter, a sanitizer) taking it for the viewer's own.
void default_fault_signals() {
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) std::signal(sig, SIG_DFL);
    std::signal(SIGPIPE, SIG_IGN);
}

void reap(pid_t pid, bool kill_first) {
    if (kill_first) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

bool rar_child_send(int channel, const void *data, size_t size) {
    if (size >= kMaxFrame) return false;
    uint32_t len = static_cast<uint32_t>(size);
    return write_all(channel, &len, sizeof len) && write_all(channel, data, size);
}

RarChildOutcome run_rar_child(RarChildWork work, void *context, int timeout_ms) {
    RarChildOutcome out;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        log_printf("RAR reader: no pipe for the child: %d", errno);
        return out;
    }
    pid_t pid = fork();
    if (pid < 0) {
        log_printf("RAR reader: fork failed: %d", errno);
        close(fds[0]);
        close(fds[1]);
        return out;
    }
    if (pid == 0) {
        close(fds[0]);
        default_fault_signals();
        int32_t code = work(context, fds[1]);
        uint32_t frame[2] = {kResultFrame, static_cast<uint32_t>(code)};
        write_all(fds[1], frame, sizeof frame);
        _exit(0);
    }
    close(fds[1]);

    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    bool timed_out = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            timed_out = true;
            break;
        }
        pollfd p = {fds[0], POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timed_out = ready == 0;
            break;
        }
        char buffer[4096];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // end of the stream: the child has ended or closed it
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    reap(pid, timed_out);
    if (timed_out) log_printf("RAR reader: child stopped after %d ms", timeout_ms);
    parse_frames(bytes, out);
    if (timed_out) out.finished = false;
    return out;
}
