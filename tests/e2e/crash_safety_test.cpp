// A run killed while it writes the per-book settings keeps the previous settings: the new
// file is written beside the old one and renamed over it only when complete. A preloaded
// stand-in for rename() stops the run with the new file written and the rename not yet made;
// the test kills it there, finds the old file unchanged, and the next run resumes from it and
// saves normally.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/guarded_run.h"

namespace lmqtest {
namespace {

std::string settings_path(const Device &device) {
    auto files = lines_with(device.log(), "settings file = ");
    return files.empty() ? std::string() : files.back().substr(std::string("settings file = ").size());
}

uint32_t page_in(const std::string &settings) {
    if (settings.size() < 8) return 0xFFFFFFFFu;
    const auto *p = reinterpret_cast<const unsigned char *>(settings.data()) + 4;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

TEST(CrashSafety, KillBetweenWriteAndRenameKeepsThePreviousSettings) {
    Device device;
    std::vector<std::pair<std::string, std::string>> pages;
    for (int i = 1; i <= 8; ++i) pages.emplace_back("p" + std::to_string(i) + ".jpg", jpeg_bytes(60, 80, 100));
    const std::string cbz = device.root + "/mnt/ext1/comics/book.cbz";
    write_zip(cbz, pages);

    // A first run leaves the book on page 3.
    GuardedRun first = run_guarded({"press Next", "press Next", "quit"}, device.env, cbz);
    ASSERT_EQ(first.exit_status, 0) << first.err;
    const std::string path = settings_path(device);
    ASSERT_FALSE(path.empty()) << device.log();
    const std::string saved = read_file(path);
    ASSERT_EQ(saved.size(), 60u);
    ASSERT_EQ(page_in(saved), 2u);

    // The second run reaches page 6 and is killed with its new settings written, not renamed.
    auto env = device.env;
    env["LD_PRELOAD"] = LMQ_STOP_BEFORE_RENAME_LIBRARY;
    std::string pending;
    GuardOptions options;
    options.on_stop = [&](int pid) {
        pending = read_file(path + ".new");
        kill(pid, SIGKILL);
    };
    GuardedRun killed = run_guarded({"press Next", "press Next", "press Next", "quit"}, env, cbz, options);
    ASSERT_TRUE(killed.stopped) << killed.err;
    EXPECT_EQ(killed.signal, SIGKILL);
    EXPECT_EQ(page_in(pending), 5u) << "the stop came after the new file was written";
    EXPECT_EQ(read_file(path), saved) << "the previous settings are intact";

    // The next run resumes on page 3, and saves over the stale new file left by the kill.
    GuardedRun resumed = run_guarded({"press Next", "quit"}, device.env, cbz);
    ASSERT_EQ(resumed.exit_status, 0) << resumed.err;
    EXPECT_FALSE(lines_with(resumed.transcript, "\"3/8 ").empty()) << resumed.transcript;
    EXPECT_EQ(page_in(read_file(path)), 3u);
    EXPECT_FALSE(file_exists(path + ".new"));
}

} // namespace
} // namespace lmqtest
