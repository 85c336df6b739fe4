// The archive is read member by member in this process, and only regular files with picture
// or archive names are handed to the system's tar, in a plain stream made here: each with a
// clean relative name, this user as owner and mode 0644. So tar never makes a link, a device,
// a setuid file or a file of the archive's owner, whichever tar it is (the reader's busybox
// or GNU tar), and no member name is ever taken as a pattern. A walk afterwards removes
// anything else all the same.
#include "book/tar_unpack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "book/book.h"
#include "book/file_start.h"
#include "book/remove_tree.h"
#include "book/run_program.h"
#include "book/tar_members.h"
#include "book/tidy_unpacked_tree.h"
#include "book/unpack_folder.h"
#include "book/comic_info.h"
#include "image/ibitmap.h"
#include "image/image_type.h"
#include "platform/device_paths.h"

namespace {

constexpr int kShortMessageMs = 3000;
constexpr int kUnpackFailMessageMs = 10000;
constexpr size_t kBlock = 512;
constexpr size_t kMaxNamePart = 255; // no file system takes a longer name

UnpackResult failure(UnpackStatus status, const char *key, const std::string &detail, int ms) {
    UnpackResult r;
    r.status = status;
    r.message_key = key;
    r.detail = detail;
    r.show_ms = ms;
    return r;
}

std::vector<std::string> tar_command(const std::string &unpack_folder) {
    return {"tar", "-C", unpack_folder, "-x", "-f", "-"};
}

// The unpack command as the reader knows its paths.
std::string shown_command(std::vector<std::string> argv) {
    for (std::string &word : argv) word = path_on_device(word);
    return command_line_text(argv);
}

// The relative name a member is unpacked under, or empty when it is not unpacked: names that
// leave the folder (absolute, "..") or cannot be made, names that are no picture or archive,
// and the name of the folder's mark. The book's ComicInfo.xml at the top is unpacked too.
std::string unpacked_name(const std::string &stored) {
    if (!stored.empty() && stored[0] == '/') return {};
    std::string clean;
    size_t pos = 0;
    while (pos <= stored.size()) {
        size_t slash = stored.find('/', pos);
        if (slash == std::string::npos) slash = stored.size();
        const std::string part = stored.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." || part.size() > kMaxNamePart) return {};
        if (clean.empty() && part.rfind(kUnpackMarkName, 0) == 0) return {};
        if (!clean.empty()) clean += '/';
        clean += part;
    }
    if (clean.empty()) return {};
    const size_t slash = clean.rfind('/');
    const std::string last = slash == std::string::npos ? clean : clean.substr(slash + 1);
    // The book's ComicInfo.xml, at the top, comes along for its metadata.
    if (slash == std::string::npos && book::is_comic_info_name(last)) return clean;
    if (!has_image_extension(last) && !has_archive_ending(last)) return {};
    return clean;
}

void put_octal(char *field, size_t width, unsigned long long value) {
    std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1), value);
}

std::string header_block(const std::string &name, char type, unsigned long long size) {
    char h[kBlock] = {};
    std::memcpy(h, name.data(), std::min<size_t>(name.size(), 100));
    put_octal(h + 100, 8, 0644);
    const unsigned long long uid = geteuid(), gid = getegid();
    put_octal(h + 108, 8, uid <= 07777777 ? uid : 0);
    put_octal(h + 116, 8, gid <= 07777777 ? gid : 0);
    put_octal(h + 124, 12, size);
    put_octal(h + 136, 12, static_cast<unsigned long long>(std::time(nullptr)));
    h[156] = type;
    std::memcpy(h + 257, "ustar\0" "00", 8);
    std::memset(h + 148, ' ', 8);
    unsigned sum = 0;
    for (char c : h) sum += static_cast<unsigned char>(c);
    std::snprintf(h + 148, 8, "%06o", sum);
    return std::string(h, kBlock);
}

std::string padding(unsigned long long size) {
    return std::string((kBlock - size % kBlock) % kBlock, '\0');
}

// A regular file's headers; a name longer than the header holds goes in a GNU long-name
// member before it, which both tars read.
std::string member_headers(const std::string &name, unsigned long long size) {
    if (name.size() <= 100) return header_block(name, '0', size);
    const std::string long_name = name + '\0';
    return header_block("././@LongLink", 'L', long_name.size()) + long_name +
           padding(long_name.size()) + header_block(name.substr(0, 100), '0', size);
}

// The storage a book is unpacked to is shared with the reader's books and the system: an
// unpack that would leave less than this free is stopped (a decompression bomb of many
// members, each below the page limit, would otherwise fill it).
constexpr unsigned long long kKeepFreeBytes = 32ull << 20;

bool storage_left(const std::string &folder) {
    struct statvfs fs;
    if (statvfs(folder.c_str(), &fs) != 0) return true;
    return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize >= kKeepFreeBytes;
}

