// Folder scan speed: walking a tree of 10,000 files and classifying each by its first 8 bytes
// (scan_folder_book, sorting included) against the floor of that work, a plain loop that opens
// each of the same files and reads 8 bytes. Both run warm, alternately; medians are printed.
//   scan_bench [files] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "book/book.h"
#include "book/remove_tree.h"

namespace {

double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Half the files start with a PNG signature, half are text; 100 files per sub-folder.
std::vector<std::string> make_tree(const std::string &root, int files) {
    static const unsigned char kPng[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i) {
        const std::string dir = root + "/ch" + std::to_string(i / 100);
        mkdir(dir.c_str(), 0755);
        const std::string path = dir + "/p" + std::to_string(i % 100) + (i % 2 ? ".txt" : ".png");
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) continue;
        if (i % 2)
            (void)!write(fd, "just some text here", 19);
        else
            (void)!write(fd, kPng, sizeof kPng);
        close(fd);
        paths.push_back(path);
    }
    return paths;
}

int read_all_headers(const std::vector<std::string> &paths) {
    int found = 0;
    unsigned char header[8];
    for (const std::string &p : paths) {
        int fd = open(p.c_str(), O_RDONLY);
        if (fd < 0) continue;
        if (read(fd, header, sizeof header) == 8 && header[0] == 0x89) ++found;
        close(fd);
    }
    return found;
}

} // namespace

int main(int argc, char **argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/lmq-scan-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return 1;
    const std::string root = pattern;
    const std::vector<std::string> paths = make_tree(root, files);

    std::vector<double> loop_ms, scan_ms;
    int pictures_loop = 0, pictures_scan = 0;
    read_all_headers(paths); // warm the caches once
    scan_folder_book(root + "/", "");
    for (int r = 0; r < rounds; ++r) {
        double t0 = now_ms();
        pictures_loop = read_all_headers(paths);
        double t1 = now_ms();
        scan_folder_book(root + "/", "");
        double t2 = now_ms();
        pictures_scan = page_count();
        loop_ms.push_back(t1 - t0);
        scan_ms.push_back(t2 - t1);
    }
    const double loop = median(loop_ms), scan = median(scan_ms);
    std::printf("files %d, pictures %d (loop) %d (scan)\n", files, pictures_loop, pictures_scan);
    std::printf("open+read loop: %.2f ms   folder scan: %.2f ms   ratio %.2f\n", loop, scan,
                scan / loop);
    book_destroy();
    remove_tree(root);
    return pictures_loop == pictures_scan ? 0 : 2;
}
