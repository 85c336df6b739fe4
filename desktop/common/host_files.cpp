// Host-side file helpers shared by the stand-in libraries (see host_files.h).
#include "desktop/common/host_files.h"

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lmqdesk {

std::string device_root_from_environment() {
    const char *root = std::getenv("LMQ_ROOT");
    std::string r;
    // An empty variable counts as unset here and below, so it falls through to the next choice.
    if (root && *root) {
        r = root;
    } else {
        const char *xdg = std::getenv("XDG_DATA_HOME");
        const char *home = std::getenv("HOME");
        if (xdg && *xdg)
            r = std::string(xdg) + "/lumaquire/device";
        else if (home && *home)
            r = std::string(home) + "/.local/share/lumaquire/device";
    }
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    return r;
}

std::string under_root(const std::string &root, const std::string &fixed) {
    // A path without a leading slash gets one, so "mnt/x" and "/mnt/x" name the same place under
    // root.
    if (fixed.empty() || fixed[0] != '/') return root + "/" + fixed;
    return root + fixed;
}

bool make_folders(const std::string &path) {
    if (path.empty()) return false;
    std::string partial;
    size_t pos = 0;
    // Each turn makes the prefix up to the next slash: "/a/b" gives an empty prefix, which is
    // skipped, then "/a", then "/a/b". The "<=" does no harm at the end, because pos moves past
    // the length after the last component.
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        partial = path.substr(0, next);
        if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        pos = next + 1;
    }
    struct stat st;
    // EEXIST is also reported when a plain file has the name, so only this check tells that path
    // is really a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_parent_folders(const std::string &path) {
    size_t slash = path.rfind('/');
    // A bare file name or one directly under "/" has no folder to make.
    if (slash == std::string::npos || slash == 0) return true;
    return make_folders(path.substr(0, slash));
}

bool write_file_atomically(const std::string &path, const std::string &bytes) {
    if (path.empty() || !make_parent_folders(path)) return false;
    // The temporary file lies in the target's own folder because rename cannot cross file systems.
    // The process id keeps two processes from writing the same temporary file, and
    // clear_stale_atomic_writes reads it back from the name, so the two must agree on the format.
    std::string tmp = path + ".new." + std::to_string(static_cast<long>(getpid()));
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // A signal before any byte was written is no failure; a short write is continued from done
        // on the next turn.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a power cut could leave the new name
    // on a file whose contents never arrived.
    if (ok && fsync(fd) != 0) ok = false;
    // Closing can still report a delayed write error, so it has to come before the rename and
    // counts as failure.
    if (close(fd) != 0) ok = false;
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new contents are already in place here, so a folder that cannot be opened or flushed
    // does not turn the result into a failure.
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

void clear_stale_atomic_writes(const std::string &path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // For "/s/a.txt" this looks for names starting with "a.txt.new.", leaving the temporary files
    // of other targets alone.
    const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".new.";
    DIR *folder = opendir(dir.c_str());
    if (!folder) return;
    while (const dirent *entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // At most nine digits, so the number is at most 999999999 and fits a 32-bit process id
        // without wrapping to another one.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long pid = std::strtol(digits.c_str(), nullptr, 10);
        // A process that runs (ours included) may be writing it; EPERM also means it runs.
        if (pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        unlink((dir + "/" + name).c_str());
    }
    closedir(folder);
}

bool read_small_file(const std::string &path, std::string *bytes, size_t max_bytes) {
    bytes->clear();
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[8192];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n == 0) break;
        // Checked before appending, so a file of exactly max_bytes is accepted and one byte more
        // is refused.
        if (bytes->size() + n > max_bytes) {
            ok = false;
            break;
        }
        bytes->append(buf, n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    // A failed read leaves no partial contents for the caller to mistake for a whole file.
    if (!ok) bytes->clear();
    return ok;
}

uint64_t hash64(const std::string &text) {
    uint64_t h = 0xcbf29ce484222325ULL;
    // Taken as unsigned, bytes from 0x80 up give the same hash whether or not plain char is
    // signed. Saved files are found again through this value, so any change to it would orphan
    // them.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string sanitised_base_name(const std::string &path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.rfind('/');
    std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
    std::string out;
    for (unsigned char c : base) {
        if (out.size() >= 64) break;
        // The test is made byte by byte, so a UTF-8 letter of two bytes becomes two underscores:
        // "é.pdf" gives "__.pdf".
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_';
        out += keep ? static_cast<char>(c) : '_';
    }
    // An empty path or "/" leaves nothing to use, and "." or ".." would name a folder.
    if (out.empty() || out == "." || out == "..") out = "book";
    return out;
}

std::string per_book_file_name(const std::string &path) {
    // Sixteen hex digits and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, hash64(path));
    return std::string(hex) + "_" + sanitised_base_name(path);
}

} // namespace lmqdesk