// Writes the chosen members to tar's input; false when the archive is damaged, a member is
// larger than any page, the storage runs short or tar stopped reading.
bool feed_members(int fd, TarMemberReader &reader, const std::string &folder,
                  const std::function<void()> &progress) {
    std::vector<unsigned char> buffer(256 * 1024);
    TarMember member;
    for (;;) {
        progress();
        const TarMemberReader::Next next = reader.next(member);
        if (next == TarMemberReader::Next::damaged) return false;
        if (next == TarMemberReader::Next::end) {
            const std::string end(2 * kBlock, '\0');
            return write_all(fd, end.data(), end.size());
        }
        if (!member.regular) continue;
        const std::string name = unpacked_name(member.name);
        if (name.empty()) continue;
        if (member.size > kMaxImageBytes || !storage_left(folder)) return false;
        const std::string headers = member_headers(name, member.size);
        if (!write_all(fd, headers.data(), headers.size())) return false;
        for (uint64_t left = member.size; left > 0;) {
            const size_t part = left < buffer.size() ? static_cast<size_t>(left) : buffer.size();
            if (!reader.read_data(buffer.data(), part) || !write_all(fd, buffer.data(), part))
                return false;
            left -= part;
            if (left > 0 && !storage_left(folder)) return false;
            progress();
        }
        const std::string pad = padding(member.size);
        if (!write_all(fd, pad.data(), pad.size())) return false;
    }
}

} // namespace

UnpackResult unpack_archive(const std::string &folder, const std::string &name) {
    const std::string archive = folder + name;
    TarCompression compression;
    if (g_book.kind == BookKind::tar_gzip) compression = TarCompression::gzip;
    else if (g_book.kind == BookKind::tar_bzip2) compression = TarCompression::bzip2;
    else return failure(UnpackStatus::unknown_kind, "@Unk_book_type", name, kShortMessageMs);

    const std::string stem = (g_book.unpack_in_tmp ? device_path(paths::kTmp) : folder) + name;
    // Reading a FIFO (or a device) that only has an archive's name would wait for ever: it
    // fails as tar would, before anything is made.
    BookIdentity book;
    if (is_special_file(archive) || !identify_book(archive, book))
        return failure(UnpackStatus::failed, "@Unpack_fail",
                       shown_command(tar_command(stem + ".dir/")), kUnpackFailMessageMs);

    const UnpackFolder claimed = claim_unpack_folder(stem, book);
    if (claimed.status == UnpackFolder::Status::cannot_create)
        return failure(UnpackStatus::cannot_create_folder, "@Cant_create_dir",
                       path_on_device(claimed.folder), kShortMessageMs);
    const std::string unpack = claimed.folder;
    if (claimed.status == UnpackFolder::Status::fresh) {
        const std::vector<std::string> argv = tar_command(unpack);
        TarMemberReader reader(archive, compression);
        bool fed_all = false;
        // The share of the archive read so far, told whenever it grows by a whole percent.
        int told = -1;
        auto progress = [&] {
            if (!g_book.open_progress || book.size <= 0) return;
            const uint64_t read = reader.archive_bytes_read();
            const int percent = static_cast<int>(
                std::min<uint64_t>(100, read * 100 / static_cast<uint64_t>(book.size)));
            if (percent <= told) return;
            told = percent;
            g_book.open_progress(OpenStage::unpacking, percent);
        };
        // No file tar writes may be larger than the largest page the viewer decodes.
        const int status = run_program_with_input(
            argv, kMaxImageBytes,
            [&](int fd) { return feed_members(fd, reader, unpack, progress); }, &fed_all);
        if (!fed_all || status != 0) {
            remove_tree(unpack);
            return failure(UnpackStatus::failed, "@Unpack_fail", shown_command(argv),
                           kUnpackFailMessageMs);
        }
    }
    tidy_unpacked_tree(unpack);
    if (!mark_unpack_complete(unpack, book)) {
        remove_tree(unpack);
        return failure(UnpackStatus::cannot_create_folder, "@Cant_create_dir",
                       path_on_device(unpack), kShortMessageMs);
    }
    g_book.unpack_folder = unpack;
    UnpackResult ok;
    ok.status = UnpackStatus::ok;
    ok.folder = unpack;
    return ok;
}

void remove_unpack_folder(bool book_is_archive) {
    const std::string &base = g_book.base_folder;
    // Only the folder this run unpacked into, and only while it carries the mark: never a
    // folder the reader owns.
    if (!book_is_archive || base.empty() || base == device_path(paths::kTmp)) return;
    if (base != g_book.unpack_folder || !is_marked_unpack_folder(base)) return;
    remove_tree(base);
    g_book.unpack_folder.clear();
}
