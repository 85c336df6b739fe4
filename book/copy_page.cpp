// Copying the current page into a folder (the save folder of the menu command). An earlier copy
// is never replaced: the name is created exclusively, and when it is taken a counter goes before
// the extension ("01.jpg", "01-1.jpg", "01-2.jpg", ...). The page's bytes (the entry of a reader
// book, the file of a folder book) are then written into that new file.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "archive/helper_process.h"
#include "book/book.h"

namespace {

// Enough for any save folder a person fills by hand; past it the copy fails.
constexpr int kMaxNameCounter = 100000;

std::string last_component(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "01.jpg", 2 -> "01-2.jpg"; a name without extension (or a hidden name) gets it at the end.
std::string numbered_name(const std::string &name, int counter) {
    if (counter == 0) return name;
    const size_t dot = name.rfind('.');
    std::string suffix = "-";
    suffix += std::to_string(counter);
    if (dot == std::string::npos || dot == 0) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// Creates a new file in folder under the first free name: its descriptor and name, or -1
// (errno set).
int create_new_file(const std::string &prefix, const std::string &name, std::string &created) {
    for (int counter = 0; counter <= kMaxNameCounter; ++counter) {
        const std::string candidate = numbered_name(name, counter);
        const int fd = open((prefix + candidate).c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            created = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

} // namespace

PageStatus copy_page_to_folder(const std::string &folder, std::string *written_name) {
    if (written_name) written_name->clear();
    const ExtractResult page = page_bytes(g_book.current);
    if (page.status != ReadStatus::ok) return page_status(page.status);
    const std::string name = last_component(page_name(g_book.current));
    if (name.empty() || name == "." || name == "..") return PageStatus::refused;

    const std::string prefix = (!folder.empty() && folder.back() != '/') ? folder + "/" : folder;
    std::string created;
    const int fd = create_new_file(prefix, name, created);
    if (fd < 0) return PageStatus::refused;
    const bool written = fd_write_all(fd, page.bytes.data(), page.bytes.size());
    // A write the file system refuses only when the file is closed counts as failed too.
    if (close(fd) != 0 || !written) {
        unlink((prefix + created).c_str()); // the new file is ours; a failed copy leaves nothing
        return PageStatus::refused;
    }
    if (written_name) *written_name = created;
    return PageStatus::ok;
}
