// Shared body of the archive fuzz targets: the bytes become an archive file, the reader lists
// it and extracts its first page, and every file it wrote is removed again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "archive/archive_handler.h"

namespace archfuzz {

inline const std::string &work_folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/lmq-fuzz-XXXXXX";
        const char *made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made) + "/";
    }();
    return folder;
}

inline void list_and_extract_first(ArchiveFormat format, const std::string &archive_name,
                                   const uint8_t *data, size_t size) {
    const std::string path = work_folder() + archive_name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    std::unique_ptr<ArchiveHandler> reader = make_archive_handler(format, work_folder() + "out/");
    std::vector<std::string> names;
    if (reader->Open(path, names) == 0 && !names.empty()) {
        reader->set_password("fuzz");
        std::string page;
        reader->UnpackFile(names.front(), page);
        if (!page.empty()) unlink(page.c_str());
    }
    reader.reset();
    unlink(path.c_str());
}

inline void make_output_folder() {
    std::string out = work_folder() + "out";
    mkdir(out.c_str(), 0700);
}

} // namespace archfuzz
