// The RAR reader's helper process: one process for many requests, framed answers, a helper
// that faults or hangs in a request, and the helper's end.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/rar_child.h"
#include "tests/support/test_support.h"

namespace {

// Where the session's release routine leaves its mark (set before the helper is forked).
std::string g_release_mark;

void release_counter(void *data) {
    delete static_cast<int *>(data);
    if (!g_release_mark.empty()) lmqtest::write_file(g_release_mark, "released");
}

// The helper's side for these tests. The first field says what to do:
//   "echo" X  sends the pid and X as frames, returns 7;
//   "fault"   sends one frame, then dies of SIGSEGV;
//   "count"   counts in the helper's session, returns the count so far;
//   "hang"    sleeps far beyond any time limit;
//   "idle" X  returns 8, and after the answer the helper's idle work does X: "fault" dies of
//             SIGSEGV, "hang" sleeps far beyond any time limit, "mark" writes "idle" to
//             g_release_mark.
int g_idle_action = 0;

void idle_work(void *) {
    if (g_idle_action == 1) raise(SIGSEGV);
    if (g_idle_action == 2) sleep(30);
    if (g_idle_action == 3) lmqtest::write_file(g_release_mark, "idle");
    g_idle_action = 0;
}

int test_work(RarChildSession &session, const char *request, size_t size, int channel) {
    size_t pos = 0;
    std::string_view what, arg;
    if (!rar_request_next(request, size, pos, what)) return -1;
    if (what == "echo") {
        if (!rar_request_next(request, size, pos, arg)) return -2;
        std::string pid = std::to_string(getpid());
        rar_child_send(channel, pid.data(), pid.size());
        rar_child_send(channel, arg.data(), arg.size());
        return 7;
    }
    if (what == "fault") {
        rar_child_send(channel, "before", 6);
        raise(SIGSEGV);
    }
    if (what == "count") { // how many counts this helper has served
        if (!session.data) {
            session.data = new int(0);
            session.release = release_counter;
        }
        return ++*static_cast<int *>(session.data);
    }
    if (what == "hang") sleep(30);
    if (what == "idle") {
        if (!rar_request_next(request, size, pos, arg)) return -2;
        g_idle_action = arg == "fault" ? 1 : arg == "hang" ? 2 : arg == "mark" ? 3 : 0;
        session.idle = idle_work;
        return 8;
    }
    return -3;
}

RarRequest make_request(std::initializer_list<std::string_view> fields) {
    RarRequest r;
    for (std::string_view f : fields) rar_request_add(r, f);
    return r;
}

// True while pid is a child of this process that has not been reaped (running or a zombie).
bool unreaped(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

TEST(RarHelper, ServesRequestsInOneProcessAndRecoversFromAFault) {
    lmqtest::use_fresh_device_root();
    RarHelper helper;
    // A field with every byte value and one longer than a read block come back whole.
    std::string binary;
    for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
    const std::string big(100000, 'x');

    RarChildOutcome first =
        rar_helper_call(helper, test_work, make_request({"echo", binary}), 5000);
    ASSERT_TRUE(first.finished);
    EXPECT_EQ(first.code, 7);
    ASSERT_EQ(first.frames.size(), 2u);
    EXPECT_EQ(first.frames[1], binary);
    const pid_t pid = helper.pid;
    ASSERT_GT(pid, 0);
    EXPECT_NE(pid, getpid());
    EXPECT_EQ(first.frames[0], std::to_string(pid));

    RarChildOutcome second = rar_helper_call(helper, test_work, make_request({"echo", big}), 5000);
    ASSERT_TRUE(second.finished);
    ASSERT_EQ(second.frames.size(), 2u);
    EXPECT_EQ(second.frames[0], std::to_string(pid)) << "the second request forked again";
    EXPECT_EQ(second.frames[1], big);

    // A fault in the helper: no result, the frames sent before it, the helper reaped.
    RarChildOutcome fault = rar_helper_call(helper, test_work, make_request({"fault"}), 5000);
    EXPECT_FALSE(fault.finished);
    EXPECT_EQ(fault.frames, std::vector<std::string>{"before"});
    EXPECT_EQ(helper.pid, -1);
    EXPECT_FALSE(unreaped(pid));

    // The next request gets a new helper and its answer.
    RarChildOutcome after =
        rar_helper_call(helper, test_work, make_request({"echo", "again"}), 5000);
    ASSERT_TRUE(after.finished);
    ASSERT_EQ(after.frames.size(), 2u);
    EXPECT_EQ(after.frames[1], "again");
    EXPECT_NE(helper.pid, pid);
    EXPECT_EQ(after.frames[0], std::to_string(helper.pid));

    const pid_t last = helper.pid;
    rar_helper_stop(helper);
    EXPECT_EQ(helper.pid, -1);
    EXPECT_EQ(helper.channel, -1);
    EXPECT_FALSE(unreaped(last));
}

TEST(RarHelper, HelperThatDiedWhileIdleOrHangsIsReplaced) {
    lmqtest::use_fresh_device_root();
    RarHelper helper;
    ASSERT_TRUE(rar_helper_start(helper, test_work));
    const pid_t idle = helper.pid;
    // Killed from outside while it waits: the request is not lost, a new helper answers it
    // (SIGPIPE does not end this process when the request meets the closed channel).
    kill(idle, SIGKILL);
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(idle), &info, WEXITED | WNOWAIT), 0);
    RarChildOutcome out = rar_helper_call(helper, test_work, make_request({"echo", "x"}), 5000);
    ASSERT_TRUE(out.finished);
    EXPECT_EQ(out.code, 7);
    EXPECT_NE(helper.pid, idle);
    EXPECT_FALSE(unreaped(idle));

