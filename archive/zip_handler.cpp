// ZIP and CBZ books. Listing reads the first 8 bytes of every entry and keeps those that are
// pictures by content (by name when the entry cannot be read, as for an encrypted one);
// extraction gives an entry's bytes: a plain deflated entry inflated in one piece
// (archive/zip_inflate.h), any other through libzip's stream.
#include "archive/zip_handler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <zip.h>

#include "archive/wide_names.h"
#include "image/ibitmap.h"
#include "image/image_type.h"
#include "platform/log.h"

namespace {

// How much of a streamed entry's buffer is filled before each read.
constexpr size_t kStreamStep = size_t{1} << 20;

bool is_wrong_or_missing_password(int zip_error_code) {
    return zip_error_code == ZIP_ER_NOPASSWD || zip_error_code == ZIP_ER_WRONGPASSWD;
}

// Errors an encrypted entry shows when the key is wrong but passed the check made when the
// entry was opened: traditional encryption checks a single byte, so about one wrong password
// in a hundred gets that far and then inflates to garbage or fails the CRC.
bool is_wrong_key_symptom(int zip_error_code) {
    return zip_error_code == ZIP_ER_CRC || zip_error_code == ZIP_ER_ZLIB ||
           zip_error_code == ZIP_ER_COMPNOTSUPP || zip_error_code == ZIP_ER_INCONS ||
           zip_error_code == ZIP_ER_WRONGPASSWD;
}

// WinZip AES entries of the second kind record no CRC (0): libzip compares the data with it
// all the same, so that every such entry would fail; its key check still tells a wrong
// password.
bool is_winzip_aes(zip_uint16_t method) {
    return method == ZIP_EM_AES_128 || method == ZIP_EM_AES_192 || method == ZIP_EM_AES_256;
}

std::string zip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

ZipHandler::~ZipHandler() {
    if (archive_) zip_discard(archive_);
    archive_ = nullptr;
    release_whole_inflater(inflater_);
}

OpenResult ZipHandler::open(const std::string &archive_path) {
    if (archive_) {
        zip_discard(archive_);
        archive_ = nullptr;
    }
    OpenResult result;
    int error_code = 0;
    archive_ = zip_open(archive_path.c_str(), ZIP_RDONLY, &error_code);
    if (!archive_) {
        result.message = zip_error_text(error_code);
        return result;
    }
    result.status = ReadStatus::ok;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        report_walked(index + 1, static_cast<uint64_t>(count));
        const char *name = zip_get_name(archive_, index, 0);
        if (!name || std::strlen(name) > kMaxEntryNameBytes) continue;
        const bool comic_info = is_comic_info_name(name);
        if (comic_info ? result.comic_info.has_value() : !is_picture_entry(index, name))
            continue;
        zip_stat_t st;
        zip_stat_init(&st);
        const uint64_t size =
            zip_stat_index(archive_, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) ? st.size
                                                                                       : 0;
        if (comic_info)
            result.comic_info = ArchiveEntry{name, index, size};
        else
            result.entries.push_back({name, index, size});
    }
    return result;
}

bool ZipHandler::is_picture_entry(zip_uint64_t index, const char *name) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, index, 0, &st) != 0) return has_image_extension(name);
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        return has_image_extension(name);
    zip_file_t *entry = zip_fopen_index(archive_, index, 0);
    if (!entry) return has_image_extension(name);
    unsigned char header[kImageProbeBytes] = {};
    zip_uint64_t want = sizeof header;
    if ((st.valid & ZIP_STAT_SIZE) && st.size < want) want = st.size;
    zip_int64_t got = want ? zip_fread(entry, header, want) : 0;
    zip_fclose(entry);
    if (got <= 0) return false;
    return detect_image_type(header, static_cast<size_t>(got)) != kImageUnknown;
}

