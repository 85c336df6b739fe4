// Books of WebP and AVIF pages, end to end: a folder of them and every archive kind open and
// page, each page decoded (never the small blank page of unknown content).
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/tools.h"
#include "tests/support/modern_pictures.h"
#include "tests/support/test_support.h"

namespace lmqtest {
namespace {

// Three pages of 120 x 160, each a different grey behind a black block, in the given format.
std::vector<std::string> write_modern_pages(const std::string &folder, const std::string &ext) {
    std::vector<std::string> names;
    for (int i = 1; i <= 3; ++i) {
        const uint32_t shade = uint32_t(200 - 40 * i);
        ModernPicture p = make_picture(120, 160, [&](int x, int y) -> uint32_t {
            if (x > 30 && x < 90 && y > 40 && y < 120) return 0x000000FF;
            return shade << 24 | shade << 16 | shade << 8 | 0xFF;
        });
        const std::vector<uint8_t> bytes = ext == "webp" ? encode_webp(p) : encode_avif(p);
        names.push_back("p" + std::to_string(i) + "." + ext);
        std::ofstream(folder + "/" + names.back(), std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    return names;
}

struct Packing {
    const char *name; // "" for the folder itself
    std::vector<std::string> command;
};

TEST(ModernPages, EveryBookKindOpensAndPages) {
    const Packing packings[] = {
        {"", {}},
        {"book.cbz", {"zip", "-q", "OUT"}},
        {"book.cbr", {"rar", "a", "-inul", "OUT"}},
        {"book.cb7", {"7z", "a", "-bd", "OUT"}},
        {"book.cbt", {"tar", "cf", "OUT"}},
        {"book.tar.gz", {"tar", "czf", "OUT"}},
    };
    for (const char *ext : {"webp", "avif"}) {
        for (const Packing &packing : packings) {
            const std::string what = std::string(ext) + " " + packing.name;
            Device device;
            const std::string dir = device.root + "/mnt/ext1/comics";
            make_dirs(dir);
            std::string book;
            if (packing.command.empty()) {
                const std::string folder = dir + "/pages";
                make_dirs(folder);
                book = folder + "/" + write_modern_pages(folder, ext).front();
            } else {
                const std::string src = make_temp_dir("lmq-modern");
                const std::vector<std::string> pages = write_modern_pages(src, ext);
                book = dir + "/" + packing.name;
                std::vector<std::string> command = packing.command;
                for (auto &arg : command)
                    if (arg == "OUT") arg = book;
                command.insert(command.end(), pages.begin(), pages.end());
                ASSERT_EQ(run_tool(command, src), 0) << what;
            }
            const ViewerRun run = device.run({"press Next", "press Next"}, book);
            EXPECT_EQ(run.exit_status, 0) << what << run.err;
            for (const char *counter : {"\"1/3 - ", "\"2/3 - ", "\"3/3 - "})
                EXPECT_FALSE(lines_with(run.transcript, counter).empty())
                    << what << " " << counter << "\n" << run.transcript;
            // Every page drawn is the decoded 120 x 160 picture, never the 10 x 10 blank page.
            EXPECT_EQ(lines_with(run.transcript, " 10x10x").size(), 0u) << what << run.transcript;
            EXPECT_TRUE(lines_with(run.transcript, "Message 4").empty()) << what;
            EXPECT_TRUE(lines_with(device.log(), "read_webp_file").empty()) << what;
            EXPECT_TRUE(lines_with(device.log(), "read_avif_file").empty()) << what;
        }
    }
}

} // namespace
} // namespace lmqtest
