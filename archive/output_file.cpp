// Output paths and exclusive creation of extracted files. The output folder is shared (/tmp on
// the reader): a symbolic link or another user's file planted under the page's name must never
// redirect the write, so the old name is removed and the new file created with O_EXCL and
// O_NOFOLLOW.
#include "archive/output_file.h"

#include <fcntl.h>
#include <unistd.h>

std::optional<std::string> entry_output_path(const std::string &output_folder,
                                             const std::string &entry_name) {
    size_t slash = entry_name.rfind('/');
    std::string last = slash == std::string::npos ? entry_name : entry_name.substr(slash + 1);
    if (last.empty() || last == "." || last == "..") return std::nullopt;
    return output_folder + last;
}

bool prepare_output_path(const std::string &output_folder, const std::string &entry_name,
                         std::string &path) {
    std::optional<std::string> out_path = entry_output_path(output_folder, entry_name);
    if (!out_path) {
        path.clear();
        return false;
    }
    path = *out_path;
    unlink(path.c_str());
    return true;
}

int create_output_file(const std::string &path) {
    unlink(path.c_str());
    return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}
