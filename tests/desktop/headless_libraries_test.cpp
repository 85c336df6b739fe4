// A headless run of the stand-in platform maps no SDL2 and no window library: neither a process
// linked with libinkview.so nor the viewer itself while it pages headless. The window library
// is found beside libinkview.so, by a path with a folder (never a search of the loader).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "desktop/inkview/window/front_end.h"
#include "desktop/inkview/window/window_library.h"
#include "tests/support/test_support.h"

namespace {

std::string maps_of(pid_t pid) { return lmqtest::read_file("/proc/" + std::to_string(pid) + "/maps"); }

// The mapped files of a maps listing whose name holds the text.
std::vector<std::string> mapped_files_with(const std::string &maps, const std::string &text) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start < maps.size()) {
        size_t end = maps.find('\n', start);
        if (end == std::string::npos) end = maps.size();
        std::string line = maps.substr(start, end - start);
        size_t slash = line.find('/');
        if (slash != std::string::npos && line.find(text, slash) != std::string::npos)
            found.push_back(line.substr(slash));
        start = end + 1;
    }
    return found;
}

TEST(HeadlessLibraries, ThePlatformLibraryDoesNotBringSdl) {
    const std::string maps = maps_of(getpid());
    ASSERT_FALSE(mapped_files_with(maps, "libinkview.so").empty()) << maps;
    EXPECT_EQ(mapped_files_with(maps, "SDL"), std::vector<std::string>{});
    EXPECT_EQ(mapped_files_with(maps, lmqdesk::kWindowLibraryFile), std::vector<std::string>{});
}

TEST(HeadlessLibraries, TheWindowLibraryIsBesideThePlatformLibrary) {
    const std::string path = lmqdesk::window_library_path();
    const std::string inkview = mapped_files_with(maps_of(getpid()), "libinkview.so").at(0);
    const std::string folder = inkview.substr(0, inkview.rfind('/'));
    EXPECT_EQ(path, folder + "/" + lmqdesk::kWindowLibraryFile);
    if (lmqdesk::window_front_end_built()) {
        EXPECT_TRUE(lmqtest::file_exists(path)) << path;
    }
}

TEST(HeadlessLibraries, AViewerPagingHeadlessMapsNoSdl) {
    ASSERT_TRUE(lmqtest::file_exists(LMQ_VIEWER_PATH)) << "build the viewer first";
    const std::string dir = lmqtest::make_temp_dir("lmq-headless-maps");
    const std::string book = dir + "/book";
    lmqtest::make_dirs(book);
    for (int p = 1; p <= 3; ++p)
        lmqtest::write_png_grey(book + "/page" + std::to_string(p) + ".png", 200, 300,
                                lmqtest::solid_grey(200, 300, static_cast<unsigned char>(60 * p)));
    const std::string transcript = dir + "/transcript.txt";
    int script[2];
    ASSERT_EQ(pipe(script), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(script[0], 0);
        close(script[0]);
        close(script[1]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // A display in the environment must not matter: with a script the run is headless.
        setenv("DISPLAY", ":0", 1);
        setenv("LMQ_ROOT", (dir + "/root").c_str(), 1);
        setenv("LMQ_SCRIPT", "-", 1);
        setenv("LMQ_TRANSCRIPT", transcript.c_str(), 1);
        setenv("LMQ_SCREEN", "300x400", 1);
        lmqtest::exec_viewer(lmqtest::viewer_wrapper(), LMQ_VIEWER_PATH, book + "/page1.png", true);
    }
    close(script[0]);
    const std::string lines = "press Next\npress Next\n";
    ASSERT_EQ(write(script[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    // The viewer has shown the pages and waits for the next line: its libraries are all there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto stretches = [&] {
        std::string t = lmqtest::file_exists(transcript) ? lmqtest::read_file(transcript) : "";
        int n = 0;
        for (size_t at = t.find("StretchBitmap"); at != std::string::npos; at = t.find("StretchBitmap", at + 1)) ++n;
        return n;
    };
    while (stretches() < 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string maps = maps_of(pid);
    close(script[1]); // the script ends: the viewer exits
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_GE(stretches(), 3) << "the viewer did not show three pages";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_FALSE(mapped_files_with(maps, "libinkview.so").empty()) << maps;
    EXPECT_EQ(mapped_files_with(maps, "SDL"), std::vector<std::string>{});
    EXPECT_EQ(mapped_files_with(maps, lmqdesk::kWindowLibraryFile), std::vector<std::string>{});
}

} // namespace
