// The plumbing under the archive readers' helpers: whole-buffer transfers that outlast the
// socket's buffer, the child's set-up after the fork, deadline waits, and stopping a helper
// that ends on its own or has to be killed.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "archive/helper_process.h"
#include "tests/support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

long long ms_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// True while pid is a child of this process that has not been reaped (running or a zombie).
bool unreaped(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

std::vector<char> pattern(size_t size) {
    std::vector<char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131u) >> 3);
    return bytes;
}

TEST(HelperProcess, WholeBuffersCrossASmallChannelAndAGoneHelperFailsCleanly) {
    const std::vector<char> sent = pattern(3u << 20); // far beyond the socket's buffer
    int channel = -1;
    pid_t pid = helper_fork("test", channel);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int room = 4096;
        setsockopt(channel, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
        _exit(fd_send_all(channel, sent.data(), sent.size()) ? 0 : 1);
    }
    std::vector<char> got(sent.size());
    EXPECT_TRUE(fd_read_all(channel, got.data(), got.size()));
    EXPECT_TRUE(got == sent);
    char more = 0;
    EXPECT_FALSE(fd_read_all(channel, &more, 1)) << "the end of the stream reads as a failure";
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The helper is gone: sending fails instead of raising SIGPIPE here.
    EXPECT_FALSE(fd_send_all(channel, sent.data(), sent.size()));
    close(channel);

    // Plain writes to a file, through the same loop.
    const std::string path = lmqtest::make_temp_dir("lmq-helper") + "/out.bin";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(fd_write_all(fd, sent.data(), sent.size()));
    close(fd);
    EXPECT_EQ(lmqtest::read_file(path), std::string(sent.begin(), sent.end()));
}

TEST(HelperProcess, TheHelperKeepsOnlyItsChannelAndWhatItWasToldToKeep) {
    int dropped = open("/dev/null", O_RDONLY);
    int kept = open("/dev/null", O_RDONLY);
    ASSERT_GE(dropped, 0);
    ASSERT_GE(kept, 0);
    int channel = -1;
    pid_t pid = helper_fork("test", channel);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        helper_default_fault_signals();
        helper_close_inherited_files(channel, kept);
        const char open_state[2] = {fcntl(dropped, F_GETFD) >= 0 ? 'o' : 'c',
                                    fcntl(kept, F_GETFD) >= 0 ? 'o' : 'c'};
        _exit(fd_send_all(channel, open_state, sizeof open_state) ? 0 : 1);
    }
    char state[2] = {};
    ASSERT_TRUE(fd_read_all(channel, state, sizeof state));
    EXPECT_EQ(state[0], 'c') << "an inherited file stayed open in the helper";
    EXPECT_EQ(state[1], 'o') << "a kept descriptor was closed";
    helper_stop(pid, channel, 1000);
    EXPECT_EQ(pid, -1);
    EXPECT_EQ(channel, -1);
    close(dropped);
    close(kept);
}

TEST(HelperProcess, WaitingForAChannelEndsAtItsDeadlineOrItsData) {
    int channel = -1;
    pid_t pid = helper_fork("test", channel);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char go = 0;
        if (!fd_read_all(channel, &go, 1)) _exit(1);
        _exit(fd_send_all(channel, "x", 1) ? 0 : 1);
    }
    Clock::time_point start = Clock::now();
    EXPECT_EQ(helper_wait_readable(channel, start + std::chrono::milliseconds(150)),
              HelperWait::timed_out);
    // The wait counts in whole milliseconds: it may end up to one early.
    EXPECT_GE(ms_since(start), 149);
    ASSERT_TRUE(fd_send_all(channel, "g", 1));
    EXPECT_EQ(helper_wait_readable(channel, Clock::now() + std::chrono::seconds(20)),
              HelperWait::readable);
    char got = 0;
    ASSERT_TRUE(fd_read_all(channel, &got, 1));
    EXPECT_EQ(got, 'x');
    // Its end reads as readable too (the read then sees the end).
    EXPECT_EQ(helper_wait_readable(channel, Clock::now() + std::chrono::seconds(20)),
              HelperWait::readable);
    EXPECT_FALSE(fd_read_all(channel, &got, 1));
    helper_stop(pid, channel, 0);
    EXPECT_EQ(pid, -1);
}

// A helper that ends when its channel closes is let go in its grace time; one that does not,
// or one given no grace, is killed. Every one is reaped.
TEST(HelperProcess, StoppingEndsAndReapsTheHelper) {
    struct Case {
        const char *what;
        bool ends_on_close;
        int grace_ms;
        long long at_least_ms, below_ms;
    };
    const Case cases[] = {
        {"ends on close", true, 5000, 0, 4000},
        {"ignores the close", false, 300, 300, 10000},
        {"no grace", false, 0, 0, 4000},
    };
    const std::string dir = lmqtest::make_temp_dir("lmq-helper-stop");
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string mark = dir + "/ended" + std::to_string(round++);
        int channel = -1;
        pid_t pid = helper_fork("test", channel);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            fd_send_all(channel, "r", 1);
            char none = 0;
            if (c.ends_on_close) {
                // Some tidying up before it ends: the grace time lets it finish.
                if (fd_read_all(channel, &none, 1)) _exit(1);
                usleep(100 * 1000);
                lmqtest::write_file(mark, "ended");
                _exit(0);
            }
            sleep(30);
            _exit(0);
        }
        char ready = 0;
        ASSERT_TRUE(fd_read_all(channel, &ready, 1));
        const pid_t was = pid;
        Clock::time_point start = Clock::now();
        helper_stop(pid, channel, c.grace_ms);
        const long long took = ms_since(start);
        EXPECT_EQ(pid, -1);
        EXPECT_EQ(channel, -1);
        EXPECT_FALSE(unreaped(was));
        EXPECT_GE(took, c.at_least_ms);
        EXPECT_LT(took, c.below_ms);
        EXPECT_EQ(lmqtest::read_file(mark) == "ended", c.ends_on_close);
    }
    // Nothing to stop: nothing happens (and no other child is taken).
    pid_t none = -1;
    int no_channel = -1;
    helper_stop(none, no_channel, 1000);
    EXPECT_TRUE(helper_wait_exit(none, 1000));
    EXPECT_EQ(none, -1);
}

} // namespace
