// Archive reader speed, run by hand (bench/archive/run.sh).
//   archive_bench make FILE.cbz [PAGES] [KIB]  writes a CBZ of PAGES stored JPEG-like pages
//   archive_bench open FILE.cbz [RUNS]         lists the book RUNS times (by content)
//   archive_bench pages FILE.cbz               extracts every page once, removing each file
// Times go to standard output as "name: total ms, per item us".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include <zip.h>

#include "archive/archive_handler.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int make(const char *path, int pages, int kib) {
    int err = 0;
    zip_t *za = zip_open(path, ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return 1;
    std::vector<std::string> data(static_cast<size_t>(pages));
    unsigned seed = 12345;
    for (int i = 0; i < pages; ++i) {
        std::string &d = data[static_cast<size_t>(i)];
        d.assign("\xFF\xD8\xFF\xE0", 4);
        d.resize(static_cast<size_t>(kib) * 1024);
        for (size_t k = 4; k < d.size(); ++k) {
            seed = seed * 1103515245u + 12345u;
            d[k] = static_cast<char>(seed >> 16);
        }
        char name[64];
        std::snprintf(name, sizeof name, "chapter%02d/page%04d.jpg", i / 100, i);
        zip_source_t *src = zip_source_buffer(za, d.data(), d.size(), 0);
        zip_int64_t idx = zip_file_add(za, name, src, 0);
        if (idx < 0) return 1;
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
    }
    return zip_close(za) == 0 ? 0 : 1;
}

std::string out_folder() {
    char pattern[] = "/tmp/lmq-bench-XXXXXX";
    const char *made = mkdtemp(pattern);
    if (!made) std::exit(1);
    return std::string(made) + "/";
}

int open_book(const char *path, int runs) {
    std::string out = out_folder();
    size_t pages = 0;
    auto start = Clock::now();
    for (int r = 0; r < runs; ++r) {
        auto reader = make_archive_handler(ArchiveFormat::zip, out);
        std::vector<std::string> names;
        if (reader->Open(path, names) != 0) return 1;
        pages = names.size();
    }
    double ms = ms_since(start);
    std::printf("open: %zu pages, %.2f ms per open (%d runs)\n", pages, ms / runs, runs);
    rmdir(out.c_str());
    return 0;
}

int extract_pages(const char *path) {
    std::string out = out_folder();
    auto reader = make_archive_handler(ArchiveFormat::zip, out);
    std::vector<std::string> names;
    if (reader->Open(path, names) != 0) return 1;
    auto start = Clock::now();
    for (const std::string &name : names) {
        std::string file;
        if (reader->UnpackFile(name, file) != 0 || file.empty()) return 1;
        unlink(file.c_str());
    }
    double ms = ms_since(start);
    std::printf("pages: %zu extracted, %.2f ms total, %.1f us per page\n", names.size(), ms,
                names.empty() ? 0.0 : 1000.0 * ms / static_cast<double>(names.size()));
    rmdir(out.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: archive_bench make|open|pages FILE.cbz [N] [KIB]\n");
        return 2;
    }
    std::string what = argv[1];
    if (what == "make") return make(argv[2], argc > 3 ? std::atoi(argv[3]) : 1000,
                                    argc > 4 ? std::atoi(argv[4]) : 64);
    if (what == "open") return open_book(argv[2], argc > 3 ? std::atoi(argv[3]) : 10);
    if (what == "pages") return extract_pages(argv[2]);
    return 2;
}