ExtractResult ZipHandler::extract(const ArchiveEntry &wanted) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (!archive_ || zip_stat_index(archive_, wanted.index, 0, &st) != 0)
        return extract_failure(ReadStatus::damaged, "ZIP entry " + wanted.name + " not found");
    // An entry whose size the reader cannot address is never extracted; nor one larger than
    // any page the decoders accept, so that a bomb cannot exhaust the memory.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > std::numeric_limits<size_t>::max() ||
        st.size > kMaxImageBytes) {
        log_printf("ZIP entry %s is %llu bytes, over the page limit", wanted.name.c_str(),
                   static_cast<unsigned long long>(st.size));
        return extract_failure(ReadStatus::refused, "ZIP entry " + wanted.name +
                                                        " is over the page limit");
    }
    const zip_uint16_t method =
        (st.valid & ZIP_STAT_ENCRYPTION_METHOD) ? st.encryption_method : ZIP_EM_NONE;
    if (method == ZIP_EM_NONE) {
        ExtractResult result;
        const bool inflated = inflate_whole(inflater_, archive_, st, result.bytes);
        trim_whole_inflater(inflater_);
        if (inflated) {
            result.status = ReadStatus::ok;
            return result;
        }
    }
    return read_stream(st, method);
}

// The entry through libzip's stream: any method libzip knows, encrypted or not.
ExtractResult ZipHandler::read_stream(const zip_stat_t &st, zip_uint16_t method) {
    const std::string name = st.valid & ZIP_STAT_NAME ? st.name : "?";
    // Asked first, because libzip leaks the entry's source when it fails to open an entry for
    // a method it cannot decrypt.
    if (method != ZIP_EM_NONE && !zip_encryption_method_supported(method, 0))
        return extract_failure(ReadStatus::refused, "ZIP entry " + name + ": " +
                                                        zip_error_text(ZIP_ER_ENCRNOTSUPP));
    zip_error_clear(archive_);
    zip_file_t *entry = nullptr;
    if (method == ZIP_EM_NONE) {
        entry = zip_fopen_index(archive_, st.index, 0);
    } else {
        // An empty password is none: libzip then reports that one is needed.
        entry = zip_fopen_index_encrypted(archive_, st.index, 0,
                                          password_.empty() ? nullptr : password_.c_str());
    }
    if (!entry) {
        const int code = zip_error_code_zip(zip_get_error(archive_));
        if (method != ZIP_EM_NONE && is_wrong_or_missing_password(code))
            return extract_failure(ReadStatus::needs_password, "ZIP entry " + name + ": " +
                                                                   zip_error_text(code));
        const ReadStatus status = code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_COMPNOTSUPP
                                      ? ReadStatus::refused
                                      : ReadStatus::damaged;
        return extract_failure(status, "ZIP entry " + name + ": " + zip_error_text(code));
    }

    ExtractResult result;
    bool failed = false;
    const size_t size = static_cast<size_t>(st.size);
    size_t done = 0;
    try {
        // Reserved, not filled: a header that promises more than the data holds costs only
        // the bytes that really come.
        result.bytes.reserve(size);
        while (done < size) {
            result.bytes.resize(done + std::min(size - done, kStreamStep));
            const zip_int64_t n =
                zip_fread(entry, result.bytes.data() + done, result.bytes.size() - done);
            if (n < 0) failed = true;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
    } catch (const std::bad_alloc &) {
        zip_fclose(entry);
        return extract_failure(ReadStatus::refused, "no memory for ZIP entry " + name);
    }
    // libzip compares the CRC only on a read past the end of the data: without it a damaged
    // stored entry would pass as a picture, and an encrypted one opened with a wrong key that
    // passed the opening check would pass as one.
    if (!failed) {
        unsigned char probe;
        const bool crc_unrecorded =
            is_winzip_aes(method) && (st.valid & ZIP_STAT_CRC) && st.crc == 0;
        if (zip_fread(entry, &probe, 1) < 0 &&
            !(crc_unrecorded && zip_error_code_zip(zip_file_get_error(entry)) == ZIP_ER_CRC))
            failed = true;
    }
    const int code = failed ? zip_error_code_zip(zip_file_get_error(entry)) : ZIP_ER_OK;
    zip_fclose(entry);
    if (failed) {
        if (method != ZIP_EM_NONE && !password_.empty() && is_wrong_key_symptom(code))
            return extract_failure(ReadStatus::needs_password,
                                   "ZIP entry " + name + ": the password does not open it");
        return extract_failure(ReadStatus::damaged, "ZIP entry " + name + ": " +
                                                        zip_error_text(code));
    }
    // A stream that ends early gives what it had, as a cut picture file would.
    result.bytes.resize(done);
    result.status = ReadStatus::ok;
    return result;
}