    // A request over its time limit: killed, reaped, no result.
    const pid_t busy = helper.pid;
    RarChildOutcome hung = rar_helper_call(helper, test_work, make_request({"hang"}), 200);
    EXPECT_FALSE(hung.finished);
    EXPECT_EQ(helper.pid, -1);
    EXPECT_FALSE(unreaped(busy));
    rar_helper_stop(helper);
}

// What the work keeps in its session lasts from one request to the next in the same helper,
// starts empty in a new helper after a fault, and is released when the helper ends.
TEST(RarHelper, SessionLastsForTheHelpersLife) {
    lmqtest::use_fresh_device_root();
    g_release_mark = lmqtest::make_temp_dir("lmq-rar-session") + "/released";
    RarHelper helper;
    auto count = [&helper] {
        RarChildOutcome out = rar_helper_call(helper, test_work, make_request({"count"}), 5000);
        EXPECT_TRUE(out.finished);
        return out.code;
    };
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count(), 3);
    EXPECT_FALSE(rar_helper_call(helper, test_work, make_request({"fault"}), 5000).finished);
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(lmqtest::file_exists(g_release_mark));
    rar_helper_stop(helper);
    EXPECT_EQ(lmqtest::read_file(g_release_mark), "released");
    g_release_mark.clear();
}

TEST(RarHelper, RequestFieldsAndWipe) {
    RarRequest r;
    rar_request_add(r, "kind");
    rar_request_add(r, "");
    rar_request_add(r, std::string(5000, 'p'));
    size_t pos = 0;
    std::string_view f;
    ASSERT_TRUE(rar_request_next(r.bytes.data(), r.bytes.size(), pos, f));
    EXPECT_EQ(f, "kind");
    ASSERT_TRUE(rar_request_next(r.bytes.data(), r.bytes.size(), pos, f));
    EXPECT_EQ(f, "");
    ASSERT_TRUE(rar_request_next(r.bytes.data(), r.bytes.size(), pos, f));
    EXPECT_EQ(f, std::string(5000, 'p'));
    EXPECT_FALSE(rar_request_next(r.bytes.data(), r.bytes.size(), pos, f));
    // A field cut short is refused, not read past the end.
    size_t cut = 0;
    EXPECT_TRUE(rar_request_next(r.bytes.data(), r.bytes.size() - 1, cut, f));
    EXPECT_TRUE(rar_request_next(r.bytes.data(), r.bytes.size() - 1, cut, f));
    EXPECT_FALSE(rar_request_next(r.bytes.data(), r.bytes.size() - 1, cut, f));

    const char *data = r.bytes.data();
    const size_t size = r.bytes.size();
    rar_request_wipe(r);
    EXPECT_TRUE(r.bytes.empty());
    // The buffer is still the vector's own (cleared, not freed): its old bytes are zeros.
    ASSERT_EQ(r.bytes.data(), data);
    EXPECT_EQ(std::string(data, size), std::string(size, '\0'));
}

// Work the helper does for itself after an answer runs before the next request is read; a
// helper that faults or hangs in it never costs the next request its answer: a new helper
// gives it, within the request's own time limit.
TEST(RarHelper, IdleWorkRunsAfterTheAnswerAndItsFaultIsNotTheNextRequests) {
    lmqtest::use_fresh_device_root();
    g_release_mark = lmqtest::make_temp_dir("lmq-rar-idle") + "/idle";
    RarHelper helper;
    RarChildOutcome armed = rar_helper_call(helper, test_work, make_request({"idle", "mark"}), 5000);
    ASSERT_TRUE(armed.finished);
    EXPECT_EQ(armed.code, 8);
    RarChildOutcome next = rar_helper_call(helper, test_work, make_request({"echo", "x"}), 5000);
    ASSERT_TRUE(next.finished);
    EXPECT_EQ(lmqtest::read_file(g_release_mark), "idle") << "idle work ran before the request";
    g_release_mark.clear();

    for (const char *action : {"fault", "hang"}) {
        RarChildOutcome set = rar_helper_call(helper, test_work, make_request({"idle", action}), 5000);
        ASSERT_TRUE(set.finished) << action;
        const pid_t lost = helper.pid;
        const auto start = std::chrono::steady_clock::now();
        RarChildOutcome out = rar_helper_call(helper, test_work, make_request({"echo", action}), 1000);
        ASSERT_TRUE(out.finished) << action;
        EXPECT_EQ(out.code, 7);
        ASSERT_EQ(out.frames.size(), 2u);
        EXPECT_EQ(out.frames[1], action);
        EXPECT_NE(helper.pid, lost);
        EXPECT_FALSE(unreaped(lost));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // The new helper's own fault is the request's: no answer, and no third helper.
        EXPECT_FALSE(rar_helper_call(helper, test_work, make_request({"fault"}), 5000).finished);
    }
    // Stopped right after an answer (its idle mark unread), the next helper starts afresh.
    ASSERT_TRUE(rar_helper_call(helper, test_work, make_request({"echo", "y"}), 5000).finished);
    rar_helper_stop(helper);
    EXPECT_TRUE(rar_helper_call(helper, test_work, make_request({"echo", "z"}), 5000).finished);
    rar_helper_stop(helper);
}

} // namespace
