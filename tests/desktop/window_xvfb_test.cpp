// The window front end end to end: the real viewer in a window on a virtual X display, worked
// with real key presses and mouse clicks (xdotool), must show in its window exactly the
// screenshots the headless front end takes of the same states, and make the same platform calls.
// Skipped, with the reason, when Xvfb or xdotool is not installed or the build has no SDL2.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "desktop/inkview/window/front_end.h"
#include "tests/support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStateTimeout = std::chrono::seconds(15);

bool on_path(const std::string &program) {
    const char *path = std::getenv("PATH");
    std::string p = path ? path : "";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Starts a program with the arguments; its output goes to the files (or nowhere).
pid_t spawn(const std::vector<std::string> &args, const std::string &out = "/dev/null",
            const std::string &err = "/dev/null", int keep_fd = -1) {
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keep_fd) close(fd);
        std::vector<char *> argv;
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Runs xdotool with the arguments and gives its standard output.
std::string xdotool(const std::string &arguments) {
    std::string out;
    if (FILE *p = popen(("xdotool " + arguments + " 2>/dev/null").c_str(), "r")) {
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;
    ~VirtualDisplay() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    // Xvfb picks a free display number and writes it to the pipe once it accepts clients.
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
                     "-nolisten", "tcp"},
                    "/dev/null", "/dev/null", fds[1]);
        close(fds[1]);
        std::string number;
        pollfd pf{fds[0], POLLIN, 0};
        while (poll(&pf, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return false;
        name = ":" + number;
        return true;
    }
};

// The reference states: the headless front end's screenshots of the same steps.
const char *const kSteps[] = {"1.pgm", "2.pgm", "3.pgm", "4.pgm", "5.pgm", "6.pgm"};

std::vector<std::string> viewer_calls(const std::string &transcript, const std::string &root) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < transcript.size()) {
        size_t end = transcript.find('\n', start);
        if (end == std::string::npos) end = transcript.size();
        std::string line = transcript.substr(start, end - start);
        start = end + 1;
        if (line.rfind("event ", 0) == 0 || line.rfind("lines not run", 0) == 0) continue;
        for (size_t at; (at = line.find(root)) != std::string::npos;) line.replace(at, root.size(), "ROOT");
        out.push_back(line);
    }
    return out;
}

class WindowFrontEnd : public ::testing::Test {
  protected:
    std::string dir_, dump_;
    pid_t viewer_ = -1;

    void TearDown() override {
        if (viewer_ > 0) {
            kill(viewer_, SIGKILL);
            waitpid(viewer_, nullptr, 0);
        }
    }

