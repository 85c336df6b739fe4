// Depth-first removal with nftw(FTW_PHYS | FTW_DEPTH): entries are reported without
// following links, children before their folder. Trailing slashes are dropped first, since
// "link/" would name the folder the link points to.
#include "book/remove_tree.h"

#include <cerrno>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps going after a failure, so that as much as possible is removed.
int remove_entry(const char *path, const struct stat *, int type, struct FTW *) {
    if (type == FTW_DP || type == FTW_DNR)
        rmdir(path);
    else
        unlink(path);
    return 0;
}

} // namespace

int remove_tree(const std::string &path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p.empty()) return -1;
    struct stat st;
    if (lstat(p.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
    if (!S_ISDIR(st.st_mode)) return unlink(p.c_str());
    nftw(p.c_str(), remove_entry, 16, FTW_PHYS | FTW_DEPTH);
    return lstat(p.c_str(), &st) == 0 ? -1 : 0;
}
