// Whole-buffer transfers, start, child set-up, deadline waits and stopping for the helper
// processes of the archive readers. Every loop resumes after EINTR; no call here ever leaves a
// helper unreaped once it was stopped.
#include "archive/helper_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/log.h"

namespace {

// Moves size bytes through transfer (a write, send or read of at most n bytes at p), resuming
// after interruptions and partial transfers.
template <typename Buffer, typename Transfer>
bool transfer_all(Buffer *data, size_t size, Transfer transfer) {
    Buffer *p = data;
    while (size > 0) {
        ssize_t n = transfer(p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The longest single poll; a longer deadline is waited for in several.
constexpr long long kMaxPollMs = 60 * 60 * 1000;

} // namespace

bool fd_write_all(int fd, const void *data, size_t size) {
    return transfer_all(static_cast<const char *>(data), size,
                        [fd](const char *p, size_t n) { return write(fd, p, n); });
}

bool fd_send_all(int fd, const void *data, size_t size) {
    return transfer_all(static_cast<const char *>(data), size,
                        [fd](const char *p, size_t n) { return send(fd, p, n, MSG_NOSIGNAL); });
}

bool fd_read_all(int fd, void *data, size_t size) {
    return transfer_all(static_cast<char *>(data), size,
                        [fd](char *p, size_t n) { return read(fd, p, n); });
}

pid_t helper_fork(const char *label, int &channel) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        log_printf("%s: no channel for the helper: %d", label, errno);
        return -1;
    }
    pid_t pid = fork();
    if (pid < 0) {
        log_printf("%s: fork failed: %d", label, errno);
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        channel = fds[1];
        return 0;
    }
    close(fds[1]);
    channel = fds[0];
    return pid;
}

// Set only when the program runs under a sanitizer; a fuzzing driver registers its own death
// callback there, which would save the helper's input as the driver's own crash.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

void helper_default_fault_signals() {
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        std::signal(sig, SIG_DFL);
    std::signal(SIGPIPE, SIG_IGN);
}

void helper_close_inherited_files(int keep_a, int keep_b) {
    DIR *dir = opendir("/proc/self/fd");
    if (!dir) {
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keep_a && fd != keep_b) close(fd);
        return;
    }
    // Closing while the directory is read would change what it lists: collect first.
    const int own = dirfd(dir);
    std::vector<int> doomed;
    while (dirent *e = readdir(dir)) {
        char *end = nullptr;
        long fd = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0') continue;
        if (fd > 2 && fd != keep_a && fd != keep_b && fd != own)
            doomed.push_back(static_cast<int>(fd));
    }
    closedir(dir);
    for (int fd : doomed)
        close(fd);
}

HelperWait helper_wait_readable(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   deadline - std::chrono::steady_clock::now())
                                   .count();
        if (left <= 0) return HelperWait::timed_out;
        pollfd p = {fd, POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(std::min(left, kMaxPollMs)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return HelperWait::failed;
        if (ready == 0) continue; // the deadline check above ends the wait
        return HelperWait::readable;
    }
}

bool helper_wait_exit(pid_t &pid, int grace_ms) {
    if (pid <= 0) { // waitpid would take any child for -1 or 0
        pid = -1;
        return true;
    }
    for (int waited = 0;; ++waited) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            pid = -1;
            return true;
        }
        if (waited >= grace_ms) return false;
        if (done == 0) usleep(1000);
    }
}

void helper_stop(pid_t &pid, int &channel, int grace_ms) {
    if (channel >= 0) close(channel);
    channel = -1;
    if (pid <= 0) {
        pid = -1;
        return;
    }
    if (grace_ms > 0 && helper_wait_exit(pid, grace_ms)) return;
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}
