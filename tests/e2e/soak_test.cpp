// Soak: 5,000 page turns, zooms and panel steps over a 50-page book of every kind. The run's
// peak memory must not grow past that of a run of its first hundred steps (a small margin
// allowed), it must end normally, and it must leave nothing in the device's /tmp or beside
// the book. Label "soak"; about half a minute per kind under the sanitizers.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/guarded_run.h"
#include "tests/e2e/tools.h"

namespace lmqtest {
namespace {

constexpr int kPages = 50;
constexpr int kSteps = 5000;
constexpr int kWarmSteps = 100;
constexpr int kWidth = 300, kHeight = 400;

// A comic page: white, with a 2 x 2 grid of dark-framed panels of a shade given by n.
std::vector<unsigned char> panel_page(int n) {
    std::vector<unsigned char> px(static_cast<size_t>(kWidth) * kHeight, 255);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int cx = x % (kWidth / 2), cy = y % (kHeight / 2);
            const bool gutter = cx < 8 || cy < 8 || cx > kWidth / 2 - 8 || cy > kHeight / 2 - 8;
            if (gutter) continue;
            const bool frame = cx < 12 || cy < 12 || cx > kWidth / 2 - 12 || cy > kHeight / 2 - 12;
            px[static_cast<size_t>(y) * kWidth + x] =
                static_cast<unsigned char>(frame ? 0 : 120 + (n * 7 + x / 30) % 100);
        }
    return px;
}

std::vector<std::string> write_panel_pages(const std::string &folder) {
    std::vector<std::string> names;
    for (int i = 1; i <= kPages; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.jpg", i);
        write_jpeg_grey(folder + "/" + name, kWidth, kHeight, panel_page(i), 85);
        names.emplace_back(name);
    }
    return names;
}

// The script: panel mode on, the zoom range run through once at the start (so the first
// hundred steps already reach every zoom), then a fixed pseudo-random mix.
std::vector<std::string> soak_script(int steps) {
    std::vector<std::string> script = {"press OK", "menu 600"};
    for (int i = 0; i < 10 && static_cast<int>(script.size()) < steps; ++i) script.push_back("hold Up");
    for (int i = 0; i < 20 && static_cast<int>(script.size()) < steps; ++i) script.push_back("hold Down");
    static const char *const kMix[] = {"press Next", "press Next", "press Next", "press Next",
                                       "press Prev", "press Prev", "press Right", "press Right",
                                       "press Left", "press Down", "press Up", "hold Up",
                                       "hold Down", "press Back", "press Next", "press Right"};
    uint32_t seed = 20240601;
    while (static_cast<int>(script.size()) < steps) {
        seed = seed * 1664525u + 1013904223u;
        script.emplace_back(kMix[(seed >> 16) % (sizeof kMix / sizeof kMix[0])]);
    }
    script.emplace_back("quit");
    return script;
}

struct Kind {
    const char *label;
    const char *file; // under /mnt/ext1/soak/, empty: the folder itself
    std::vector<std::string> tool; // archive tool and options before the archive path
};

void PrintTo(const Kind &kind, std::ostream *os) { *os << kind.label; }

class Soak : public ::testing::TestWithParam<Kind> {};

TEST_P(Soak, MemoryStaysFlatAndNothingIsLeftBehind) {
    const Kind &kind = GetParam();
    Device device;
    const std::string shelf = device.root + "/mnt/ext1/soak";
    const std::string src = shelf + "/pages";
    make_dirs(src);
    std::vector<std::string> names = write_panel_pages(src);
    // A folder book is opened through its first picture (a folder path opens the chooser).
    std::string book = src + "/" + names.front();
    if (*kind.file) {
        book = shelf + "/" + kind.file;
        if (kind.tool.empty()) {
            std::vector<std::pair<std::string, std::string>> entries;
            for (const std::string &n : names) entries.emplace_back(n, read_file(src + "/" + n));
            write_zip(book, entries, false);
        } else {
            std::vector<std::string> argv = kind.tool;
            argv.push_back(book);
            argv.insert(argv.end(), names.begin(), names.end());
            ASSERT_EQ(run_tool(argv, src), 0) << argv[0];
        }
        std::filesystem::remove_all(src);
    }
    auto env = device.env;
    // A small screen keeps the drawing cheap; the page is still larger than the screen.
    env["LMQ_SCREEN"] = "240x320x8";
    env["LMQ_PANEL_HEIGHT"] = "20";
    // Freed blocks are reused at once, so the peak shows what the viewer holds.
    env["ASAN_OPTIONS"] = "quarantine_size_mb=1";
    const auto shelf_before = snapshot_tree(shelf);

    GuardOptions options;
    options.timeout_seconds = 600;
    GuardedRun warm = run_guarded(soak_script(kWarmSteps), env, book, options);
    ASSERT_EQ(warm.exit_status, 0) << warm.err.substr(0, 4000);
    GuardedRun soak = run_guarded(soak_script(kSteps), env, book, options);
    ASSERT_FALSE(soak.timed_out);
    ASSERT_EQ(soak.exit_status, 0) << soak.err.substr(0, 4000);
    // Every page of the book was reached on the way.
    EXPECT_FALSE(lines_with(soak.transcript, "\"" + std::to_string(kPages) + "/" +
                                                 std::to_string(kPages) + " ").empty());

    const long margin_kib = std::max(8L * 1024, warm.peak_kib / 10);
    EXPECT_LE(soak.peak_kib, warm.peak_kib + margin_kib)
        << "peak after " << kWarmSteps << " steps " << warm.peak_kib << " KiB, after "
        << kSteps << " steps " << soak.peak_kib << " KiB";
    std::printf("[ soak ] %s: peak %ld KiB after %d steps, %ld KiB after %d\n", kind.label,
                warm.peak_kib, kWarmSteps, soak.peak_kib, kSteps);

    // The device's /tmp holds nothing of the run (the display configuration went at exit),
    // and nothing was added beside the book (a TAR book's unpack folder is removed).
    EXPECT_EQ(snapshot_tree(device.root + "/tmp"), (std::map<std::string, std::string>{}));
    EXPECT_EQ(snapshot_tree(shelf), shelf_before);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, Soak,
    ::testing::Values(Kind{"folder", "", {}}, Kind{"cbz", "book.cbz", {}},
                      Kind{"cbr", "book.cbr", {"rar", "a", "-idq", "-m1"}},
                      Kind{"cb7", "book.cb7", {"7z", "a", "-bd"}},
                      Kind{"cbt", "book.cbt", {"tar", "cf"}},
                      Kind{"tgz", "book.tgz", {"tar", "czf"}}),
    [](const ::testing::TestParamInfo<Kind> &info) { return std::string(info.param.label); });

} // namespace
} // namespace lmqtest
