// Runs the viewer headless under watch: a time limit (the run is killed when it overruns),
// the peak memory of the run, and optionally a stop point where the test takes over (the run
// stopped itself with SIGSTOP, and the test decides what happens to it).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lmqtest {

struct GuardedRun {
    bool timed_out = false;
    bool stopped = false;    // the run stopped itself and was handed to on_stop
    int exit_status = -1;    // when it exited
    int signal = 0;          // when a signal ended it
    long peak_kib = 0;       // peak resident memory of the viewer (VmHWM), watched while it runs
    std::string transcript;
    std::string err;
};

struct GuardOptions {
    int timeout_seconds = 60;
    // The largest file the run may write (RLIMIT_FSIZE); a larger write ends it with SIGXFSZ.
    // 0: no limit.
    unsigned long long max_file_bytes = 0;
    // Called with the process id when the run stops itself; it must end the process (e.g.
    // SIGKILL) or let it continue. Without it the run is continued.
    std::function<void(int pid)> on_stop;
};

// The viewer run with script, env and path under the watch of options.
GuardedRun run_guarded(const std::vector<std::string> &script,
                       const std::map<std::string, std::string> &env, const std::string &path,
                       const GuardOptions &options = {});

// Every file and folder under root with its size and a content digest ("" for folders),
// keyed by the path relative to root; symbolic links are listed, not followed.
std::map<std::string, std::string> snapshot_tree(const std::string &root);

} // namespace lmqtest
