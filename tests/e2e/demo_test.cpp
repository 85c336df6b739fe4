// The headless demo of run.sh, its script as it is in the tree, on the books a new user tries
// first: a folder, an encrypted book and a damaged one each end the run cleanly (exit status 0)
// with one sentence of what was shown, asked and answered.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/tools.h"

namespace lmqtest {
namespace {

std::vector<std::string> demo_script() {
    std::ifstream in(LMQ_SOURCE_DIR "/scripts/demo.script");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The demo writes its screenshots into the current folder, as run.sh runs it.
ViewerRun run_demo(const Device &device, const std::string &book, const std::string &folder) {
    char here[4096];
    EXPECT_NE(getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(chdir(folder.c_str()), 0);
    ViewerRun run = device.run(demo_script(), book);
    EXPECT_EQ(chdir(here), 0);
    return run;
}

TEST(Demo, EndsCleanlyAndTellsWhatHappenedOnEveryKindOfBook) {
    Device device;
    const std::string folder = device.picture_book("Comics/Strip", 3);
    const std::string pages = make_temp_dir("lmq-demo-pages");
    std::vector<std::string> zip = {"zip", "-q", "-P", "right", device.root + "/mnt/ext1/locked.cbz"};
    for (const std::string &p : write_pages(pages, 2)) zip.push_back(p);
    ASSERT_EQ(run_tool(zip, pages), 0);
    const std::string whole = device.cbz_book("whole.cbz", 2);
    const std::string damaged = device.root + "/mnt/ext1/damaged.cbz";
    write_file(damaged, read_file(whole).substr(0, 100));

    struct Case {
        std::string book;
        std::vector<std::string> told; // parts of the sentence
        size_t shots;
    } cases[] = {
        {folder, {"showed a list", "the demo picked", "last showed page 2 of"}, 5},
        {device.root + "/mnt/ext1/locked.cbz",
         {"asked for text in a keyboard titled \"Password locked.cbz\" (the demo cancelled it)", "ended by itself"}, 1},
        {damaged, {"said \"", "ended by itself"}, 0},
    };
    for (const Case &c : cases) {
        const std::string shots = make_temp_dir("lmq-demo");
        ViewerRun run = run_demo(device, c.book, shots);
        EXPECT_EQ(run.exit_status, 0) << c.book << "\n" << run.err;
        EXPECT_TRUE(lines_with(run.transcript, "script error").empty()) << run.transcript;
        ASSERT_EQ(run.out.rfind("The viewer ", 0), 0u) << c.book << ": " << run.out;
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one sentence, one line: " << run.out;
        for (const std::string &part : c.told) EXPECT_NE(run.out.find(part), std::string::npos) << part << " in " << run.out;
        const std::string taken = c.shots == 0 ? "no screenshot was taken." :
                                  std::to_string(c.shots) + (c.shots == 1 ? " screenshot was" : " screenshots were") + " taken.";
        EXPECT_NE(run.out.find(taken), std::string::npos) << run.out;
        for (size_t n = 1; n <= 5; ++n) {
            static const char *const kNames[] = {"01-first-page.png", "02-next-page.png", "03-zoomed-in.png",
                                                 "04-step-down.png", "05-main-menu.png"};
            EXPECT_EQ(file_exists(shots + "/" + kNames[n - 1]), n <= c.shots) << c.book << " " << kNames[n - 1];
        }
    }
}

} // namespace
} // namespace lmqtest
