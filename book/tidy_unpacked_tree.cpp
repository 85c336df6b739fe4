// nftw with FTW_PHYS: links are reported as links and never followed.
#include "book/tidy_unpacked_tree.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void own(const char *path, const struct stat *st) {
    if (st->st_uid != geteuid() || st->st_gid != getegid()) lchown(path, geteuid(), getegid());
}

int tidy_entry(const char *path, const struct stat *st, int type, struct FTW *where) {
    if (type == FTW_D || type == FTW_DP || type == FTW_DNR) {
        // The root, at level 0, keeps its owner and mode.
        if (where->level > 0) {
            own(path, st);
            chmod(path, 0755);
        }
        return 0;
    }
    // A regular file with a second hard link does not pass and is unlinked below, as are links,
    // devices and entries that could not be examined.
    if (type == FTW_F && S_ISREG(st->st_mode) && st->st_nlink == 1) {
        own(path, st);
        if ((st->st_mode & 07777) != 0644) chmod(path, 0644);
        return 0;
    }
    unlink(path);
    // An answer other than 0 would stop nftw and leave the rest of the tree untidied.
    return 0;
}

} // namespace

void tidy_unpacked_tree(const std::string &folder) {
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    nftw(root.c_str(), tidy_entry, 16, FTW_PHYS);
}
