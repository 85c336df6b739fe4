// Running system programs without a shell: exit statuses, the file-size limit and the watch
// that stops a program (an unpack filling the storage).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "book/run_program.h"
#include "tests/support/test_support.h"

namespace {

TEST(RunProgram, StatusesAndArgumentsReachTheProgramAsTheyAre) {
    EXPECT_EQ(run_program({"true"}), 0);
    EXPECT_EQ(run_program({"false"}), 1);
    EXPECT_EQ(run_program({"no-such-program-for-lmq"}), 127);
    std::string dir = lmqtest::make_temp_dir("lmq-run");
    EXPECT_EQ(run_program({"touch", dir + "/a $(b) `c`; d"}), 0);
    EXPECT_TRUE(lmqtest::file_exists(dir + "/a $(b) `c`; d"));
}

TEST(RunProgram, AFileLargerThanTheLimitEndsTheProgram) {
    std::string dir = lmqtest::make_temp_dir("lmq-run");
    int status = run_program({"dd", "if=/dev/zero", "of=" + dir + "/big", "bs=1024", "count=64",
                              "status=none"},
                             16 * 1024);
    EXPECT_NE(status, 0);
}

bool stop_now() { return false; }

TEST(RunProgram, TheWatchStopsAProgramThatMustNotGoOn) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run_program({"sleep", "20"}, 0, stop_now), 128 + SIGKILL);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
