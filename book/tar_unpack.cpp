// Compressed TAR books (.tar.gz, .tgz, .tar.bz2, .tbz2) are unpacked whole by the system's
// tar into a folder of their own, "<archive name>.dir/", next to the archive or in the
// temporary folder, and paged like a folder book; the folder is removed at exit.
// tar runs without a shell and with its safe defaults (members stay inside the folder).
#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "app/app_state.h"
#include "platform/device_paths.h"
#include "book/book.h"
#include "book/file_start.h"
#include "book/remove_tree.h"
#include "book/run_program.h"
#include "image/ibitmap.h"
#include "platform/inkview.h"

namespace {

constexpr int kShortMessageMs = 3000;
constexpr int kUnpackFailMessageMs = 10000;

// The unpack command as the reader knows its paths.
std::string shown_command(std::vector<std::string> argv) {
    for (std::string &word : argv) word = path_on_device(word);
    return command_line_text(argv);
}

void show_error(const char *key, const std::string &detail, int ms) {
    const std::string text = std::string(GetLangText(key)) + ": " + detail;
    Message(ICON_ERROR, GetLangText("@Program_name"), text.c_str(), ms);
}

// Creates one level; an existing folder is used as it is.
// A folder left by an earlier run is used as it is, but only when it is a real folder: a
// symbolic link planted under the unpack folder's name (in "/tmp/", say) would send tar's
// writes wherever it points.
bool make_unpack_folder(const std::string &folder) {
    if (mkdir(folder.c_str(), 0755) == 0) return true;
    if (errno != EEXIST) return false;
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The storage a book is unpacked to is shared with the reader's books and the system: an
// unpack that would leave less than this free is stopped (a decompression bomb of many
// members, each below the page limit, would otherwise fill it).
constexpr unsigned long long kKeepFreeBytes = 32ull << 20;
std::string g_unpack_target; // the folder being unpacked into, for the watch below

bool storage_left() {
    struct statvfs fs;
    if (statvfs(g_unpack_target.c_str(), &fs) != 0) return true;
    return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize >= kKeepFreeBytes;
}

} // namespace

bool unpack_archive(std::string &folder, const std::string &name) {
    const std::string archive = folder + name;
    const char *decompress = nullptr;
    if (g_book.kind == BookKind::tar_gzip) decompress = "-z";
    if (g_book.kind == BookKind::tar_bzip2) decompress = "-j";
    if (!decompress) {
        // Nothing was created yet, so nothing is removed.
        show_error("@Unk_book_type", name, kShortMessageMs);
        CloseApp();
        return false;
    }

    const std::string unpack =
        (g_book.unpack_in_tmp ? device_path(paths::kTmp) : folder) + name + ".dir/";
    folder = unpack;
    const std::vector<std::string> argv = {"tar", "-C", unpack, "-x", decompress, "-f", archive};
    // tar would wait for ever on a FIFO (or a device) that only has an archive's name: it fails
    // as tar would, before anything is created.
    if (is_special_file(archive)) {
        show_error("@Unpack_fail", shown_command(argv), kUnpackFailMessageMs);
        CloseApp();
        return false;
    }
    if (!make_unpack_folder(unpack)) {
        show_error("@Cant_create_dir", path_on_device(unpack), kShortMessageMs);
        CloseApp();
        return false;
    }

    // No member of a book is larger than the largest page the viewer decodes, and the unpack
    // leaves room on the storage: a decompression bomb ends tar, and the unpack fails like any
    // other.
    g_unpack_target = unpack;
    if (!storage_left() || run_program(argv, kMaxImageBytes, storage_left) != 0) {
        show_error("@Unpack_fail", shown_command(argv), kUnpackFailMessageMs);
        remove_tree(unpack);
        CloseApp();
        return false;
    }
    g_book.unpack_folder = unpack;
    return true;
}

void remove_unpack_folder() {
    const std::string &base = g_book.base_folder;
    // Only the folder this run unpacked into is removed: never a folder the reader owns.
    if (!g_app.infile_is_archive || base.empty() || base == device_path(paths::kTmp)) return;
    if (base != g_book.unpack_folder) return;
    remove_tree(base);
    g_book.unpack_folder.clear();
}
