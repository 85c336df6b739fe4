// ZIP and CBZ books. Listing reads the first 8 bytes of every entry and keeps those that are
// pictures by content (by name when the entry cannot be read); extraction writes an entry's
// bytes into a freshly created output file: a plain deflated entry inflated in one piece
// (archive/zip_inflate.h), any other through libzip's stream and one buffer.
#include "archive/zip_handler.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/types.h>
#include <unistd.h>
#include <zip.h>

#include "platform/log.h"
#include "archive/helper_process.h"
#include "archive/output_file.h"
#include "archive/zip_inflate.h"
#include "image/ibitmap.h"
#include "image/image_type.h"
#include "platform/inkview.h"

namespace {

bool is_wrong_or_missing_password(int zip_error_code) {
    return zip_error_code == ZIP_ER_NOPASSWD || zip_error_code == ZIP_ER_WRONGPASSWD;
}

// Writes the open entry of size bytes into fd through one buffer with plain writes; the bytes
// actually read, -1 on failure. Plain writes leave the blocks to the file system's delayed
// allocation: a page file deleted right after its decode is never given blocks on a disk
// (reserving them first, or writing through a shared mapping, costs more than the copy), and a
// full file system fails the write instead of faulting a mapping.
long long write_entry(zip_file_t *entry, int fd, zip_uint64_t size) {
    char buffer[64 * 1024];
    zip_uint64_t done = 0;
    while (done < size) {
        zip_uint64_t want = size - done < sizeof buffer ? size - done : sizeof buffer;
        zip_int64_t n = zip_fread(entry, buffer, want);
        if (n < 0) return -1;
        if (n == 0) break;
        if (!fd_write_all(fd, buffer, static_cast<size_t>(n))) return -1;
        done += static_cast<zip_uint64_t>(n);
    }
    return static_cast<long long>(done);
}

// Writes size bytes into a new output file at path; false (and no file) when that fails.
bool write_page_file(const std::string &path, const void *data, size_t size) {
    int fd = create_output_file(path);
    if (fd < 0) return false;
    const bool written = fd_write_all(fd, data, size);
    // A write the file system refuses only when the file is closed leaves no partial page.
    if (close(fd) != 0 || !written) {
        unlink(path.c_str());
        return false;
    }
    return true;
}

} // namespace

ZipHandler::~ZipHandler() {
    if (archive_) zip_discard(archive_);
    archive_ = nullptr;
    release_whole_inflater(inflater_);
}

int ZipHandler::OpenZip(const std::string &archive_path, std::vector<std::string> &names) {
    if (archive_) {
        zip_discard(archive_);
        archive_ = nullptr;
    }
    int error_code = 0;
    archive_ = zip_open(archive_path.c_str(), ZIP_RDONLY, &error_code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, error_code);
        show_archive_message("%s", zip_error_strerror(&error));
        zip_error_fini(&error);
        return 1;
    }
    names.clear();
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        if (is_picture_entry(static_cast<unsigned long long>(i), name)) names.emplace_back(name);
    }
    return 0;
}

bool ZipHandler::is_picture_entry(unsigned long long index, const char *name) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, index, 0, &st) != 0) return has_image_extension(name);
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        return has_image_extension(name);
    zip_file_t *entry = zip_fopen_index(archive_, index, 0);
    if (!entry) return has_image_extension(name);
    unsigned char header[8] = {};
    zip_uint64_t want = sizeof header;
    if ((st.valid & ZIP_STAT_SIZE) && st.size < want) want = st.size;
    zip_int64_t got = want ? zip_fread(entry, header, want) : 0;
    zip_fclose(entry);
    if (got <= 0) return false;
    return detect_image_type(header, sizeof header) != kImageUnknown;
}

int ZipHandler::UnpackZipFile(const std::string &entry_name, std::string &path) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (!archive_ || zip_stat(archive_, entry_name.c_str(), 0, &st) != 0) {
        show_archive_message("UnpackZipFile");
        return 0;
    }
    if (!prepare_output_path(output_folder_, entry_name, path)) return 0;

    // An entry whose size the reader cannot address is never extracted.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > std::numeric_limits<size_t>::max() ||
        st.size > static_cast<zip_uint64_t>(std::numeric_limits<off_t>::max())) {
        path.clear();
        return 0;
    }
    // Nor one larger than any page the decoders accept: a bomb must not fill the storage.
    if (st.size > kMaxImageBytes) {
        log_printf("ZIP entry %s is %llu bytes, over the page limit", entry_name.c_str(),
                   static_cast<unsigned long long>(st.size));
        path.clear();
        return 0;
    }
    zip_error_clear(archive_);
    zip_file_t *entry = nullptr;
    zip_uint16_t method = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) ? st.encryption_method
                                                                   : ZIP_EM_NONE;
    if (method == ZIP_EM_NONE) {
        const bool inflated = inflate_whole(inflater_, archive_, st);
        const size_t size = static_cast<size_t>(st.size);
        if (inflated && !write_page_file(path, inflater_.inflated.data(), size)) path.clear();
        trim_whole_inflater(inflater_);
        if (inflated) return 0;
        zip_error_clear(archive_);
        entry = zip_fopen_index(archive_, st.index, 0);
    } else if (method == ZIP_EM_TRAD_PKWARE) {
        // An empty password is none: libzip then reports that one is needed.
        entry = zip_fopen_index_encrypted(archive_, st.index, 0,
                                          password_.empty() ? nullptr : password_.c_str());
    }
    if (!entry) {
        int result = 0;
        int code = zip_error_code_zip(zip_get_error(archive_));
        if (method != ZIP_EM_NONE && is_wrong_or_missing_password(code)) {
            if (!password_.empty()) show_archive_message("%s", GetLangText("@PasswordNotMatch"));
            result = 1;
        }
        path.clear();
        return result;
    }

    int fd = create_output_file(path);
    if (fd < 0) {
        zip_fclose(entry);
        path.clear();
        return 0;
    }
    long long got = st.size == 0 ? 0 : write_entry(entry, fd, st.size);
    // Traditional encryption checks only one byte of the password when the entry is opened:
    // a wrong password that passes it shows up as a CRC error, which libzip reports only on
    // a read past the end of the data.
    bool bad_data = false;
    if (method != ZIP_EM_NONE && got >= 0) {
        unsigned char probe;
        if (zip_fread(entry, &probe, 1) < 0) got = -1;
    }
    if (got < 0) bad_data = zip_error_code_zip(zip_file_get_error(entry)) == ZIP_ER_CRC;
    zip_fclose(entry);
    if (got < 0) {
        close(fd);
        unlink(path.c_str());
        path.clear();
        if (method != ZIP_EM_NONE && bad_data && !password_.empty()) {
            show_archive_message("%s", GetLangText("@PasswordNotMatch"));
            return 1;
        }
        return 0;
    }
    // A write the file system refuses only when the file is closed leaves no partial page.
    if (close(fd) != 0) {
        unlink(path.c_str());
        path.clear();
    }
    return 0;
}
