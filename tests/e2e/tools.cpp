/*
 * Starts an outside program in a child process and waits for its exit, and fills a folder with
 * grey JPEG pages whose returned names can go straight into such a program's arguments.
 */
#include "tests/e2e/tools.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/test_support.h"

extern char **environ;

namespace lmqtest {

int run_tool(const std::vector<std::string> &argv, const std::string &cwd) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // _exit ends the child without flushing stdio buffers copied from the parent, which would
        // print test output twice.
        if (chdir(cwd.c_str()) != 0) _exit(126);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char *> args;
        for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program killed by a signal gives -1, the same as a failed fork.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> write_pages(const std::string &folder, int count, int w, int h) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        std::string name = "p" + std::to_string(i) + ".jpg";
        // Page 1 is grey 40 and page 6 is 240; from page 7 the cast wraps, 280 becoming 24.
        write_jpeg_grey(folder + "/" + name, w, h,
                        solid_grey(w, h, static_cast<unsigned char>(40 * i)));
        names.push_back(name);
    }
    return names;
}

} // namespace lmqtest
