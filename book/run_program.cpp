// fork and execvp, waitpid: no shell, no quoting, the caller's environment.
#include "book/run_program.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int run_program(const std::vector<std::string> &argv, unsigned long long max_file_bytes,
                bool (*keep_going)()) {
    if (argv.empty()) return -1;
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (max_file_bytes) {
            rlimit limit{static_cast<rlim_t>(max_file_bytes), static_cast<rlim_t>(max_file_bytes)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    bool killed = false;
    for (;;) {
        pid_t r = waitpid(pid, &status, keep_going ? WNOHANG : 0);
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
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::string command_line_text(const std::vector<std::string> &argv) {
    std::string text;
    for (const std::string &a : argv) {
        if (!text.empty()) text += ' ';
        text += a;
    }
    return text;
}
