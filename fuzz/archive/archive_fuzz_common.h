// Shared body of the archive fuzz targets: the bytes become an archive file (the readers open
// archives by path) in a folder of this process under TMPDIR, the reader lists it and extracts
// its first page into memory; the file and the folder are removed again after every input.
// A crash or a leak report ends the process before that, so each process first clears the
// folders that processes no longer running left behind.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/archive_handler.h"

namespace archfuzz {

inline constexpr char kFolderPrefix[] = "lmq-fuzz-";

inline std::string temp_root() {
    const char *tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

inline void remove_folder(const std::string &folder) {
    for (const char *name : {"book.cbz", "book.cbr", "book.cb7", "book.cbt"})
        unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

// The pid a folder name lmq-fuzz-<pid> gives, or 0 for any other name.
inline pid_t folder_owner(const char *name) {
    const std::string text(name);
    const std::string prefix(kFolderPrefix);
    if (text.compare(0, prefix.size(), prefix) != 0 || text.size() == prefix.size()) return 0;
    long pid = 0;
    for (size_t i = prefix.size(); i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9' || pid > 99999999) return 0;
        pid = pid * 10 + (text[i] - '0');
    }
    return static_cast<pid_t>(pid);
}

inline void remove_stale_folders(const std::string &root) {
    DIR *dir = opendir(root.c_str());
    if (!dir) return;
    while (const dirent *entry = readdir(dir)) {
        const pid_t owner = folder_owner(entry->d_name);
        if (owner > 0 && owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH)
            remove_folder(root + "/" + entry->d_name);
    }
    closedir(dir);
}

inline void list_and_extract_first(ArchiveFormat format, const std::string &archive_name,
                                   const uint8_t *data, size_t size,
                                   bool list_rar_by_content = false) {
    static const std::string folder = [] {
        const std::string root = temp_root();
        remove_stale_folders(root);
        return root + "/" + kFolderPrefix + std::to_string(getpid());
    }();
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) std::abort();
    const std::string path = folder + "/" + archive_name;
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
    remove_folder(folder);
}

} // namespace archfuzz
