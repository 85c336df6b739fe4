// The folder under TMPDIR where a fuzz target writes the file its reader opens by path:
// lmq-fuzz-<pid>, made for every input and removed after it. A crash or a leak report ends the
// process before that, so each process first clears the folders that processes no longer
// running left behind.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzztemp {

inline constexpr char kFolderPrefix[] = "lmq-fuzz-";

inline std::string temp_root() {
    const char *tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// Removes the files of a folder (the targets write no subfolders) and the folder.
inline void remove_folder(const std::string &folder) {
    if (DIR *dir = opendir(folder.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

// The pid a folder name lmq-fuzz-<pid> gives, or 0 for any other name.
inline pid_t folder_owner(const std::string &name) {
    const std::string prefix(kFolderPrefix);
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) return 0;
    long pid = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 99999999) return 0;
        pid = pid * 10 + (name[i] - '0');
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

inline const std::string &process_folder() {
    static const std::string folder = [] {
        const std::string root = temp_root();
        remove_stale_folders(root);
        return root + "/" + kFolderPrefix + std::to_string(getpid());
    }();
    return folder;
}

// Writes the bytes as `name` in the folder of this process and gives the file's path.
inline std::string write_input(const std::string &name, const void *data, size_t size) {
    const std::string &folder = process_folder();
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) std::abort();
    const std::string path = folder + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

inline void remove_process_folder() { remove_folder(process_folder()); }

} // namespace fuzztemp
