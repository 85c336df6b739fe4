// The page list of a folder book: every file of the tree whose first 8 bytes are a picture
// signature, whatever its name, as a path relative to the book's folder, in natural order.
// Each file is opened once and 8 bytes are read; nothing that could block (a FIFO, a device)
// is read, and links to folders are not followed.
#include <cstring>
#include <fts.h>

#include "platform/log.h"
#include "book/book.h"
#include "book/file_start.h"
#include "book/natural_order.h"
#include "book/tar_unpack.h"
#include "image/image_type.h"

namespace {

bool is_walked_file(const FTSENT *entry) {
    switch (entry->fts_info) {
    case FTS_D:
    case FTS_DC:
    case FTS_DP:
    case FTS_DOT:
    case FTS_DNR:
    case FTS_ERR:
    case FTS_NS:
        return false;
    default: // FTS_F, FTS_SL, FTS_SLNONE, FTS_NSOK, FTS_DEFAULT
        return true;
    }
}

bool has_picture_signature(const char *path) {
    unsigned char header[kImageProbeBytes];
    const long got = read_file_start(path, header, sizeof header);
    if (got < static_cast<long>(kImageHeaderBytes)) return false;
    return detect_image_type(header, static_cast<size_t>(got)) != kImageUnknown;
}

} // namespace

BookOpening scan_folder_book(const std::string &folder_in, const std::string &name) {
    std::string folder = folder_in;
    if (g_book.kind == BookKind::tar_gzip || g_book.kind == BookKind::tar_bzip2) {
        const UnpackResult unpacked = unpack_archive(folder, name);
        if (unpacked.status != UnpackStatus::ok)
            return {OpenStatus::cannot_unpack, unpacked.message_key, unpacked.detail,
                    unpacked.show_ms};
        folder = unpacked.folder;
    }

    char *roots[] = {folder.data(), nullptr};
    FTS *walk = fts_open(roots, FTS_NOCHDIR | FTS_NOSTAT | FTS_PHYSICAL, nullptr);
    if (!walk) {
        log_printf("Не удалось открыть выбранный каталог");
        return {OpenStatus::not_opened, nullptr, {}, 0};
    }

    drop_cached_pages();
    g_book.pages.clear();
    g_book.comic_info_entry.reset();
    g_book.comic_info_file.clear();
    g_book.blank_pages.clear();
    g_book.base_folder = folder;
    g_book.current = -1;

    const size_t prefix = folder.size();
    while (FTSENT *entry = fts_read(walk)) {
        if (!is_walked_file(entry)) continue;
        // Only the book's own ComicInfo.xml, at the top, is its metadata; and it is never a page.
        if (entry->fts_level == 1 && book::is_comic_info_name(entry->fts_name)) {
            if (g_book.comic_info_file.empty()) g_book.comic_info_file = entry->fts_path;
            continue;
        }
        if (!has_picture_signature(entry->fts_path)) continue;
        const size_t length = std::strlen(entry->fts_path);
        if (length <= prefix) continue;
        g_book.pages.emplace_back(entry->fts_path + prefix, length - prefix);
    }
    fts_close(walk);

    if (g_book.pages.empty()) {
        log_printf("В данном каталоге нет файлов для отображения");
        return {};
    }
    sort_names(g_book.pages);
    g_book.current = 0;
    for (size_t i = 0; !name.empty() && i < g_book.pages.size(); ++i) {
        if (g_book.pages[i] == name) {
            g_book.current = static_cast<int>(i);
            break;
        }
    }
    return {};
}
