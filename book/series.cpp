// The series of archives: the archive that follows a book in natural order among the archives
// directly in its folder (never in sub-folders).
#include <fts.h>

#include "book/book.h"
#include "book/folder_chooser.h"
#include "book/natural_order.h"

std::string find_next_archive(const std::string &infile) {
    const size_t slash = infile.rfind('/');
    if (slash == std::string::npos) return {};
    std::string dir = infile.substr(0, slash);
    char *roots[] = {dir.data(), nullptr};
    FTS *walk = fts_open(roots, FTS_NOCHDIR | FTS_NOSTAT | FTS_PHYSICAL, nullptr);
    if (!walk) return {};
    std::vector<std::string> archives;
    while (FTSENT *entry = fts_read(walk)) {
        if (entry->fts_level < 1) continue;
        if (entry->fts_info == FTS_D) {
            fts_set(walk, entry, FTS_SKIP); // sub-folders are never part of the series
            continue;
        }
        if (entry->fts_level != 1) continue;
        switch (entry->fts_info) {
        case FTS_DC:
        case FTS_DP:
        case FTS_DNR:
        case FTS_ERR:
        case FTS_NS:
            continue;
        default:
            break;
        }
        if (is_archive(entry->fts_path)) archives.emplace_back(entry->fts_path);
    }
    fts_close(walk);
    sort_names(archives);
    for (size_t i = 0; i < archives.size(); ++i)
        if (archives[i] == infile) return i + 1 < archives.size() ? archives[i + 1] : std::string();
    return {};
}
