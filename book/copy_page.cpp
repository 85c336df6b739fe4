// Copying the current page's file into a folder (the save folder of the menu command).
// An earlier copy is never replaced: the name is created exclusively, and when it is taken a
// counter goes before the extension ("01.jpg", "01-1.jpg", "01-2.jpg", ...). The bytes are
// then copied by the system's cp onto that new, empty file, without a shell.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "book/book.h"
#include "book/run_program.h"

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

// Creates a new file in folder under the first free name; its name, or empty (errno set).
std::string create_new_file(const std::string &folder, const std::string &name) {
    const std::string prefix = (!folder.empty() && folder.back() != '/') ? folder + "/" : folder;
    for (int counter = 0; counter <= kMaxNameCounter; ++counter) {
        const std::string candidate = numbered_name(name, counter);
        const std::string path = prefix + candidate;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
            return candidate;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

} // namespace

PageStatus copy_page_to_folder(const std::string &folder, std::string *written_name) {
    if (written_name) written_name->clear();
    const PageFile file = page_file(g_book.current);
    if (file.status == PageStatus::needs_password) return PageStatus::needs_password;
    if (file.path.empty()) return PageStatus::refused;

    PageStatus result = PageStatus::refused;
    const std::string name = create_new_file(folder, last_component(file.path));
    if (!name.empty()) {
        const std::string prefix =
            (!folder.empty() && folder.back() != '/') ? folder + "/" : folder;
        const std::string target = prefix + name;
        if (run_program({"cp", "--", file.path, target}) == 0) {
            result = PageStatus::ok;
            if (written_name) *written_name = name;
        } else {
            unlink(target.c_str()); // the new file is ours; a failed copy leaves nothing
        }
    }
    if (is_reader_kind(g_book.kind)) unlink(file.path.c_str());
    return result;
}
