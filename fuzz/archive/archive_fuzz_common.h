// Shared body of the archive fuzz targets: the bytes become an archive file (the readers open
// archives by path) in a private folder under TMPDIR, the reader lists it and extracts its
// first page into memory; the file and the folder are removed again when the run ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "archive/archive_handler.h"

namespace archfuzz {

inline std::string &work_folder_path() {
    static std::string folder;
    return folder;
}

inline void remove_work_folder() {
    const std::string &folder = work_folder_path();
    if (folder.empty()) return;
    for (const char *name : {"book.cbz", "book.cbr", "book.cb7", "book.cbt"})
        unlink((folder + name).c_str());
    rmdir(folder.c_str());
}

inline const std::string &work_folder() {
    std::string &folder = work_folder_path();
    if (folder.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lmq-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern + "/";
        std::atexit(remove_work_folder);
    }
    return folder;
}

inline void list_and_extract_first(ArchiveFormat format, const std::string &archive_name,
                                   const uint8_t *data, size_t size,
                                   bool list_rar_by_content = false) {
    const std::string path = work_folder() + archive_name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    std::unique_ptr<ArchiveHandler> reader = make_archive_handler(format, list_rar_by_content);
    OpenResult opened = reader->open(path);
    if (opened.status == ReadStatus::ok && !opened.entries.empty()) {
        reader->set_password("fuzz");
        reader->extract(opened.entries.front());
    }
    reader.reset();
    unlink(path.c_str());
}

} // namespace archfuzz
