// Archive reader speed, run by hand (bench/archive/run.sh).
//   archive_bench make FILE.cbz [PAGES] [KIB]  writes a CBZ of PAGES stored JPEG-like pages
//   archive_bench open FILE.cbz [RUNS]         lists the book RUNS times (by content)
//   archive_bench pages FILE.cbz               extracts every page once into memory
//   archive_bench walk BOOK...                 extracts every page of each book (CBZ, CBR,
//                                              CB7 by extension) once, in reading order
// Times go to standard output as "name: total ms, per item us".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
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

ArchiveFormat format_of(const std::string &path) {
    const std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    if (ext == ".cbr") return ArchiveFormat::rar;
    if (ext == ".cb7") return ArchiveFormat::sevenzip;
    return ArchiveFormat::zip;
}

int open_book(const char *path, int runs) {
    size_t pages = 0;
    auto start = Clock::now();
    for (int r = 0; r < runs; ++r) {
        auto reader = make_archive_handler(ArchiveFormat::zip);
        OpenResult opened = reader->open(path);
        if (opened.status != ReadStatus::ok) return 1;
        pages = opened.entries.size();
    }
    double ms = ms_since(start);
    std::printf("open: %zu pages, %.2f ms per open (%d runs)\n", pages, ms / runs, runs);
    return 0;
}

// Every page of the book once, as the page loader asks for them; the bytes are touched so
// that nothing is left unread.
int walk(const std::string &path, const char *label) {
    auto reader = make_archive_handler(format_of(path));
    OpenResult opened = reader->open(path);
    if (opened.status != ReadStatus::ok) return 1;
    unsigned long long bytes = 0;
    unsigned checksum = 0;
    auto start = Clock::now();
    for (const ArchiveEntry &entry : opened.entries) {
        ExtractResult page = reader->extract(entry);
        if (page.status != ReadStatus::ok) return 1;
        bytes += page.bytes.size();
        for (size_t i = 0; i < page.bytes.size(); i += 4096) checksum += page.bytes[i];
    }
    double ms = ms_since(start);
    std::printf("%s: %zu pages, %.1f MB, %.2f ms total, %.1f us per page (%u)\n", label,
                opened.entries.size(), static_cast<double>(bytes) / 1e6, ms,
                opened.entries.empty() ? 0.0 : 1000.0 * ms / static_cast<double>(opened.entries.size()),
                checksum & 1);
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
    if (what == "pages") return walk(argv[2], "pages");
    if (what == "walk") {
        for (int i = 2; i < argc; ++i)
            if (walk(argv[i], argv[i]) != 0) return 1;
        return 0;
    }
    return 2;
}
