// The folder chooser: a contents list of the storage roots, or of one folder (the folder
// itself, its parent, sub-folders, archives and pictures). Picking a folder lists it, picking
// the first entry opens the listed folder as a book, picking a file opens that file.
#include "book/folder_chooser.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include "app/app_state.h"
#include "platform/contents_list.h"
#include "platform/device_paths.h"
#include "platform/log.h"
#include "book/book.h"
#include "book/natural_order.h"
#include "image/image_type.h"
#include "platform/inkview.h"

namespace {

// The order of this table is part of the interface: build_table numbers the root entries 0 and 1
// in it, and on_chooser_pick uses the picked number as an index into it.
struct StorageRoot {
    const char *text_key;
    const char *folder;
};
constexpr StorageRoot kRoots[] = {{"@DeviceMemory", paths::kInternalStorage},
                                  {"@SDcard", paths::kCardStorage}};
constexpr long long kInitialSelection = 1;

std::string g_browse; // empty: the storage roots
std::vector<std::string> g_entries;
std::vector<std::string> g_texts;
// Each row holds a bare pointer into a string of g_texts, so g_texts must not be changed while the
// rows are in use.
std::vector<tocentry> g_table;

bool is_epub(const std::string &name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = name.substr(dot + 1);
    return ext == "epub" || ext == "EPUB";
}

// The text shown for an entry: its last component, a folder's with its "/".
std::string entry_text(const std::string &entry) {
    if (entry.size() < 2) return entry;
    // The search starts at the last character but one, so that a folder's own closing slash is not
    // the one found: "/mnt/a/b/" gives "b/", and "/mnt/a/c.zip" gives "c.zip".
    const size_t slash = entry.rfind('/', entry.size() - 2);
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

// Entries, texts and rows are parallel lists sharing one index. The texts are completed before the
// first row is filled, because a growing g_texts could move its strings and leave earlier rows
// pointing at freed memory.
void build_table() {
    g_entries = chooser_entries(g_browse);
    g_texts.clear();
    g_table.clear();
    if (g_browse.empty()) {
        for (const StorageRoot &root : kRoots)
            g_texts.emplace_back(GetLangText(root.text_key));
    } else {
        for (size_t i = 0; i < g_entries.size(); ++i)
            g_texts.push_back(i == 0 ? path_on_device(g_entries[i]) : entry_text(g_entries[i]));
    }
    g_table.resize(g_entries.size());
    for (size_t i = 0; i < g_entries.size(); ++i) {
        tocentry &e = g_table[i];
        e.level = (g_browse.empty() || i == 0) ? 1 : 2;
        e.page = static_cast<int>(i);
        // This number is what on_chooser_pick gets back, and there it is an index into g_entries.
        e.position = static_cast<long long>(i);
        e.text = g_texts[i].data();
    }
}

// The comparison is exact, so folder has to come without a closing slash, as g_browse is kept.
bool is_storage_root(const std::string &folder) {
    for (const StorageRoot &root : kRoots)
        if (folder == device_path(root.folder)) return true;
    return false;
}

} // namespace

std::vector<std::string> chooser_entries(const std::string &browse_folder) {
    std::vector<std::string> entries;
    if (browse_folder.empty()) {
        for (const StorageRoot &root : kRoots)
            entries.push_back(device_path(root.folder));
        return entries;
    }
    const std::string &f = browse_folder;
    DIR *dir = opendir(f.c_str());
    // A folder that cannot be read still gets its first two entries below, so the user can go back
    // up from it.
    if (!dir) {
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
    // Sorting comes before the two fixed entries are put in front; they must stay at positions 0
    // and 1, where on_chooser_pick expects them.
    sort_names(entries);
    entries.insert(entries.begin(), {f + "/", f + "/../"});
    return entries;
}

const std::string &chooser_browse_folder() { return g_browse; }

void reset_folder_chooser() {
    g_browse.clear();
    g_entries.clear();
    g_texts.clear();
    g_table.clear();
}

void show_folder_chooser() {
    build_table();
    g_app.chooser_shown = true;
    SetPanelType(1);
    open_contents_list(g_table.data(), static_cast<int>(g_table.size()), kInitialSelection,
                 on_chooser_pick);
}

// Positions are read against the listing last built from g_browse: in the roots list they choose a
// root, in a folder 0 is the folder itself, 1 its parent and the rest index g_entries.
void on_chooser_pick(long long position) {
    if (g_browse.empty()) {
        if (position == 0 || position == 1) {
            g_browse = device_path(kRoots[position].folder);
            show_folder_chooser();
        }
        return;
    }
    // Tested before the general parent case below, which would otherwise climb out of the storage
    // root into the folder above it.
    if (position == 1 && is_storage_root(g_browse)) {
        g_browse.clear();
        show_folder_chooser();
        return;
    }
    if (position == 0) {
        g_app.chooser_shown = false;
        open_book_folder(g_browse);
        return;
    }
    if (position == 1) {
        // The parent is found by cutting the text, not by using the "/../" entry: "/a/b/c" becomes
        // "/a/b". With nothing left to cut, as for "/a", the empty result brings back the roots
        // list.
        const size_t slash = g_browse.rfind('/');
        g_browse =
            (slash == std::string::npos || slash == 0) ? std::string() : g_browse.substr(0, slash);
        show_folder_chooser();
        return;
    }
    if (position < 0 || position >= static_cast<long long>(g_entries.size())) return;
    const std::string entry = g_entries[static_cast<size_t>(position)];
    struct stat st;
    // An entry that has vanished since it was listed is ignored, and the listing stays as it is.
    if (stat(entry.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        g_browse = entry;
        // Folder entries end in "/", but g_browse must not: chooser_entries adds its own slashes.
        // A lone "/" is kept, since an empty string would mean the storage roots.
        while (g_browse.size() > 1 && g_browse.back() == '/')
            g_browse.pop_back();
        show_folder_chooser();
        return;
    }
    g_app.infile = entry;
    g_app.chooser_shown = false;
    if (open_book_file()) {
        BookReady(g_app.infile.c_str());
        AddLastOpen(g_app.infile.c_str());
        return;
    }
    // The open failed: g_browse is unchanged, so the same folder is listed anew and chooser_shown
    // is set again.
    show_folder_chooser();
}
