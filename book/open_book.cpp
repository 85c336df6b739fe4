// Filling the book from a folder and a name in it: archives read entry by entry go through an
// archive reader; folders, single pictures (their whole folder tree) and compressed TAR books
// are walked as folders. What went wrong is answered, never shown.
#include <algorithm>

#include "book/book.h"
#include "book/file_start.h"
#include "book/listing_progress.h"
#include "book/natural_order.h"
#include "platform/log.h"

namespace {

// What an archive reader's message is cut to, and how long it stays.
constexpr size_t kMaxMessageChars = 1023;
constexpr int kArchiveMessageMs = 3000;

// Fills the book from the archive through g_book.reader.
BookOpening fill_from_reader(const std::string &folder, const std::string &name) {
    const std::string archive = folder + name;
    g_book.locked_folder.clear();
    g_book.locked_name.clear();
    ListingProgress listing([](int percent) {
        if (g_book.open_progress) g_book.open_progress(OpenStage::listing, percent);
    });
    g_book.reader->set_list_progress(
        [&listing](uint64_t walked, uint64_t total) { listing.walked(walked, total); });
    // A failed open leaves the book's pages as they were.
    OpenResult opened = g_book.reader->open(archive);
    g_book.reader->set_list_progress(nullptr);
    if (opened.status == ReadStatus::needs_password) {
        // The reader is kept: the password goes to it, then open_again.
        g_book.locked_folder = folder;
        g_book.locked_name = name;
        return {OpenStatus::needs_password, nullptr, {}, 0};
    }
    if (opened.status != ReadStatus::ok)
        return {OpenStatus::not_opened, nullptr, opened.message.substr(0, kMaxMessageChars),
                kArchiveMessageMs};

    drop_cached_pages();
    // Natural order by name; entries of the same name keep the archive's order.
    std::stable_sort(opened.entries.begin(), opened.entries.end(),
                     [](const ArchiveEntry &a, const ArchiveEntry &b) {
                         return page_name_less(a.name, b.name);
                     });
    g_book.entries = std::move(opened.entries);
    g_book.comic_info_entry = std::move(opened.comic_info);
    g_book.comic_info_file.clear();
    g_book.pages.clear();
    g_book.blank_pages.clear();
    for (const ArchiveEntry &entry : g_book.entries) g_book.pages.push_back(entry.name);
    g_book.base_folder = folder;
    g_book.current = g_book.pages.empty() ? -1 : 0;
    return {};
}

} // namespace

BookOpening open_in_folder(const std::string &folder_in, const std::string &name) {
    std::string folder = folder_in;
    if (folder.empty() || folder.back() != '/') folder += '/';
    g_book.kind = archive_kind(folder + name);
    if (is_reader_kind(g_book.kind)) return open_with_reader(folder, name);
    return scan_folder_book(folder, name);
}

BookOpening open_with_reader(const std::string &folder, const std::string &name) {
    g_book.reader.reset();
    ArchiveFormat format = ArchiveFormat::zip;
    if (g_book.kind == BookKind::rar) format = ArchiveFormat::rar;
    if (g_book.kind == BookKind::sevenzip) format = ArchiveFormat::sevenzip;
    g_book.reader = make_archive_handler(format, g_book.list_rar_by_content);
    if (!g_book.reader) return {OpenStatus::not_opened, nullptr, {}, 0};

    // A FIFO or device with an archive's name would keep the reader waiting for ever: it is
    // not opened, like an archive that fails to open.
    const std::string archive = folder + name;
    if (is_special_file(archive)) {
        log_printf("open_with_reader: %s is not a regular file", archive.c_str());
        return {OpenStatus::not_opened, nullptr, {}, 0};
    }
    return fill_from_reader(folder, name);
}

BookOpening open_again() {
    if (!g_book.reader || g_book.locked_name.empty())
        return {OpenStatus::not_opened, nullptr, {}, 0};
    const std::string folder = g_book.locked_folder, name = g_book.locked_name;
    return fill_from_reader(folder, name);
}
