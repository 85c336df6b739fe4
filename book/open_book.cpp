// Opening a book: a file given on the command line or picked in the chooser, or a folder
// picked in the chooser. Archives read entry by entry go through an archive reader; folders,
// single pictures (their whole folder tree) and compressed TAR books are walked as folders.
#include <algorithm>

#include "app/app_state.h"
#include "platform/device_paths.h"
#include "platform/log.h"
#include "app/settings.h"
#include "book/book.h"
#include "book/file_start.h"
#include "book/natural_order.h"
#include "image/image_type.h"
#include "platform/inkview.h"
#include "ui/dialogs.h"
#include "view/render.h"

namespace {

// What an archive reader's message is cut to, and how long it stays.
constexpr size_t kMaxMessageChars = 1023;
constexpr int kArchiveMessageMs = 3000;

} // namespace

bool open_book_file() {
    const std::string &infile = g_app.infile;
    g_app.infile_is_archive = is_archive(infile);
    if (!g_app.infile_is_archive && !has_image_extension(infile)) return false;

    ShowHourglass();
    const size_t slash = infile.rfind('/');
    if (slash != std::string::npos)
        open_in_folder(infile.substr(0, slash), infile.substr(slash + 1));
    read_book_settings();
    HideHourglass();
    build_contents_table();
    show_page(current_page_image());
    AddLastOpen(g_app.infile.c_str());
    return true;
}

void open_book_folder(const std::string &path) {
    if (path.empty()) return;
    g_app.folder_book_path = path;
    open_in_folder(path, "");
    read_book_settings();
    build_contents_table();
    show_page(current_page_image());
}

void open_in_folder(const std::string &folder_in, const std::string &name) {
    std::string folder = folder_in;
    if (folder.empty() || folder.back() != '/') folder += '/';
    g_book.kind = archive_kind(folder + name);
    if (is_reader_kind(g_book.kind))
        open_with_reader(folder, name);
    else
        scan_folder_book(folder, name);
}

void open_with_reader(const std::string &folder, const std::string &name) {
    g_book.reader.reset();
    ArchiveFormat format = ArchiveFormat::zip;
    if (g_book.kind == BookKind::rar) format = ArchiveFormat::rar;
    if (g_book.kind == BookKind::sevenzip) format = ArchiveFormat::sevenzip;
    g_book.reader = make_archive_handler(format, g_settings.check_rar_images);
    if (!g_book.reader) return;

    // A FIFO or device with an archive's name would keep the reader waiting for ever: it is
    // not opened, like an archive that fails to open.
    const std::string archive = folder + name;
    if (is_special_file(archive)) {
        log_printf("open_with_reader: %s is not a regular file", archive.c_str());
        return;
    }
    // A failed open leaves the book's pages as they were.
    OpenResult opened = g_book.reader->open(archive);
    if (opened.status != ReadStatus::ok) {
        if (!opened.message.empty())
            Message(ICON_ERROR, GetLangText("@Program_name"),
                    opened.message.substr(0, kMaxMessageChars).c_str(), kArchiveMessageMs);
        return;
    }

    drop_cached_pages();
    // Natural order by name; entries of the same name keep the archive's order.
    std::stable_sort(opened.entries.begin(), opened.entries.end(),
                     [](const ArchiveEntry &a, const ArchiveEntry &b) {
                         return page_name_less(a.name, b.name);
                     });
    g_book.entries = std::move(opened.entries);
    g_book.pages.clear();
    for (const ArchiveEntry &entry : g_book.entries) g_book.pages.push_back(entry.name);
    g_book.base_folder = folder;
    g_book.current = g_book.pages.empty() ? -1 : 0;
}
