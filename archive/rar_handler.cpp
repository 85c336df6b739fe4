// RAR and CBR books. Listing goes by name, or (setting "check_rar_images") by the first bytes
// of each entry through a test extraction that the probe callback cancels after the first
// block. Extraction runs the library's test mode and writes the data that reaches the
// callback into an output file this reader created itself, so the library never creates or
// follows anything in the output folder. Both calls that decode entry data run in the reader's
// helper process (archive/rar_child.h): a fault of the library on a hostile archive ends the
// helper, the entry counts as damaged, and the next call starts a new helper. The helper keeps
// the archive of a book without a password open between extractions (see KeptArchive).
#include "archive/rar_handler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "app/app_state.h"
#include "platform/log.h"
#include "archive/helper_process.h"
#include "archive/output_file.h"
#include "archive/rar_child.h"
#include "archive/wide_names.h"
#include "image/ibitmap.h"
#include "image/image_type.h"
#include "platform/inkview.h"

#include <unrar/dll.hpp>

namespace {

constexpr unsigned int kRarAttrArchive = 0x20;
// How long one request to the helper may take: far beyond the listing of a large book or the
// extraction of a large page on a slow reader, short enough that a library caught in a loop
// gives up.
constexpr int kChildTimeoutMs = 60 * 1000;
// A content listing goes on after a damaged entry in a new helper; a file with more damaged
// entries than this is listed only up to the last of them.
constexpr int kMaxDamagedEntries = 8;
// The largest decompression dictionary an entry may ask for, in KiB. The library allocates the
// whole dictionary before the first byte: a damaged or hostile header asking for gigabytes
// must not exhaust a reader with a few hundred megabytes. Real books use 4 to 64 MiB.
constexpr unsigned int kMaxDictionaryKiB = 256 * 1024;
// The largest entry the helper of a book without a password decompresses into its memory
// ahead of the request for it (the next page while the viewer decodes this one), held beside
// the viewer's own pages, so kept well below the memory of a small reader; a larger one
// waits for its request, as every entry of a book with a password does.
constexpr uint64_t kMaxReadAheadBytes = uint64_t{16} << 20;

bool dictionary_too_large(const RARHeaderDataEx &header, const std::string &name) {
    if (header.DictSize <= kMaxDictionaryKiB) return false;
    log_printf("RAR entry %s needs a %u KiB dictionary, not unpacked", name.c_str(),
               header.DictSize);
    return true;
}

// An entry larger than any page the decoders accept is never written out: a bomb must not
// fill the storage, whatever size its header gives.
bool entry_too_large(const RARHeaderDataEx &header, const std::string &name) {
    const uint64_t size = uint64_t{header.UnpSizeHigh} << 32 | header.UnpSize;
    if (size <= kMaxImageBytes) return false;
    log_printf("RAR entry %s is %llu bytes, over the page limit", name.c_str(),
               static_cast<unsigned long long>(size));
    return true;
}

struct ExtractTarget {
    int fd = -1;
    uint64_t written = 0;
    bool write_failed = false;
};

int CALLBACK rar_extract_callback(UINT message, LPARAM user_data, LPARAM p1, LPARAM p2) {
    if (message != UCM_PROCESSDATA) return -1; // no volume change, no password prompt
    auto *target = reinterpret_cast<ExtractTarget *>(user_data);
    const auto *data = reinterpret_cast<const char *>(p1);
    if (p2 < 0) return -1;
    size_t left = static_cast<size_t>(p2);
    if (target->written + left > kMaxImageBytes) {
        target->write_failed = true;
        return -1;
    }
    target->written += left;
    if (!fd_write_all(target->fd, data, left)) {
        target->write_failed = true;
        return -1;
    }
    return 1;
}

// The entry's name as UTF-8, or none when it cannot be converted whole.
std::optional<std::string> convert_entry_name(const RARHeaderDataEx &header) {
    size_t len = wcsnlen(header.FileNameW, sizeof header.FileNameW / sizeof(wchar_t));
    return code_points_to_utf8(std::wstring(header.FileNameW, len));
}

// The same, logged when there is none.
std::optional<std::string> entry_name(const RARHeaderDataEx &header) {
    std::optional<std::string> name = convert_entry_name(header);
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

RarHandler::~RarHandler() {
    rar_helper_stop(helper_);
    archive_path_.clear();
}

namespace {

// Frames of a content listing: the helper names each entry before it probes it, and sends
// each accepted name.
constexpr char kFrameEntry = 'E';
constexpr char kFrameName = 'N';
constexpr char kFrameOpenFailed = 'O';
// The last frame of an extraction answered from the entry read ahead.
constexpr char kFrameReadAhead = 'R';

// The kinds of request the helper answers (the first field of each request).
constexpr char kRequestListing = 'L';
constexpr char kRequestExtraction = 'X';

struct ContentListing {
    std::string archive_path;
    uint32_t first_entry = 0; // entries before this one were listed by an earlier helper
};

bool send_tagged(int channel, char tag, const void *data, size_t size) {
    std::string frame(1, tag);
    frame.append(static_cast<const char *>(data), size);
    return rar_child_send(channel, frame.data(), frame.size());
}

// In the helper: the walk of OpenRar with the content probe, from entry first_entry on.
int list_by_content(const ContentListing &job, int channel) {
    unsigned int open_result = 0;
    HANDLE handle = open_archive(job.archive_path, RAR_OM_EXTRACT, open_result);
    if (!handle) {
        send_tagged(channel, kFrameOpenFailed, &open_result, sizeof open_result);
        return 1;
    }
    unsigned char probe[8] = {};
    RARSetCallback(handle, reinterpret_cast<UNRARCALLBACK>(rar_probe_callback),
                   reinterpret_cast<LPARAM>(probe));
    auto header = std::make_unique<RARHeaderDataEx>();
    std::memset(header.get(), 0, sizeof *header);
    for (uint32_t index = 0; RARReadHeaderEx(handle, header.get()) == ERAR_SUCCESS; ++index) {
        bool processed = false;
        if (index >= job.first_entry) {
            send_tagged(channel, kFrameEntry, &index, sizeof index);
            std::optional<std::string> name = entry_name(*header);
            const bool encrypted = header->Flags & RHDF_ENCRYPTED;
            const bool is_file = !(header->Flags & RHDF_DIRECTORY) && header->RedirType == 0;
            bool listed = false;
            if (name && is_file) {
                if (encrypted || dictionary_too_large(*header, *name)) {
                    listed = has_image_extension(*name);
                } else if (header->FileAttr & kRarAttrArchive) {
                    std::memset(probe, 0, sizeof probe);
                    // A test that runs to its end (an empty entry: nothing to cancel) has
                    // moved past the entry already; skipping once more would pass over the
                    // next one.
                    processed = RARProcessFile(handle, RAR_TEST, nullptr, nullptr) == ERAR_SUCCESS;
                    listed = detect_image_type(probe, sizeof probe) != kImageUnknown;
                }
            }
            if (listed) send_tagged(channel, kFrameName, name->data(), name->size());
        }
        if (!processed && RARProcessFile(handle, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS)
            break;
    }
    RARCloseArchive(handle);
    return 0;
}

int serve_request(RarChildSession &session, const char *request, size_t size, int channel);

// The parent's side of a content listing: requests until one walks to the end. An entry
// during which the helper died is not a picture; the next helper starts behind it.
int list_in_helper(RarHelper &helper, const std::string &archive_path,
                   std::vector<std::string> &names) {
    uint32_t first_entry = 0;
    for (int damaged = 0;; ++damaged) {
        RarRequest request;
        rar_request_add(request, std::string_view(&kRequestListing, 1));
        rar_request_add(request, archive_path);
        rar_request_add(request, std::string_view(reinterpret_cast<const char *>(&first_entry),
                                                  sizeof first_entry));
        RarChildOutcome out = rar_helper_call(helper, serve_request, request, kChildTimeoutMs);
        bool reached = false;
        uint32_t last_entry = 0;
        for (const std::string &frame : out.frames) {
            if (frame.empty()) continue;
            const char *body = frame.data() + 1;
            const size_t body_size = frame.size() - 1;
            if (frame[0] == kFrameName) {
                names.emplace_back(body, body_size);
            } else if (frame[0] == kFrameEntry && body_size == sizeof last_entry) {
                std::memcpy(&last_entry, body, sizeof last_entry);
                reached = true;
            } else if (frame[0] == kFrameOpenFailed && body_size == sizeof(unsigned int) &&
                       first_entry == 0) {
                unsigned int open_result = 0;
                std::memcpy(&open_result, body, sizeof open_result);
                show_archive_message("OpenRar: couldn't open archive %s: error = %d\n",
                                     archive_path.c_str(), static_cast<int>(open_result));
                return 1;
            }
        }
        if (out.finished) return 0;
        if (!reached) {
            log_printf("RAR archive %s: listing ended by a damaged header", archive_path.c_str());
            return 0;
        }
        log_printf("RAR archive %s: entry %u is damaged", archive_path.c_str(),
                   static_cast<unsigned>(last_entry));
        if (damaged + 1 >= kMaxDamagedEntries) return 0;
        first_entry = last_entry + 1;
    }
}

// Outcomes of an extraction.
enum ExtractCode : int {
    kExtractOpenFailed = 1, // frame: the library's open result
    kExtractNoOutputName,
    kExtractNotFound,
    kExtractNeedsPassword,
    kExtractRefused,         // entry found, not extracted (dictionary, output file)
    kExtractDone,
    kExtractFailed,          // frame: the library's result, whether the entry is encrypted
};

// An extraction as the helper gets it; the views point into the request.
struct Extraction {
    std::string archive_path;
    std::string_view entry;
    std::string_view password;
    std::string_view out_path; // empty: the entry has no output name
};

// In the helper: the archive of a book without a password, kept open between extractions, so
// that paging forward reads the next header instead of opening the archive again and walking
// to the page (and the library keeps its window and threads instead of making them anew for
// every page). The handle stands before header next_index; first_index gives, for every name
// read since the archive was opened, the index of its first header. An entry known to lie
// behind the handle, a changed archive file or any failure opens the archive afresh.
//
// After an extraction that left the handle before the next header, the helper reads ahead
// (read_ahead, the session's idle work): the next file entry is decompressed into held, with
// the outcome its extraction would have had, and the request for it is answered from there.
// A request for anything else drops it. What is held never involves a password.
struct HeldEntry {
    bool valid = false;
    std::string name;
    std::string path;          // the archive it came from, and that file's identity
    struct stat identity = {};
    int code = ERAR_SUCCESS;   // the library's result for its data
    std::vector<char> bytes;   // its data when code is ERAR_SUCCESS
};

struct KeptArchive {
    HANDLE handle = nullptr;
    std::string path;
    struct stat identity = {};
    uint32_t next_index = 0;
    std::unordered_map<std::string, uint32_t> first_index;
    bool may_read_ahead = false; // the last request left the handle before the next header
    HeldEntry held;
    // Headers with unconvertible names the read-ahead passed over: a request that walks on
    // logs them, as its own walk past them would have.
    uint32_t unnamed_passed = 0;
};

void drop_held(HeldEntry &held) {
    held.valid = false;
    held.name.clear();
    held.path.clear();
    std::vector<char>().swap(held.bytes);
}

void close_kept(KeptArchive &kept) {
    if (kept.handle) RARCloseArchive(kept.handle);
    kept.handle = nullptr;
    kept.path.clear();
    kept.next_index = 0;
    kept.first_index.clear();
    kept.may_read_ahead = false;
    kept.unnamed_passed = 0;
}

void log_unnamed_passed(KeptArchive &kept) {
    for (; kept.unnamed_passed > 0; --kept.unnamed_passed)
        log_printf("RAR entry with an unconvertible name passed over");
}

void release_kept(void *data) {
    auto *kept = static_cast<KeptArchive *>(data);
    close_kept(*kept);
    drop_held(kept->held);
    delete kept;
}

bool same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// In the helper: the walk of UnpackRarFile from the header the handle stands before (index
// counts the headers read; kept, when given, learns every name read). usable tells whether the
// handle stands before the next header afterwards, which only a whole extraction guarantees.
int walk_and_extract(HANDLE handle, uint32_t &index, KeptArchive *kept, const Extraction &job,
                     int channel, bool &usable) {
    usable = false;
    const std::string path(job.out_path);
    // Registered before the walk, with no file yet: skipping never hands data to the callback,
    // and the callback of an earlier request never sees this one's.
    ExtractTarget target;
    RARSetCallback(handle, rar_extract_callback, reinterpret_cast<LPARAM>(&target));
    auto header = std::make_unique<RARHeaderDataEx>();
    std::memset(header.get(), 0, sizeof *header);
    while (RARReadHeaderEx(handle, header.get()) == ERAR_SUCCESS) {
        const uint32_t at = index++;
        std::optional<std::string> name = entry_name(*header);
        if (kept && name) kept->first_index.emplace(*name, at);
        if (!name || *name != job.entry) {
            if (RARProcessFile(handle, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS) break;
            continue;
        }
        const bool encrypted = header->Flags & RHDF_ENCRYPTED;
        if (encrypted && job.password.empty()) return kExtractNeedsPassword;
        if (dictionary_too_large(*header, *name) || entry_too_large(*header, *name))
            return kExtractRefused;
        target.fd = create_output_file(path);
        if (target.fd < 0) return kExtractRefused;
        int code = RARProcessFile(handle, RAR_TEST, nullptr, nullptr);
        if (close(target.fd) != 0) target.write_failed = true;
        target.fd = -1;
        if (code != ERAR_SUCCESS || target.write_failed) {
            int32_t detail[2] = {code, encrypted ? 1 : 0};
            rar_child_send(channel, detail, sizeof detail);
            unlink(path.c_str());
            return kExtractFailed;
        }
        usable = true;
        return kExtractDone;
    }
    return kExtractNotFound;
}

// In the helper: UnpackRarFile on an archive opened for this request alone.
int extract_once(const Extraction &job, int channel) {
    unsigned int open_result = 0;
    HANDLE handle = open_archive(job.archive_path, RAR_OM_EXTRACT, open_result);
    if (!handle) {
        rar_child_send(channel, &open_result, sizeof open_result);
        return kExtractOpenFailed;
    }
    if (!job.password.empty()) {
        std::vector<char> pw(job.password.size() + 1, '\0');
        std::memcpy(pw.data(), job.password.data(), job.password.size());
        RARSetPassword(handle, pw.data());
        rar_wipe(pw.data(), pw.size());
    }
    if (job.out_path.empty()) {
        RARCloseArchive(handle);
        return kExtractNoOutputName;
    }
    unlink(std::string(job.out_path).c_str());
    uint32_t index = 0;
    bool usable = false;
    int result = walk_and_extract(handle, index, nullptr, job, channel, usable);
    RARCloseArchive(handle);
    return result;
}

// Where the read-ahead puts an entry's data: into bytes, up to limit.
struct HoldTarget {
    std::vector<char> *bytes = nullptr;
    size_t limit = 0;
    bool overflow = false; // more data than limit, or no memory for it
};

int CALLBACK rar_hold_callback(UINT message, LPARAM user_data, LPARAM p1, LPARAM p2) {
    if (message != UCM_PROCESSDATA) return -1; // as the extraction's callback answers
    auto *target = reinterpret_cast<HoldTarget *>(user_data);
    if (p2 < 0) return -1;
    const auto *data = reinterpret_cast<const char *>(p1);
    const size_t size = static_cast<size_t>(p2);
    if (size > target->limit - target->bytes->size()) {
        target->overflow = true;
        return -1;
    }
    try {
        target->bytes->insert(target->bytes->end(), data, data + size);
    } catch (const std::bad_alloc &) {
        target->overflow = true;
        return -1;
    }
    return 1;
}

// In the helper, the session's idle work after an answer: decompresses the next file entry
// into kept.held while the viewer decodes the page it just got. Headers before it (folders,
// links) are passed over as the next walk would pass them. An entry its request would refuse,
// one with a password, or a large one is not read; the handle then stands behind it, so its
// request opens the archive afresh and goes as it always did. A damaged entry is held with its
// result. Never logs: what it passes over is logged by the request that would have walked.
void read_ahead(void *data) {
    KeptArchive &kept = *static_cast<KeptArchive *>(data);
    if (!kept.handle || !kept.may_read_ahead || kept.held.valid) return;
    kept.may_read_ahead = false;
    auto header = std::make_unique<RARHeaderDataEx>();
    std::memset(header.get(), 0, sizeof *header);
    for (;;) {
        if (RARReadHeaderEx(kept.handle, header.get()) != ERAR_SUCCESS) {
            close_kept(kept); // the end, or a damaged header: the next request opens afresh
            return;
        }
        const uint32_t at = kept.next_index++;
        std::optional<std::string> name = convert_entry_name(*header);
        if (name) kept.first_index.emplace(*name, at);
        else ++kept.unnamed_passed;
        const bool is_file = !(header->Flags & RHDF_DIRECTORY) && header->RedirType == 0;
        if (!name || !is_file) {
            if (RARProcessFile(kept.handle, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS) {
                close_kept(kept);
                return;
            }
            continue;
        }
        const uint64_t size = uint64_t{header->UnpSizeHigh} << 32 | header->UnpSize;
        const bool readable = !(header->Flags & RHDF_ENCRYPTED) &&
                              header->DictSize <= kMaxDictionaryKiB && size <= kMaxReadAheadBytes &&
                              size <= kMaxImageBytes && kept.first_index[*name] == at;
        if (!readable) {
            if (RARProcessFile(kept.handle, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS)
                close_kept(kept);
            return;
        }
        HeldEntry &held = kept.held;
        HoldTarget target;
        target.bytes = &held.bytes;
        target.limit = static_cast<size_t>(std::min<uint64_t>(kMaxReadAheadBytes, kMaxImageBytes));
        try {
            held.bytes.reserve(static_cast<size_t>(size));
        } catch (const std::bad_alloc &) {
        }
        RARSetCallback(kept.handle, rar_hold_callback, reinterpret_cast<LPARAM>(&target));
        const int code = RARProcessFile(kept.handle, RAR_TEST, nullptr, nullptr);
        if (target.overflow) {
            // More than the header said: its request extracts it as ever.
            drop_held(held);
            close_kept(kept);
            return;
        }
        held.valid = true;
        held.name = *name;
        held.path = kept.path;
        held.identity = kept.identity;
        held.code = code;
        if (code != ERAR_SUCCESS) {
            std::vector<char>().swap(held.bytes);
            close_kept(kept); // as after a failed extraction
        }
        return;
    }
}

// In the helper: the answer to the request for the held entry, the same as its extraction
// would have given: the page file is created as the extraction creates it and gets the held
// bytes, or, for a damaged entry, is removed again. Tells the parent with a kFrameReadAhead.
int answer_held(KeptArchive &kept, const Extraction &job, int channel) {
    HeldEntry &held = kept.held;
    log_unnamed_passed(kept);
    const std::string path(job.out_path);
    int result = kExtractDone;
    int fd = create_output_file(path);
    if (fd < 0) {
        result = kExtractRefused;
        close_kept(kept);
    } else {
        int code = held.code;
        if (code == ERAR_SUCCESS && !fd_write_all(fd, held.bytes.data(), held.bytes.size()))
            code = ERAR_EWRITE;
        if (close(fd) != 0 && code == ERAR_SUCCESS) code = ERAR_EWRITE;
        if (code != ERAR_SUCCESS) {
            int32_t detail[2] = {code, 0};
            rar_child_send(channel, detail, sizeof detail);
            unlink(path.c_str());
            close_kept(kept);
            result = kExtractFailed;
        } else {
            kept.may_read_ahead = kept.handle != nullptr;
        }
    }
    drop_held(held);
    send_tagged(channel, kFrameReadAhead, "", 0);
    return result;
}

// In the helper: UnpackRarFile, through the kept archive where the request allows it. A book
// with a password is opened for every request, so that the helper holds no password between
// requests.
int extract_entry(RarChildSession &session, const Extraction &job, int channel) {
    struct stat now;
    if (session.data) {
        KeptArchive &kept = *static_cast<KeptArchive *>(session.data);
        kept.may_read_ahead = false;
        if (kept.held.valid && (kept.held.name != job.entry || !job.password.empty() ||
                                job.out_path.empty() || kept.held.path != job.archive_path ||
                                stat(job.archive_path.c_str(), &now) != 0 ||
                                !same_file(kept.held.identity, now)))
            drop_held(kept.held);
    }
    if (!job.password.empty() || job.out_path.empty() ||
        stat(job.archive_path.c_str(), &now) != 0)
        return extract_once(job, channel);
    if (!session.data) {
        session.data = new (std::nothrow) KeptArchive;
        session.release = release_kept;
        session.idle = read_ahead;
        if (!session.data) return extract_once(job, channel);
    }
    KeptArchive &kept = *static_cast<KeptArchive *>(session.data);
    if (kept.held.valid) return answer_held(kept, job, channel);
    if (kept.handle && (kept.path != job.archive_path || !same_file(kept.identity, now)))
        close_kept(kept);
    if (kept.handle && kept.first_index.count(std::string(job.entry)) != 0)
        close_kept(kept); // the entry lies behind the handle
    if (!kept.handle) {
        unsigned int open_result = 0;
        kept.handle = open_archive(job.archive_path, RAR_OM_EXTRACT, open_result);
        if (!kept.handle) {
            rar_child_send(channel, &open_result, sizeof open_result);
            return kExtractOpenFailed;
        }
        kept.path = job.archive_path;
        kept.identity = now;
        kept.next_index = 0;
    }
    log_unnamed_passed(kept);
    unlink(std::string(job.out_path).c_str());
    bool usable = false;
    int result = walk_and_extract(kept.handle, kept.next_index, &kept, job, channel, usable);
    if (!usable) close_kept(kept);
    kept.may_read_ahead = usable;
    return result;
}

// In the helper: one request, by its kind. A request that does not parse is refused.
int serve_request(RarChildSession &session, const char *request, size_t size, int channel) {
    size_t pos = 0;
    std::string_view kind, path;
    if (!rar_request_next(request, size, pos, kind) || kind.size() != 1 ||
        !rar_request_next(request, size, pos, path))
        return kExtractRefused;
    if (kind[0] == kRequestListing) {
        if (session.data) {
            KeptArchive &kept = *static_cast<KeptArchive *>(session.data);
            drop_held(kept.held);
            kept.may_read_ahead = false;
        }
        std::string_view first;
        ContentListing job;
        if (!rar_request_next(request, size, pos, first) || first.size() != sizeof job.first_entry)
            return kExtractRefused;
        job.archive_path.assign(path);
        std::memcpy(&job.first_entry, first.data(), sizeof job.first_entry);
        return list_by_content(job, channel);
    }
    Extraction job;
    if (kind[0] != kRequestExtraction || !rar_request_next(request, size, pos, job.entry) ||
        !rar_request_next(request, size, pos, job.password) ||
        !rar_request_next(request, size, pos, job.out_path))
        return kExtractRefused;
    job.archive_path.assign(path);
    return extract_entry(session, job, channel);
}

} // namespace

int RarHandler::OpenRar(const std::string &archive_path, std::vector<std::string> &names) {
    archive_path_ = archive_path;
    names.clear();
    // The helper is forked when it is first needed: for a listing by content now, otherwise at
    // the first page, after the book has let go of the pages of the book before it (a helper
    // forked while they are held would keep its own copy of them).
    if (g_settings.check_rar_images) return list_in_helper(helper_, archive_path, names);

    // By name: only headers are read, nothing of the entries' data.
    unsigned int open_result = 0;
    HANDLE handle = open_archive(archive_path, RAR_OM_LIST, open_result);
    if (!handle) {
        show_archive_message("OpenRar: couldn't open archive %s: error = %d\n",
                             archive_path.c_str(), static_cast<int>(open_result));
        return 1;
    }
    auto header = std::make_unique<RARHeaderDataEx>();
    std::memset(header.get(), 0, sizeof *header);
    while (RARReadHeaderEx(handle, header.get()) == ERAR_SUCCESS) {
        std::optional<std::string> name = entry_name(*header);
        const bool is_file = !(header->Flags & RHDF_DIRECTORY) && header->RedirType == 0;
        if (name && is_file && has_image_extension(*name)) names.push_back(*name);
        if (RARProcessFile(handle, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS) break;
    }
    RARCloseArchive(handle);
    return 0;
}

int RarHandler::UnpackRarFile(const std::string &entry_name_wanted, std::string &path) {
    std::optional<std::string> out_path = entry_output_path(output_folder_, entry_name_wanted);
    RarRequest request;
    rar_request_add(request, std::string_view(&kRequestExtraction, 1));
    rar_request_add(request, archive_path_);
    rar_request_add(request, entry_name_wanted);
    rar_request_add(request, password_);
    rar_request_add(request, out_path ? std::string_view(*out_path) : std::string_view());
    RarChildOutcome out = rar_helper_call(helper_, serve_request, request, kChildTimeoutMs);
    rar_request_wipe(request);
    if (out.finished && !out.frames.empty() && out.frames.back() == std::string(1, kFrameReadAhead))
        ++read_ahead_answers_;
    if (!out.finished) {
        // The library died on this entry (or gave up in time): a damaged page.
        log_printf("RAR entry %s is damaged", entry_name_wanted.c_str());
        if (out_path) unlink(out_path->c_str());
        path.clear();
        return 0;
    }
    switch (out.code) {
    case kExtractOpenFailed: {
        unsigned int open_result = 0;
        if (!out.frames.empty() && out.frames[0].size() == sizeof open_result)
            std::memcpy(&open_result, out.frames[0].data(), sizeof open_result);
        show_archive_message("UnpackRarFile: couldn't open archive %s: error = %d\n",
                             archive_path_.c_str(), static_cast<int>(open_result));
        return 0;
    }
    case kExtractNotFound:
        // The path names the entry's file, which does not exist.
        path = out_path ? *out_path : std::string();
        return 0;
    case kExtractDone:
        path = out_path ? *out_path : std::string();
        return 0;
    case kExtractNeedsPassword:
        path.clear();
        return 1;
    case kExtractFailed: {
        int32_t detail[2] = {0, 0};
        if (!out.frames.empty() && out.frames[0].size() == sizeof detail)
            std::memcpy(detail, out.frames[0].data(), sizeof detail);
        path.clear();
        // Bad data in an encrypted entry is what a wrong password gives; in a plain entry it
        // is a damaged page.
        if (detail[0] != ERAR_SUCCESS && detail[1] && is_password_code(detail[0])) {
            show_archive_message("%s", GetLangText("@PasswordNotMatch"));
            return 1;
        }
        return 0;
    }
    default: // no output name, refused
        path.clear();
        return 0;
    }
}
