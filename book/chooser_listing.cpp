// The folder chooser's listing: the storage roots, or one folder's entries (the folder itself,
// its parent, sub-folders, archives and pictures).
#include <cerrno>
#include <dirent.h>

#include "book/book.h"
#include "book/folder_chooser.h"
#include "book/natural_order.h"
#include "image/image_type.h"
#include "platform/device_paths.h"
#include "platform/log.h"

namespace {

// The position in this array is the index that storage_root takes.
constexpr const char *kRootFolders[kStorageRootCount] = {paths::kInternalStorage,
                                                         paths::kCardStorage};

// An EPUB is a ZIP container, so is_archive could take one for a comic book by its leading bytes;
// the ending keeps it out first.
bool is_epub(const std::string &name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = name.substr(dot + 1);
    return ext == "epub" || ext == "EPUB";
}

} // namespace

// An index outside the table gives an empty string.
std::string storage_root(int index) {
    if (index < 0 || index >= kStorageRootCount) return {};
    return device_path(kRootFolders[index]);
}

// An empty browse_folder stands for the top level and lists the storage roots alone, unsorted and
// without a parent entry.
std::vector<std::string> chooser_entries(const std::string &browse_folder) {
    std::vector<std::string> entries;
    if (browse_folder.empty()) {
        for (int i = 0; i < kStorageRootCount; ++i) entries.push_back(storage_root(i));
        return entries;
    }
    const std::string &f = browse_folder;
    DIR *dir = opendir(f.c_str());
    if (!dir) {
        // A folder that cannot be opened still gets the two entries added below, so the way back
        // up remains.
        log_printf("Error opening current directory %s: errno = %d", f.c_str(), errno);
    } else {
        while (const dirent *d = readdir(dir)) {
            const std::string name = d->d_name;
            if (d->d_type == DT_DIR) {
                if (name != "." && name != "..") entries.push_back(f + "/" + name + "/");
            } else if (d->d_type == DT_REG) {
                const std::string path = f + "/" + name;
                // The name test first: a picture name needs no open of the file.
                if (!is_epub(name) && (has_image_extension(path) || is_archive(path)))
                    entries.push_back(path);
            }
        }
        closedir(dir);
    }
    // Sorting comes before the insertion, so that the folder itself and its parent stay at
    // positions 0 and 1 whatever the other names are.
    sort_names(entries);
    entries.insert(entries.begin(), {f + "/", f + "/../"});
    return entries;
}