    // Polls the window's frame until it equals the headless screenshot.
    ::testing::AssertionResult shows(const std::string &reference) {
        const std::string want = lmqtest::read_file(dir_ + "/ref/" + reference);
        if (want.empty()) return ::testing::AssertionFailure() << "no reference " << reference;
        std::string got;
        const auto until = Clock::now() + kStateTimeout;
        while (Clock::now() < until) {
            got = lmqtest::read_file(dump_);
            if (got == want) return ::testing::AssertionSuccess();
            if (waitpid(viewer_, nullptr, WNOHANG) == viewer_) {
                viewer_ = -1;
                return ::testing::AssertionFailure() << "the viewer ended before showing " << reference;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        lmqtest::write_file(dir_ + "/window-" + reference, got);
        return ::testing::AssertionFailure() << "the window never showed " << reference << " (last frame: "
                                             << dir_ << "/window-" << reference << ")";
    }
};

TEST_F(WindowFrontEnd, ShowsWhatTheHeadlessScreenshotsShowForKeysAndClicks) {
    if (!lmqdesk::window_front_end_built()) GTEST_SKIP() << "this build has no window front end (no SDL2)";
    if (!on_path("Xvfb") || !on_path("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed (./test.sh installs them)";
    ASSERT_TRUE(lmqtest::file_exists(LMQ_VIEWER_PATH)) << "build the viewer first";
    dir_ = lmqtest::make_temp_dir("lmq-window");
    dump_ = dir_ + "/frame.pgm";
    // A book of three pages larger than the 300 x 400 screen, each of its own pattern.
    const std::string book = dir_ + "/book";
    lmqtest::make_dirs(book);
    for (int p = 0; p < 3; ++p) {
        const int w = 600, h = 760;
        std::vector<unsigned char> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[static_cast<size_t>(y) * w + x] =
                    static_cast<unsigned char>(((x / (20 + 10 * p)) + (y / 40)) % 2 ? 40 + 60 * p : 230);
        lmqtest::write_png_grey(book + "/page" + std::to_string(p + 1) + ".png", w, h, px);
    }
    const std::string first = book + "/page1.png";
    const std::map<std::string, std::string> device = {{"LMQ_SCREEN", "300x400"}, {"LMQ_PANEL_HEIGHT", "24"}};

    // The reference run, headless.
    const std::string ref = dir_ + "/ref";
    lmqtest::make_dirs(ref);
    std::map<std::string, std::string> env = device;
    const std::string ref_root = dir_ + "/ref-root";
    env["LMQ_ROOT"] = ref_root;
    lmqtest::ViewerRun headless = lmqtest::run_viewer(
        {"shot " + ref + "/1.pgm", "press Next", "shot " + ref + "/2.pgm", "press OK",
         "shot " + ref + "/3.pgm", "menu cancel", "shot " + ref + "/4.pgm", "tap 150 188",
         "shot " + ref + "/5.pgm", "menu cancel", "hold Up", "shot " + ref + "/6.pgm", "hold Back"},
        env, first);
    ASSERT_EQ(headless.exit_status, 0) << headless.err;
    for (const char *s : kSteps) ASSERT_TRUE(lmqtest::file_exists(ref + "/" + s)) << s;
    ASSERT_NE(lmqtest::read_file(ref + "/1.pgm"), lmqtest::read_file(ref + "/2.pgm"));
    ASSERT_NE(lmqtest::read_file(ref + "/2.pgm"), lmqtest::read_file(ref + "/3.pgm"));
    ASSERT_NE(lmqtest::read_file(ref + "/4.pgm"), lmqtest::read_file(ref + "/6.pgm"));

    VirtualDisplay display;
    ASSERT_TRUE(display.start()) << "Xvfb did not start";
    setenv("DISPLAY", display.name.c_str(), 1);

    // The same steps in the window: no script, a display, the frame dumped as the window shows it.
    const std::string root = dir_ + "/window-root";
    const std::string transcript = dir_ + "/window-transcript.txt";
    std::vector<std::string> wrapper = lmqtest::viewer_wrapper(); // an emulator, for foreign builds
    viewer_ = fork();
    ASSERT_GE(viewer_, 0);
    if (viewer_ == 0) {
        for (const auto &[k, v] : device) setenv(k.c_str(), v.c_str(), 1);
        setenv("LMQ_ROOT", root.c_str(), 1);
        setenv("LMQ_WINDOW_DUMP", dump_.c_str(), 1);
        setenv("LMQ_TRANSCRIPT", transcript.c_str(), 1);
        setenv("LMQ_WINDOW_LOG", (dir_ + "/window-log.txt").c_str(), 1);
        unsetenv("LMQ_SCRIPT");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        // Leaks are checked, but for the memory the display libraries keep to the end.
        setenv("LSAN_OPTIONS", "suppressions=" LMQ_SOURCE_DIR "/tests/desktop/window_display_leaks.supp", 1);
        int out = open((dir_ + "/window-out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open((dir_ + "/window-err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char *> argv;
        for (auto &word : wrapper) argv.push_back(word.data());
        argv.push_back(const_cast<char *>(LMQ_VIEWER_PATH));
        argv.push_back(const_cast<char *>(first.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }

    ASSERT_TRUE(shows("1.pgm"));
    std::string window = xdotool("search --name '^lumaquire'");
    while (!window.empty() && (window.back() == '\n')) window.pop_back();
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << "no window named lumaquire";
    EXPECT_NE(xdotool("getwindowname " + window).find(" - F1: keys"), std::string::npos)
        << "the title names the key of the help";
    // Keyboard focus on the window, the pointer inside it (real input events, not synthetic).
    xdotool("windowfocus --sync " + window);
    xdotool("mousemove --window " + window + " 5 5");

    xdotool("key Next");
    ASSERT_TRUE(shows("2.pgm")) << "Page Down is Next";
    xdotool("key Return");
    ASSERT_TRUE(shows("3.pgm")) << "Return is OK: the main menu";
    xdotool("key Escape");
    ASSERT_TRUE(shows("4.pgm")) << "Escape closes the menu";
    xdotool("mousemove --window " + window + " 150 188 click 1");
    ASSERT_TRUE(shows("5.pgm")) << "a click in the middle is a tap: the main menu";
    xdotool("key Escape");
    xdotool("keydown Up");
    ASSERT_TRUE(shows("6.pgm")) << "Up held is a long press: zoom in";
    xdotool("keyup Up");
    xdotool("keydown Escape");

    // Back held ends the application; the window front end ends the process.
    int status = -1;
    const auto until = Clock::now() + kStateTimeout;
    while (Clock::now() < until && waitpid(viewer_, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    xdotool("keyup Escape");
    ASSERT_TRUE(WIFEXITED(status)) << "the viewer did not end after Back was held";
    viewer_ = -1;
    const std::string log = lmqtest::read_file(dir_ + "/window-log.txt");
    EXPECT_EQ(WEXITSTATUS(status), 0) << lmqtest::read_file(dir_ + "/window-err.txt") << log;
    // The viewer's diagnostic lines (no log folder is set) go to the window's log file, not to
    // the terminal, which is told where they are.
    EXPECT_NE(log.find("EVT_SHOW: "), std::string::npos) << log;
    EXPECT_EQ(lmqtest::read_file(dir_ + "/window-err.txt").find("EVT_SHOW"), std::string::npos);
    EXPECT_NE(lmqtest::read_file(dir_ + "/window-out.txt").find(dir_ + "/window-log.txt"), std::string::npos);

    const std::string window_transcript = lmqtest::read_file(transcript);
    EXPECT_NE(window_transcript.find("event 28 17 1\n"), std::string::npos) << "the long press of Up";
    EXPECT_NE(window_transcript.find("event 29 150 188\n"), std::string::npos) << "the finger lifted";
    EXPECT_EQ(viewer_calls(window_transcript, root), viewer_calls(headless.transcript, ref_root));
}

} // namespace
