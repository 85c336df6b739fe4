// The folder chooser: a contents list of the storage roots, or of one folder (the folder
// itself, its parent, sub-folders, archives and pictures; listed by the book). Picking a
// folder lists it, picking the first entry opens the listed folder as a book, picking a file
// opens that file.
#include "controller/folder_chooser.h"

#include <sys/stat.h>
#include <vector>

#include "book/book.h"
#include "book/folder_chooser.h"
#include "controller/app_state.h"
#include "controller/open_book.h"
#include "platform/contents_list.h"
#include "platform/device_paths.h"
#include "platform/inkview.h"

namespace {

// The texts of the storage roots, in storage_root's order.
constexpr const char *kRootTexts[kStorageRootCount] = {"@DeviceMemory", "@SDcard"};
constexpr long long kInitialSelection = 1;

std::string g_browse; // empty: the storage roots
std::vector<std::string> g_entries;
std::vector<std::string> g_texts;
std::vector<tocentry> g_table;

// The text shown for an entry: its last component, a folder's with its "/".
std::string entry_text(const std::string &entry) {
    if (entry.size() < 2) return entry;
    const size_t slash = entry.rfind('/', entry.size() - 2);
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

void build_table() {
    g_entries = chooser_entries(g_browse);
    g_texts.clear();
    g_table.clear();
    if (g_browse.empty()) {
        for (const char *key : kRootTexts) g_texts.emplace_back(GetLangText(key));
    } else {
        for (size_t i = 0; i < g_entries.size(); ++i)
            g_texts.push_back(i == 0 ? path_on_device(g_entries[i]) : entry_text(g_entries[i]));
    }
    g_table.resize(g_entries.size());
    for (size_t i = 0; i < g_entries.size(); ++i) {
        tocentry &e = g_table[i];
        e.level = (g_browse.empty() || i == 0) ? 1 : 2;
        e.page = static_cast<int>(i);
        e.position = static_cast<long long>(i);
        e.text = g_texts[i].data();
    }
}

bool is_storage_root(const std::string &folder) {
    for (int i = 0; i < kStorageRootCount; ++i)
        if (folder == storage_root(i)) return true;
    return false;
}

} // namespace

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

void show_folder_chooser_at(const std::string &folder) {
    struct stat st;
    if (!folder.empty() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        g_browse = folder;
        while (g_browse.size() > 1 && g_browse.back() == '/')
            g_browse.pop_back();
    }
    show_folder_chooser();
}

bool chooser_closed_without_book() {
    // The chooser takes every key and touch while it is open: one that reaches the viewer
    // while no book has pages means it was closed without a choice.
    return g_app.chooser_shown && page_count() == 0;
}

void on_chooser_pick(long long position) {
    if (g_browse.empty()) {
        if (position == 0 || position == 1) {
            g_browse = storage_root(static_cast<int>(position));
            show_folder_chooser();
        }
        return;
    }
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
        const size_t slash = g_browse.rfind('/');
        g_browse =
            (slash == std::string::npos || slash == 0) ? std::string() : g_browse.substr(0, slash);
        show_folder_chooser();
        return;
    }
    if (position < 0 || position >= static_cast<long long>(g_entries.size())) return;
    const std::string entry = g_entries[static_cast<size_t>(position)];
    struct stat st;
    if (stat(entry.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        g_browse = entry;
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
    show_folder_chooser();
}
