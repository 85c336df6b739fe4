// InkViewMain of the headless front end, run in a child process (it ends the process): the
// event order, CloseApp with the count of lines not run, script errors and screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/inkview.h"
#include "tests/support/test_support.h"

namespace {

// Each test forks a child that runs InkViewMain on a small viewer and then judges it by its exit
// status and its transcript file. The script, the root folder, the screen size and the transcript
// path all reach the child through environment variables, set after the fork so the test process
// keeps its own. The viewer clears the screen and draws one black line on the show event, and
// calls CloseApp when Back is released, so a script can end by that key, by quit or by running out
// of lines.
int tiny_viewer(int type, int par1, int par2) {
    (void)par2;
    if (type == EVT_SHOW) {
        ClearScreen();
        DrawLine(0, 0, 3, 0, 0);
    }
    if (type == EVT_KEYRELEASE && par1 == KEY_BACK) CloseApp();
    return 0;
}

struct HeadlessRun {
    int status;
    std::vector<std::string> transcript;
};

HeadlessRun run_headless(const std::string &script) {
    std::string dir = lmqtest::make_temp_dir("lmq-headless");
    lmqtest::write_file(dir + "/script", script);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("LMQ_ROOT", (dir + "/root").c_str(), 1);
        setenv("LMQ_SCRIPT", (dir + "/script").c_str(), 1);
        setenv("LMQ_TRANSCRIPT", (dir + "/transcript").c_str(), 1);
        setenv("LMQ_SCREEN", "4x2", 1);
        // _exit, unlike exit, runs no exit handlers and flushes no stdio buffers that the child
        // copied from the test process.
        if (chdir(dir.c_str()) != 0) _exit(99);
        InkViewMain(tiny_viewer);
        _exit(98); // InkViewMain must not return
    }
    int st = 0;
    waitpid(pid, &st, 0);
    lmqtest::ViewerRun v;
    v.transcript = lmqtest::read_file(dir + "/transcript");
    // A child killed by a signal gives -1, which is no possible exit code.
    return HeadlessRun{WIFEXITED(st) ? WEXITSTATUS(st) : -1, v.transcript_lines()};
}

TEST(Headless, RunsTheScriptUntilCloseAppAndCountsTheRest) {
    // After Back, "press Up" and "quit" are left, hence 2: blank lines and comments are not
    // counted.
    HeadlessRun r = run_headless("# a comment\n\npress OK\npress Back\npress Up\n\n# x\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.transcript,
              (std::vector<std::string>{"event 21 0 0", "event 23 0 0", "ClearScreen",
                                        "DrawLine 0 0 3 0 0", "event 25 10 0", "event 26 10 0",
                                        "event 25 27 0", "event 26 27 0", "CloseApp",
                                        "lines not run 2", "event 22 0 0"}));
}

TEST(Headless, ScriptEndAndQuitDeliverTheExitEvent) {
    for (const char *script : {"press Up\n", "press Up\nquit\npress Down\n"}) {
        HeadlessRun r = run_headless(script);
        EXPECT_EQ(r.status, 0) << script;
        ASSERT_GE(r.transcript.size(), 2u);
        // The release of Up comes right before the exit event in both scripts, so "press Down"
        // after quit has delivered nothing.
        EXPECT_EQ(r.transcript[r.transcript.size() - 2], "event 26 17 0") << script;
        EXPECT_EQ(r.transcript.back(), "event 22 0 0") << script;
    }
}

TEST(Headless, ALineThatCannotBeRunEndsTheRunWithAnError) {
    struct Case {
        const char *script;
        const char *error_prefix;
    } cases[] = {{"press OK\n\nmenu 5\npress Up\n", "script error line 3: "},
                 {"fly away\n", "script error line 1: "},
                 {"tap 1 x\n", "script error line 1: "}};
    for (const Case &c : cases) {
        HeadlessRun r = run_headless(c.script);
        EXPECT_NE(r.status, 0) << c.script;
        ASSERT_GE(r.transcript.size(), 2u);
        EXPECT_EQ(r.transcript[r.transcript.size() - 2].rfind(c.error_prefix, 0), 0u)
            << r.transcript[r.transcript.size() - 2];
        EXPECT_EQ(r.transcript.back(), "event 22 0 0");
    }
}

TEST(Headless, ShotWritesTheScreenAsTheViewerSeesIt) {
    std::string dir = lmqtest::make_temp_dir("lmq-shot");
    HeadlessRun r = run_headless("shot " + dir + "/s.pgm\nshot " + dir + "/s.png\n");
    EXPECT_EQ(r.status, 0);
    std::string header = "P5\n4 2\n255\n";
    // DrawLine covers both ends, x 0 to 3, so the top row is four zero bytes and the bottom row
    // stays white. The explicit length 8 keeps the zero bytes from ending the string.
    EXPECT_EQ(lmqtest::read_file(dir + "/s.pgm"),
              header + std::string("\0\0\0\0\xff\xff\xff\xff", 8));
    EXPECT_EQ(lmqtest::read_file(dir + "/s.png").substr(1, 3), "PNG");
}

} // namespace
