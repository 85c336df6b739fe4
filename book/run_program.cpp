// posix_spawnp and waitpid: no shell, no quoting, the caller's environment.
#include "book/run_program.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

int run_program(const std::vector<std::string> &argv) {
    if (argv.empty()) return -1;
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, 0);
        if (r == pid) break;
        if (r < 0 && errno != EINTR) return -1;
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
