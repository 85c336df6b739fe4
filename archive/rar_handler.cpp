// RAR and CBR books. Listing goes by name, or (setting "check_rar_images") by the first bytes
// of each entry through a test extraction that the probe callback cancels after the first
// block. Extraction runs the library's test mode and writes the data that reaches the
// callback into an output file this reader created itself, so the library never creates or
// follows anything in the output folder.
#include "archive/rar_handler.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <unistd.h>

#include "app/app_state.h"
#include "app/log.h"
#include "archive/output_file.h"
#include "archive/wide_names.h"
#include "image/image_type.h"
#include "platform/inkview.h"

#include <unrar/dll.hpp>

namespace {

constexpr unsigned int kRarAttrArchive = 0x20;
// The largest decompression dictionary an entry may ask for, in KiB. The library allocates the
// whole dictionary before the first byte: a damaged or hostile header asking for gigabytes
// must not exhaust a reader with a few hundred megabytes. Real books use 4 to 64 MiB.
constexpr unsigned int kMaxDictionaryKiB = 256 * 1024;

bool dictionary_too_large(const RARHeaderDataEx &header, const std::string &name) {
    if (header.DictSize <= kMaxDictionaryKiB) return false;
    log_printf("RAR entry %s needs a %u KiB dictionary, not unpacked", name.c_str(),
               header.DictSize);
    return true;
}

struct ExtractTarget {
    int fd = -1;
    bool write_failed = false;
};

int CALLBACK rar_extract_callback(UINT message, LPARAM user_data, LPARAM p1, LPARAM p2) {
    if (message != UCM_PROCESSDATA) return -1; // no volume change, no password prompt
    auto *target = reinterpret_cast<ExtractTarget *>(user_data);
    const auto *data = reinterpret_cast<const char *>(p1);
    if (p2 < 0) return -1;
    size_t left = static_cast<size_t>(p2);
    while (left > 0) {
        ssize_t n = write(target->fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            target->write_failed = true;
            return -1;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return 1;
}

// The entry's name as UTF-8, or none (logged) when it cannot be converted whole.
std::optional<std::string> entry_name(const RARHeaderDataEx &header) {
    size_t len = wcsnlen(header.FileNameW, sizeof header.FileNameW / sizeof(wchar_t));
    std::optional<std::string> name = code_points_to_utf8(std::wstring(header.FileNameW, len));
    if (!name) log_printf("RAR entry with an unconvertible name passed over");
    return name;
}

bool is_password_code(int code) {
    return code == ERAR_NO_MEMORY || code == ERAR_BAD_DATA || code == ERAR_MISSING_PASSWORD ||
           code == ERAR_BAD_PASSWORD;
}

HANDLE open_archive(const std::string &path, unsigned int mode, unsigned int &result) {
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    RAROpenArchiveData request;
    std::memset(&request, 0, sizeof request);
    request.ArcName = name.data();
    request.OpenMode = mode;
    HANDLE handle = RAROpenArchive(&request);
    result = request.OpenResult;
    if (handle && result != ERAR_SUCCESS) {
        RARCloseArchive(handle);
        handle = nullptr;
    }
    if (!handle && result == ERAR_SUCCESS) result = ERAR_UNKNOWN;
    return handle;
}

} // namespace

int rar_probe_callback(unsigned int message, long user_data, long p1, long p2) {
    auto *probe = reinterpret_cast<unsigned char *>(user_data);
    if (message == UCM_PROCESSDATA) {
        size_t n = p2 < 0 ? 0 : static_cast<size_t>(p2);
        if (n > 8) n = 8;
        std::memcpy(probe, reinterpret_cast<const void *>(p1), n);
    } else {
        std::memset(probe, 0, 8);
    }
    return -1;
}

RarHandler::~RarHandler() { archive_path_.clear(); }

int RarHandler::OpenRar(const std::string &archive_path, std::vector<std::string> &names) {
    archive_path_ = archive_path;
    names.clear();
    const bool by_content = g_settings.check_rar_images;
    unsigned int open_result = 0;
    HANDLE handle = open_archive(archive_path, by_content ? RAR_OM_EXTRACT : RAR_OM_LIST,
                                 open_result);
    if (!handle) {
        show_archive_message("OpenRar: couldn't open archive %s: error = %d\n",
                             archive_path.c_str(), static_cast<int>(open_result));
        return 1;
    }
    unsigned char probe[8] = {};
    if (by_content)
        RARSetCallback(handle, reinterpret_cast<UNRARCALLBACK>(rar_probe_callback),
                       reinterpret_cast<LPARAM>(probe));

    auto header = std::make_unique<RARHeaderDataEx>();
    std::memset(header.get(), 0, sizeof *header);
    while (RARReadHeaderEx(handle, header.get()) == ERAR_SUCCESS) {
        std::optional<std::string> name = entry_name(*header);
        const bool encrypted = header->Flags & RHDF_ENCRYPTED;
        const bool is_file = !(header->Flags & RHDF_DIRECTORY) && header->RedirType == 0;
        bool processed = false;
        if (name && is_file) {
            if (!by_content || encrypted || dictionary_too_large(*header, *name)) {
                if (has_image_extension(*name)) names.push_back(*name);
            } else if (header->FileAttr & kRarAttrArchive) {
                std::memset(probe, 0, sizeof probe);
                // A test that runs to its end (an empty entry: nothing to cancel) has moved
                // past the entry already; skipping once more would pass over the next one.
                processed = RARProcessFile(handle, RAR_TEST, nullptr, nullptr) == ERAR_SUCCESS;
                if (detect_image_type(probe, sizeof probe) != kImageUnknown)
                    names.push_back(*name);
            }
        }
        if (!processed && RARProcessFile(handle, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS)
            break;
    }
    RARCloseArchive(handle);
    return 0;
}

int RarHandler::UnpackRarFile(const std::string &entry_name_wanted, std::string &path) {
    unsigned int open_result = 0;
    HANDLE handle = open_archive(archive_path_, RAR_OM_EXTRACT, open_result);
    if (!handle) {
        show_archive_message("UnpackRarFile: couldn't open archive %s: error = %d\n",
                             archive_path_.c_str(), static_cast<int>(open_result));
        return 0;
    }
    if (!password_.empty()) {
        std::vector<char> pw(password_.begin(), password_.end());
        pw.push_back('\0');
        RARSetPassword(handle, pw.data());
        std::memset(pw.data(), 0, pw.size());
    }
    std::optional<std::string> out_path = entry_output_path(output_folder_, entry_name_wanted);
    if (!out_path) {
        RARCloseArchive(handle);
        path.clear();
        return 0;
    }
    path = *out_path;
    unlink(path.c_str());

    int result = 0;
    auto header = std::make_unique<RARHeaderDataEx>();
    std::memset(header.get(), 0, sizeof *header);
    while (RARReadHeaderEx(handle, header.get()) == ERAR_SUCCESS) {
        std::optional<std::string> name = entry_name(*header);
        if (!name || *name != entry_name_wanted) {
            if (RARProcessFile(handle, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS) break;
            continue;
        }
        const bool encrypted = header->Flags & RHDF_ENCRYPTED;
        if (encrypted && password_.empty()) {
            path.clear();
            result = 1;
            break;
        }
        if (dictionary_too_large(*header, *name)) {
            path.clear();
            break;
        }
        ExtractTarget target;
        target.fd = create_output_file(path);
        if (target.fd < 0) {
            path.clear();
            break;
        }
        RARSetCallback(handle, rar_extract_callback, reinterpret_cast<LPARAM>(&target));
        int code = RARProcessFile(handle, RAR_TEST, nullptr, nullptr);
        if (close(target.fd) != 0) target.write_failed = true;
        if (code != ERAR_SUCCESS || target.write_failed) {
            // Bad data in an encrypted entry is what a wrong password gives; in a plain entry
            // it is a damaged page.
            if (code != ERAR_SUCCESS && encrypted && is_password_code(code)) {
                show_archive_message("%s", GetLangText("@PasswordNotMatch"));
                result = 1;
            }
            unlink(path.c_str());
            path.clear();
        }
        break;
    }
    RARCloseArchive(handle);
    return result;
}
