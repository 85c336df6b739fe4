// What kind of book a path names: first by the file's leading bytes (RAR, ZIP and 7z
// signatures), then by its ending. Never blocks on a FIFO or device named by the path.
#include <cstring>

#include "book/book.h"
#include "book/file_start.h"
#include "image/image_type.h"

namespace {

struct EndingKind {
    const char *ending;
    BookKind kind;
};

// Tested in this order; the first ending that matches decides.
constexpr EndingKind kEndings[] = {
    {".zip", BookKind::zip},           {".cbz", BookKind::zip},
    {".rar", BookKind::rar},           {".cbr", BookKind::rar},
    {".7z", BookKind::sevenzip},       {".cb7", BookKind::sevenzip},
    {".tar.gz", BookKind::tar_gzip},   {".tgz", BookKind::tar_gzip},
    {".tar.bz2", BookKind::tar_bzip2}, {".tbz2", BookKind::tar_bzip2},
    {".tar", BookKind::sevenzip},      {".cbt", BookKind::sevenzip},
};

constexpr unsigned char kRarSignature[4] = {0x52, 0x61, 0x72, 0x21};
constexpr unsigned char kZipSignature[4] = {0x50, 0x4B, 0x03, 0x04};
constexpr unsigned char k7zSignature[6] = {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C};

} // namespace

BookKind archive_kind(const std::string &path) {
    if (path.empty()) return BookKind::none;
    unsigned char head[6];
    long got = read_file_start(path, head, sizeof head);
    if (got >= 4) {
        if (std::memcmp(head, kRarSignature, 4) == 0) return BookKind::rar;
        if (std::memcmp(head, kZipSignature, 4) == 0) return BookKind::zip;
        if (got == 6 && std::memcmp(head, k7zSignature, 6) == 0) return BookKind::sevenzip;
    }
    for (const EndingKind &e : kEndings)
        if (ends_with_nocase(path, e.ending)) return e.kind;
    return BookKind::none;
}

bool is_archive(const std::string &path) { return archive_kind(path) != BookKind::none; }

bool has_archive_ending(const std::string &name) {
    for (const EndingKind &e : kEndings)
        if (ends_with_nocase(name, e.ending)) return true;
    return false;
}

bool is_reader_kind(BookKind kind) {
    return kind == BookKind::zip || kind == BookKind::rar || kind == BookKind::sevenzip;
}
