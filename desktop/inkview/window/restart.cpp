// Replacing the process with the viewer on the next book.
#include "desktop/inkview/window/restart.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace lmqdesk {

void restart_viewer(const std::string &book) {
    // program_invocation_name (glibc, <cerrno>): the argv[0] this process was started with.
    std::string name = program_invocation_name ? program_invocation_name : "lumaquire";
    char *argv[] = {name.data(), const_cast<char *>(book.c_str()), nullptr};
    std::fprintf(stderr, "lumaquire desktop: opening %s\n", book.c_str());
    std::fflush(stderr);
    execv(kOwnExecutable, argv);
    std::fprintf(stderr, "lumaquire desktop: cannot start the viewer again: %s\n", std::strerror(errno));
}

} // namespace lmqdesk
