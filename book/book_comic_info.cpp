// The open book's ComicInfo.xml: its bytes from the archive reader or from the file at the top
// of the folder, bounded before anything is read, then parsed.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "book/book.h"

namespace {

book::ComicInfoResult not_read(book::ComicInfoStatus status, std::string reason) {
    book::ComicInfoResult result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

book::ComicInfoResult too_large(uint64_t size) {
    return not_read(book::ComicInfoStatus::refused,
                    std::to_string(size) + " bytes, over the limit of " +
                        std::to_string(book::kMaxComicInfoBytes));
}

book::ComicInfoResult from_entry(const ArchiveEntry &entry) {
    if (entry.size > book::kMaxComicInfoBytes) return too_large(entry.size);
    if (!g_book.reader) return not_read(book::ComicInfoStatus::damaged, "no archive reader");
    ExtractResult extracted = g_book.reader->extract(entry);
    if (extracted.status != ReadStatus::ok)
        return not_read(extracted.status == ReadStatus::refused ? book::ComicInfoStatus::refused
                                                                : book::ComicInfoStatus::damaged,
                        "not extracted: " + extracted.reason);
    // The size an archive declares may be wrong; the parser bounds the bytes themselves too.
    return book::parse_comic_info(extracted.bytes);
}

book::ComicInfoResult from_file(const std::string &path) {
    // Non-blocking, so that a FIFO of that name cannot hold the viewer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return not_read(book::ComicInfoStatus::damaged, std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return not_read(book::ComicInfoStatus::refused, "not a regular file");
    }
    if (static_cast<uint64_t>(st.st_size) > book::kMaxComicInfoBytes) {
        ::close(fd);
        return too_large(static_cast<uint64_t>(st.st_size));
    }
    // One byte more than the limit is asked for, so that a file grown since fstat is seen.
    std::vector<uint8_t> bytes(book::kMaxComicInfoBytes + 1);
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return not_read(book::ComicInfoStatus::damaged, std::strerror(error));
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return book::parse_comic_info(bytes);
}

} // namespace

std::optional<book::ComicInfoResult> read_book_comic_info() {
    if (g_book.comic_info_entry) return from_entry(*g_book.comic_info_entry);
    if (!g_book.comic_info_file.empty()) return from_file(g_book.comic_info_file);
    return std::nullopt;
}
