// The listing helper: fork, the address-space limit, one OpenArchive, a one-byte verdict.
#include "archive/c7z_open_probe.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

#include "archive/helper_process.h"
#include "archive/lmq_streams.h"
#include "platform/log.h"

namespace {

// The process's address space now, in bytes; 0 when it cannot be read.
uint64_t address_space_bytes() {
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    uint64_t bytes = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmSize:", 7) == 0) {
            bytes = std::strtoull(line + 7, nullptr, 10) * 1024;
            break;
        }
    }
    std::fclose(status);
    return bytes;
}

[[noreturn]] void run_helper(int channel, C7ZipLibrary &library, const std::string &path,
                             bool by_signature, const std::wstring *password, uint64_t limit) {
    helper_default_fault_signals();
    LmqInStream input(path); // a file description of its own
    helper_close_inherited_files(channel, input.descriptor());
    const rlimit room = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_AS, &room) != 0) _exit(1);
    C7ZipArchive *archive = nullptr;
    // The verdict is the library's error, one byte: its codes are small.
    unsigned char verdict = 0;
    if (!library.OpenArchive(&input, &archive, by_signature, password))
        verdict = static_cast<unsigned char>(library.GetLastError() & 0xFF);
    // The archive is left to the end of the process: closing it would only take time.
    fd_send_all(channel, &verdict, 1);
    _exit(0);
}

} // namespace

C7zProbeResult c7z_probe_open(C7ZipLibrary &library, const std::string &path, bool by_signature,
                              const std::wstring *password, uint64_t room_bytes, int timeout_ms) {
    const uint64_t held = address_space_bytes();
    // A limit that would wrap around is no limit; such a viewer lists without a helper.
    if (held == 0 || room_bytes > UINT64_MAX - held ||
        static_cast<rlim_t>(held + room_bytes) != held + room_bytes) {
        log_printf("7z listing: no address-space limit can be set");
        return {C7zProbe::no_helper, 0};
    }
    int channel = -1;
    pid_t pid = helper_fork("7z listing", channel);
    if (pid < 0) return {C7zProbe::no_helper, 0};
    if (pid == 0) run_helper(channel, library, path, by_signature, password, held + room_bytes);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    C7zProbeResult result = {C7zProbe::over_memory, 0};
    switch (helper_wait_readable(channel, deadline)) {
    case HelperWait::readable: {
        unsigned char verdict = 0;
        if (fd_read_all(channel, &verdict, 1)) result = {C7zProbe::listed, verdict};
        break;
    }
    case HelperWait::timed_out:
        result.outcome = C7zProbe::timed_out;
        break;
    case HelperWait::failed:
        break;
    }
    // The verdict is all the helper has to give: it is killed rather than waited for, since
    // polling for its own exit would cost the open a millisecond or more.
    helper_stop(pid, channel, 0);
    if (result.outcome == C7zProbe::over_memory)
        log_printf("7z listing: the helper ended without a verdict on %s", path.c_str());
    return result;
}
