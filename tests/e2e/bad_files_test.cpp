// Damaged and hostile files opened through the real viewer: truncated, empty and mislabelled
// pictures and archives of every kind, headers claiming huge pictures, decompression bombs,
// entries named to escape the output folder, links, shell characters and encrypted headers.
// Each run must end normally within its time limit with the expected message or page, and may
// change nothing outside the viewer's own files: the device root and a sibling folder are
// listed before and after.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "tests/e2e/bad_fixtures.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/guarded_run.h"
#include "tests/e2e/tools.h"

namespace lmqtest {
namespace {

constexpr unsigned long long kMaxFileBytes = 300ull << 20; // above the page limit of 256 MiB

// What a run may change under the device root: the viewer's settings, log, cover and save
// folder.
bool allowed_change(const std::string &rel) {
    for (const char *prefix : {"/mnt/ext1/system/", "/mnt/ext1/lmq.log", "/mnt/ext1/lmq-saved-images"})
        if (rel.rfind(prefix, 0) == 0) return true;
    return false;
}

std::vector<std::string> changes(const std::map<std::string, std::string> &before,
                                 const std::map<std::string, std::string> &after) {
    std::vector<std::string> out;
    for (const auto &[path, digest] : after) {
        auto it = before.find(path);
        if (it == before.end() || it->second != digest) out.push_back(path);
    }
    for (const auto &[path, digest] : before)
        if (!after.count(path)) out.push_back(path + " (removed)");
    return out;
}

using Maker = std::function<void(const std::string &path)>;

struct BadCase {
    const char *file;      // name of the file opened, in a folder of its own
    Maker make;
    const char *expected;  // a transcript line holds this
    const char *logged;    // and the log this, when not empty
    std::vector<std::string> script = {"press Next", "press Prev", "quit"};
};

std::string page_jpeg() { return jpeg_bytes(120, 160, 90); }

Maker bytes(std::string b) {
    return [b](const std::string &path) { write_file(path, b); };
}
Maker cut(const Maker &whole, double fraction) {
    return [whole, fraction](const std::string &path) {
        whole(path);
        std::string b = read_file(path);
        write_file(path, b.substr(0, static_cast<size_t>(b.size() * fraction)));
    };
}
// An archive made by a tool from the named files (each a JPEG page unless given).
Maker tool_archive(std::vector<std::string> argv_before_files,
                   std::vector<std::pair<std::string, std::string>> files) {
    return [argv_before_files, files](const std::string &path) {
        std::string src = make_temp_dir("lmq-src");
        std::vector<std::string> argv = argv_before_files;
        argv.push_back(path);
        for (const auto &[name, data] : files) {
            write_file(src + "/" + name, data);
            argv.push_back(name);
        }
        ASSERT_EQ(run_tool(argv, src), 0) << argv[0];
    };
}
Maker zip_of(std::vector<std::pair<std::string, std::string>> entries) {
    return [entries](const std::string &path) { write_zip(path, entries); };
}
Maker tar_of(std::vector<TarEntry> entries, bool gzip) {
    return [entries, gzip](const std::string &path) {
        std::string t = tar_bytes(entries);
        write_file(path, gzip ? gzip_bytes(t) : t);
    };
}

const std::vector<std::pair<std::string, std::string>> kTwoPages = {{"p1.jpg", page_jpeg()},
                                                                    {"p2.jpg", page_jpeg()}};

class BadFiles : public ::testing::Test {
protected:
    void open_each(const std::vector<BadCase> &cases) {
        for (const BadCase &c : cases) {
            SCOPED_TRACE(c.file);
            Device device;
            std::string sibling = make_temp_dir("lmq-sibling");
            write_file(sibling + "/keep.jpg", page_jpeg());
            std::string folder = device.root + "/mnt/ext1/bad";
            make_dirs(folder);
            std::string path = folder + "/" + c.file;
            c.make(path);
            if (::testing::Test::HasFatalFailure()) return;
            auto env = device.env;
            env["LMQ_PLATFORM_TEXTS"] = "keys";
            auto root_before = snapshot_tree(device.root);
            auto sibling_before = snapshot_tree(sibling);

            GuardOptions options;
            options.timeout_seconds = 90;
            options.max_file_bytes = kMaxFileBytes;
            GuardedRun run = run_guarded(c.script, env, path, options);

            EXPECT_FALSE(run.timed_out);
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.exit_status, 0) << run.err.substr(0, 4000);
            EXPECT_FALSE(lines_with(run.transcript, c.expected).empty())
                << "expected " << c.expected << " in\n" << run.transcript;
            if (*c.logged) {
                EXPECT_FALSE(lines_with(device.log(), c.logged).empty())
                    << "expected " << c.logged << " in the log\n" << device.log();
            }
            for (const std::string &changed : changes(root_before, snapshot_tree(device.root)))
                EXPECT_TRUE(allowed_change(changed)) << "changed: " << changed;
            EXPECT_TRUE(changes(sibling_before, snapshot_tree(sibling)).empty());
        }
    }
};

constexpr const char *kNothing = "\"@Nothing_found\"";
// The page drawn: a 120 x 160 picture, or the blank 10 x 10 page that stands for a picture
// its decoder rejected.
constexpr const char *kPage = " 120x160x8";
constexpr const char *kBlank = " 10x10x8";
constexpr const char *kRejected = "cannot decode page 0";

TEST_F(BadFiles, DamagedPictures) {
    std::string png;
    {
        std::string dir = make_temp_dir("lmq-png");
        write_png_grey(dir + "/p.png", 64, 64, solid_grey(64, 64, 90));
        png = read_file(dir + "/p.png");
    }
    const std::string jpeg = page_jpeg();
    const std::vector<BadCase> cases = {
        {"empty.jpg", bytes(""), kNothing, ""},
        {"seven.png", bytes(std::string("\x89PNG\r\n\x1a", 7)), kNothing, ""},
        {"text.jpg", bytes("this is not a picture at all"), kNothing, ""},
        {"cut.png", bytes(png.substr(0, png.size() / 2)), kBlank,
         "[read_png_file] Error during read_image"},
        // libjpeg pads a picture cut in its data: a page, grey below the cut.
        {"cut.jpg", bytes(jpeg.substr(0, jpeg.size() * 2 / 3)), kPage, ""},
        {"header-cut.jpg", bytes(jpeg.substr(0, 40)), kBlank, kRejected},
        {"cut.gif", cut(bytes(gif_claiming(40, 40)), 0.7), kBlank, kRejected},
        // Rows that cannot be read stay as they are; the rows read are kept.
        {"cut.bmp", bytes(bmp_claiming(40, 40)), " 40x40x8", ""},
        {"cut.tif", bytes(tiff_claiming(64, 64)), kBlank, kRejected},
    };
    open_each(cases);
}

TEST_F(BadFiles, HugeDeclaredSizesAreRefusedBeforeAllocation) {
    const std::vector<BadCase> cases = {
        {"huge.png", bytes(png_header_only(60000, 60000)), kBlank, "60000x60000 pixels"},
        {"huge.jpg", bytes(jpeg_claiming(60000, 60000)), kBlank, "60000x60000 pixels"},
        {"wide.bmp", bytes(bmp_claiming(100000, 10)), kBlank, "100000x10 pixels"},
        {"huge.gif", bytes(gif_claiming(60000, 60000)), kBlank, "60000x60000 pixels"},
        {"huge.tif", bytes(tiff_claiming(60000, 60000)), kBlank, "60000x60000 pixels"},
        // A small file whose rows would fill 400 MB.
        {"bomb.png", bytes(png_bomb(20000, 20000)), kBlank, "20000x20000 pixels"},
    };
    open_each(cases);
}

TEST_F(BadFiles, DamagedArchives) {
    const std::string junk = "plain text, not an archive of any kind\n";
    const std::vector<BadCase> cases = {
        {"empty.cbz", bytes(""), kNothing, ""},
        {"empty.cbr", bytes(""), kNothing, ""},
        {"empty.cb7", bytes(""), kNothing, ""},
        {"empty.cbt", bytes(""), kNothing, ""},
        {"empty.tgz", bytes(""), "The unpacking operation failed", ""},
        {"text.cbz", bytes(junk), "\"Not a zip archive\"", ""},
        {"text.cbr", bytes(junk), "OpenRar: couldn't open archive", ""},
        {"text.cb7", bytes(junk), "Open7z: couldn't open archive", ""},
        {"text.tar.bz2", bytes(junk), "The unpacking operation failed", ""},
        {"cut.cbz", cut(zip_of(kTwoPages), 0.6), "\"Not a zip archive\"", ""},
        // Cut inside the second page: the first is still read.
        {"cut.cbr", cut(tool_archive({"rar", "a", "-idq", "-m0"}, kTwoPages), 0.8), kPage, ""},
        {"cut.cb7", cut(tool_archive({"7z", "a", "-bd"}, kTwoPages), 0.6),
         "Open7z: couldn't open archive", ""},
        {"cut.cbt", cut(tar_of({{"p1.jpg", page_jpeg(), ""}, {"p2.jpg", page_jpeg(), ""}}, false), 0.4),
         kPage, ""},
        {"cut.tgz", cut(tar_of({{"p1.jpg", page_jpeg(), ""}, {"p2.jpg", page_jpeg(), ""}}, true), 0.5),
         "The unpacking operation failed", ""},
        // The fuzzer's find: with a password set, the RAR library reads out of bounds on this
        // entry. Where that faults (it does in the sanitizer build) the extracting child dies and
        // the page is damaged; elsewhere the password is refused. Either way the viewer goes on
        // to its normal end.
        {"fault.cbr",
         [](const std::string &path) {
             std::string found = read_file(std::string(LMQ_SOURCE_DIR) +
                                           "/fuzz/corpus/rar_list/password_fault_crash.bin");
             write_file(path, found.substr(1)); // the first byte is the fuzzer's option byte
         },
         "event 22 0 0", "", {"text fuzz", "quit"}},
        // Header-encrypted archives cannot be listed without the password: it is asked for.
        {"locked.cbr", tool_archive({"rar", "a", "-idq", "-hpsecret"}, kTwoPages),
         "OpenKeyboard \"@Password", "", {"cancel"}},
        {"locked.cb7", tool_archive({"7z", "a", "-bd", "-psecret", "-mhe=on"}, kTwoPages),
         "OpenKeyboard \"@Password", "", {"cancel"}},
    };
    open_each(cases);
}

TEST_F(BadFiles, EntriesNamedToEscapeStayInTheOutputFolder) {
    const std::string jpeg = page_jpeg();
    const std::vector<std::pair<std::string, std::string>> zip_names = {
        {"../../escape1.jpg", jpeg},
        {"/abs/escape2.jpg", jpeg},
        {"$(touch pwned);`touch pwned2`;'\".jpg", jpeg},
        {"..", jpeg},
        {"dir/../../escape3.jpg", jpeg}};
    const std::vector<TarEntry> tar_names = {
        {"../../escape1.jpg", jpeg, ""},
        {"/abs/escape2.jpg", jpeg, ""},
        {"$(touch pwned);`touch pwned2`;'\".jpg", jpeg, ""},
        {"up", "", "../../.."},
        {"up/escape3.jpg", jpeg, ""},
        {"abs", "", "/"},
        {"link.jpg", "", "/etc/passwd"}};
    const std::vector<BadCase> cases = {
        {"names.cbz", zip_of(zip_names), kPage, ""},
        {"names.cbt", tar_of(tar_names, false), kPage, ""},
        // Only the regular members that stay inside are unpacked; the links are not.
        {"names.tgz", tar_of(tar_names, true), kPage, ""},
        {"links.tgz", tar_of({{"p.jpg", jpeg, ""}, {"up", "", "../../.."}, {"abs", "", "/"}}, true),
         kPage, ""},
        {"a;touch pwned;'\"$(id)`id`.tgz", tar_of({{"p.jpg", jpeg, ""}}, true), kPage, ""},
        {"$(touch pwned).cbr", tool_archive({"rar", "a", "-idq", "-m0"}, {{"p;`id`.jpg", jpeg}}),
         kPage, ""},
    };
    open_each(cases);
}

TEST_F(BadFiles, DecompressionBombsAreNotUnpackedPastThePageLimit) {
    const std::string jpeg_start("\xFF\xD8\xFF\xE0", 4);
    const std::vector<BadCase> cases = {
        // 1 GiB of zeros behind a JPEG signature, about 1 MB packed: refused, shown blank.
        {"bomb.cbz",
         [&](const std::string &path) { write_zip_bomb(path, "page.jpg", jpeg_start, 1ull << 30); },
         kBlank, "over the page limit"},
        // The same stream under a size header of 4000 bytes: no more than that is written.
        {"liar.cbz",
         [&](const std::string &path) {
             write_zip_bomb(path, "page.jpg", jpeg_start, 1ull << 30, 4000);
         },
         kBlank, kRejected},
    };
    open_each(cases);
}

} // namespace
} // namespace lmqtest
