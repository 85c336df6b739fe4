// The watched viewer run and the tree snapshots of the end-to-end robustness tests.
#include "tests/e2e/guarded_run.h"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/test_support.h"

namespace lmqtest {
namespace {

// VmHWM of a running process in KiB, 0 when it cannot be read. (The rusage of a child that
// was forked from the test also counts the test's own pages, so it cannot serve.)
// Until the child has become the viewer (exec), its status is that of the test's copy.
long peak_resident_kib(pid_t pid, const std::string &name) {
    std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
    // The kernel cuts the name in this file to 15 characters, so the expected name is cut the same
    // way. The match must begin at offset 0, the first line of the status.
    if (status.rfind("Name:\t" + name.substr(0, 15) + "\n", 0) != 0) return 0;
    auto at = status.find("VmHWM:");
    // Skips the 6 characters of "VmHWM:"; atol passes over the blanks and stops before the unit.
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

} // namespace

GuardedRun run_guarded(const std::vector<std::string> &script,
                       const std::map<std::string, std::string> &env_in, const std::string &path,
                       const GuardOptions &options) {
    std::map<std::string, std::string> env = env_in;
    const std::string work = make_temp_dir("lmq-guard");
    const std::string transcript_path = prepare_script(work, script, env);
    const std::string err_path = work + "/stderr.txt";
    const std::string viewer = LMQ_VIEWER_PATH;
    std::vector<std::string> wrapper = viewer_wrapper(); // an emulator, for foreign builds

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // From here to exec_viewer only the child runs, so the environment, file limit and redirected
    // streams leave the test process as it was.
    if (pid == 0) {
        for (const auto &[k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        if (options.max_file_bytes) {
            // Soft and hard limit are equal, so an unprivileged viewer cannot raise its own.
            rlimit limit{options.max_file_bytes, options.max_file_bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        int in = open("/dev/null", O_RDONLY);
        int out = open("/dev/null", O_WRONLY);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        exec_viewer(wrapper, viewer, path, true);
    }

    GuardedRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    int status = 0;
    rusage usage{};
    for (;;) {
        // WNOHANG keeps the loop free to sample memory and check the deadline. Without WUNTRACED a
        // stopped child would look like one still running until it timed out.
        pid_t r = wait4(pid, &status, WNOHANG | WUNTRACED, &usage);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) throw std::runtime_error("wait4 failed");
        // A stop also returns pid, so it must be handled before the break below, which takes pid
        // to mean that the child has ended.
        if (r == pid && WIFSTOPPED(status)) {
            run.stopped = true;
            if (options.on_stop) options.on_stop(pid);
            else kill(pid, SIGCONT);
            continue;
        }
        if (r == pid) break;
        // Readings of 0, as before the exec, cannot lower the peak because the maximum is kept.
        run.peak_kib = std::max(run.peak_kib, peak_resident_kib(pid, std::filesystem::path(viewer).filename().string()));
        if (std::chrono::steady_clock::now() > deadline) {
            run.timed_out = true;
            kill(pid, SIGKILL);
            // Waits for the killed child so that no zombie remains and status describes its end.
            while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.transcript = read_file(transcript_path);
    run.err = read_file(err_path);
    // The transcript and stderr lie in this folder, so both are read first.
    std::filesystem::remove_all(work);
    return run;
}

std::map<std::string, std::string> snapshot_tree(const std::string &root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::none, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path &p = it->path();
        // Under root "/tmp/a", the file "/tmp/a/b.txt" gets the key "/b.txt".
        std::string rel = p.string().substr(root.size());
        // Links are tested first because is_directory follows them and would list a link to a
        // folder as a folder.
        if (it->is_symlink(ec)) {
            out[rel] = "link:" + fs::read_symlink(p, ec).string();
        } else if (it->is_directory(ec)) {
            out[rel] = "";
        } else {
            std::string bytes = read_file(p.string());
            // The hash wraps modulo 2^64 and depends on byte order. An empty file gives
            // "0:1469598103934665603", which keeps it distinct from a folder's "".
            uint64_t h = 1469598103934665603ull;
            for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
            out[rel] = std::to_string(bytes.size()) + ":" + std::to_string(h);
        }
    }
    return out;
}

} // namespace lmqtest
