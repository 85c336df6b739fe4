// fork and execvp, waitpid: no shell, no quoting, the caller's environment.
#include "book/run_program.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts argv in a child whose standard input is input_fd (when not -1); the child's pid, or
// -1 when no process could be made.
pid_t start_program(const std::vector<std::string> &argv, unsigned long long max_file_bytes,
                    int input_fd) {
    // The argument array is built before the fork, so the child allocates nothing. It borrows the
    // strings of argv and ends with the null pointer that execvp requires.
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    // The copy made by dup2 does not inherit O_CLOEXEC, so standard input survives the exec while
    // the original pipe ends close.
    if (input_fd >= 0 && dup2(input_fd, STDIN_FILENO) < 0) _exit(127);
    // A max_file_bytes of 0 means no limit. The limit outlasts the exec and applies to each file
    // the program writes, not to their sum.
    if (max_file_bytes) {
        rlimit limit{static_cast<rlim_t>(max_file_bytes), static_cast<rlim_t>(max_file_bytes)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    execvp(args[0], args.data());
    // Reached only when the exec failed. _exit skips the exit handlers and buffered output copied
    // from the parent, which exit would run and write a second time.
    _exit(127);
}

int exit_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Death by a signal is told as shells do it: SIGKILL, number 9, gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int wait_for(pid_t pid) {
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, 0) == pid) return exit_status(status);
        if (errno != EINTR) return -1;
    }
}

} // namespace

// With keep_going the child is polled about every 100 ms. Once it answers false the child is
// killed, but the loop runs on until waitpid has collected it, so no zombie remains.
int run_program(const std::vector<std::string> &argv, unsigned long long max_file_bytes,
                bool (*keep_going)()) {
    if (argv.empty()) return -1;
    const pid_t pid = start_program(argv, max_file_bytes, -1);
    if (pid < 0) return -1;
    if (!keep_going) return wait_for(pid);
    int status = 0;
    bool killed = false;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0 && errno != EINTR) return -1;
        if (r == 0) {
            if (!killed && !keep_going()) {
                kill(pid, SIGKILL);
                killed = true;
            }
            const timespec pause{0, 100 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }
    return exit_status(status);
}

int run_program_with_input(const std::vector<std::string> &argv, unsigned long long max_file_bytes,
                           const std::function<bool(int fd)> &feed, bool *fed_all) {
    *fed_all = false;
    if (argv.empty()) return -1;
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = start_program(argv, max_file_bytes, pipe_fds[0]);
    // The parent must give up its read end: while it held one, writing to a program that had ended
    // would fill the pipe and block instead of failing.
    close(pipe_fds[0]);
    if (pid < 0) {
        close(pipe_fds[1]);
        return -1;
    }
    // A program that ends before it has read everything must not end this process too: its
    // early end shows as a failed write.
    struct sigaction ignore {}, previous {};
    // Set after the fork, because an ignored signal stays ignored across exec and the program
    // would inherit it.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous);
    *fed_all = feed(pipe_fds[1]);
    // Closing the write end is the program's end of input; waiting before it could last for ever.
    close(pipe_fds[1]);
    sigaction(SIGPIPE, &previous, nullptr);
    // The child is not yet collected, so its pid cannot have passed to another process, even if it
    // has already ended.
    if (!*fed_all) kill(pid, SIGKILL);
    return wait_for(pid);
}

// A pipe may take only part of the bytes at once, so the rest is offered again until none is left.
bool write_all(int fd, const void *bytes, size_t size) {
    const char *p = static_cast<const char *>(bytes);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Arguments are joined without quoting, so {"a", "b c"} reads "a b c" and cannot be split back
// reliably.
std::string command_line_text(const std::vector<std::string> &argv) {
    std::string text;
    for (const std::string &a : argv) {
        if (!text.empty()) text += ' ';
        text += a;
    }
    return text;
}
