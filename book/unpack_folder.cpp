// The mark is a small file: a first line that says what it is, the state ("unpacking" while tar
// runs, "complete" after), the book's size and modification time, and its path (the rest of
// the file, so that any byte of a path is kept). Only a folder and a mark owned by this user
// count: in a shared temporary folder anyone could write such a file.
#include "book/unpack_folder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "book/remove_tree.h"
#include "book/run_program.h"

namespace {

constexpr const char *kMarkTitle = "lumaquire unpack folder\n";
constexpr const char *kUnpacking = "unpacking";
constexpr const char *kComplete = "complete";
// Other names tried when "<name>.dir" belongs to someone else: "<name>.dir.1" and so on.
constexpr int kNameTries = 16;
constexpr size_t kMaxMarkBytes = 64 * 1024;

std::string without_slash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string mark_path(const std::string &folder) {
    return without_slash(folder) + "/" + kUnpackMarkName;
}

std::string mark_text(const char *state, const BookIdentity &book) {
    return std::string(kMarkTitle) + state + "\n" + std::to_string(book.size) + " " +
           std::to_string(book.mtime_seconds) + " " + std::to_string(book.mtime_nanoseconds) +
           "\n" + book.path;
}

bool owned_by_us(const struct stat &st) { return st.st_uid == geteuid(); }

// The mark's state and book; false when folder is not a folder of ours with a mark of ours.
bool read_mark(const std::string &folder, std::string &state, BookIdentity &book) {
    struct stat st;
    if (lstat(without_slash(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !owned_by_us(st))
        return false;
    const int fd = open(mark_path(folder).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    std::string text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && owned_by_us(st) &&
        static_cast<unsigned long long>(st.st_size) <= kMaxMarkBytes) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0 && text.size() <= kMaxMarkBytes)
            text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    const std::string title = kMarkTitle;
    if (text.compare(0, title.size(), title) != 0) return false;
    const size_t state_end = text.find('\n', title.size());
    if (state_end == std::string::npos) return false;
    const size_t numbers_end = text.find('\n', state_end + 1);
    if (numbers_end == std::string::npos) return false;
    state = text.substr(title.size(), state_end - title.size());
    const std::string numbers = text.substr(state_end + 1, numbers_end - state_end - 1);
    char extra = 0;
    if (std::sscanf(numbers.c_str(), "%lld %lld %lld%c", &book.size, &book.mtime_seconds,
                    &book.mtime_nanoseconds, &extra) != 3)
        return false;
    book.path = text.substr(numbers_end + 1);
    return true;
}

bool write_mark(const std::string &folder, const char *state, const BookIdentity &book) {
    const std::string path = mark_path(folder);
    const std::string tmp = path + ".new";
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string text = mark_text(state, book);
    bool ok = write_all(fd, text.data(), text.size());
    ok = close(fd) == 0 && ok;
    ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(tmp.c_str());
    return ok;
}

// Makes folder (this process alone may enter it) and marks it as being unpacked.
bool make_marked_folder(const std::string &folder, const BookIdentity &book) {
    if (mkdir(folder.c_str(), 0700) != 0) return false;
    if (write_mark(folder, kUnpacking, book)) return true;
    const int error = errno;
    remove_tree(folder);
    errno = error;
    return false;
}

} // namespace

bool identify_book(const std::string &archive_path, BookIdentity &identity) {
    struct stat st;
    if (stat(archive_path.c_str(), &st) != 0) return false;
    identity.path = archive_path;
    identity.size = static_cast<long long>(st.st_size);
    identity.mtime_seconds = static_cast<long long>(st.st_mtim.tv_sec);
    identity.mtime_nanoseconds = static_cast<long long>(st.st_mtim.tv_nsec);
    return true;
}

UnpackFolder claim_unpack_folder(const std::string &stem, const BookIdentity &book) {
    UnpackFolder result;
    result.folder = stem + ".dir/";
    for (int i = 0; i < kNameTries; ++i) {
        const std::string folder = stem + ".dir" + (i ? "." + std::to_string(i) : std::string());
        struct stat st;
        if (lstat(folder.c_str(), &st) != 0) {
            if (errno != ENOENT) continue;
            if (make_marked_folder(folder, book)) return {UnpackFolder::Status::fresh, folder + "/"};
            if (errno == EEXIST) continue;
            result.folder = folder + "/";
            return result;
        }
        std::string state;
        BookIdentity marked;
        if (!read_mark(folder, state, marked)) continue; // not ours: left alone
        if (state == kComplete && marked == book) return {UnpackFolder::Status::reused, folder + "/"};
        // Ours, but of another book or cut short by a run that was killed.
        if (remove_tree(folder) != 0) continue;
        if (make_marked_folder(folder, book)) return {UnpackFolder::Status::fresh, folder + "/"};
    }
    return result;
}

bool mark_unpack_complete(const std::string &folder, const BookIdentity &book) {
    return write_mark(folder, kComplete, book) && chmod(without_slash(folder).c_str(), 0755) == 0;
}

bool is_marked_unpack_folder(const std::string &folder) {
    std::string state;
    BookIdentity book;
    return read_mark(folder, state, book);
}
