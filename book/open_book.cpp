// Filling the book from a folder and a name in it: archives read entry by entry go through an
// archive reader; folders, single pictures (their whole folder tree) and compressed TAR books
// are walked as folders.
#include "book/book.h"
#include "book/file_start.h"
#include "book/natural_order.h"
#include "platform/device_paths.h"
#include "platform/log.h"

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
    const std::string output = device_path(paths::kTmp);
    g_book.reader = make_archive_handler(format, output);
    if (!g_book.reader) return;

    // The reader fills a list of its own, so that a failed open leaves the book's pages as
    // they were.
    std::vector<std::string> names;
    // A FIFO or device with an archive's name would keep the reader waiting for ever: it is
    // not opened, like an archive that fails to open.
    const std::string archive = folder + name;
    if (is_special_file(archive)) {
        log_printf("open_with_reader: %s is not a regular file", archive.c_str());
        return;
    }
    if (g_book.reader->Open(archive, names) != 0) return;

    drop_cached_pages();
    g_book.pages = std::move(names);
    g_book.base_folder = output;
    g_book.current = -1;
    if (!g_book.pages.empty()) {
        sort_names(g_book.pages);
        g_book.current = 0;
    }
}
