// RAR and CBR books. Listing goes by name, or by the first bytes of each entry through a test
// extraction that the probe callback cancels after the first block. Extraction runs the
// library's test mode and sends the data that reaches the callback to the viewer, so the
// library never creates or follows anything in any folder. Both calls that decode entry data
// run in the reader's helper process (archive/rar_child.h): a fault of the library on a hostile
// archive ends the helper, the entry counts as damaged, and the next call starts a new helper.
// The helper keeps the archive of a book without a password open between extractions (see
// KeptArchive).
//
// Every entry the library decodes for a request is held to the dictionary limit: in a solid
// archive the entries before the wanted one are decoded too, each with its own dictionary, so
// those are checked as well before the walk passes them.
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

#include "archive/helper_process.h"
#include "archive/rar_child.h"
#include "archive/wide_names.h"
#include "image/ibitmap.h"
#include "image/image_type.h"
#include "platform/log.h"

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
// The largest decompression dictionary an entry may ask for, in KiB.
constexpr unsigned int kMaxDictionaryKiB = static_cast<unsigned int>(kMaxDecoderMemoryBytes >> 10);
// The largest entry the helper of a book without a password decompresses into its memory
// ahead of the request for it (the next page while the viewer decodes this one), held beside
// the viewer's own pages, so kept well below the memory of a small reader; a larger one
// waits for its request, as every entry of a book with a password does.
constexpr uint64_t kMaxReadAheadBytes = uint64_t{16} << 20;
// The bytes of an entry go to the viewer in frames of this size.
constexpr size_t kDataFrameBytes = size_t{256} << 10;

// Frames the helper sends, by their first byte.
constexpr char kFrameEntry = 'E';      // listing: the header ordinal about to be probed
constexpr char kFrameName = 'N';       // listing: an accepted entry (ordinal, size, name)
constexpr char kFrameComicInfo = 'C';  // listing: the book's ComicInfo.xml (as kFrameName)
constexpr char kFrameOpenFailed = 'O'; // the library's open result
constexpr char kFrameData = 'D';       // extraction: bytes of the entry
constexpr char kFrameDetail = 'F';     // extraction: the library's result, whether encrypted
constexpr char kFrameReason = 'W';     // a refusal's reason, for the log
constexpr char kFrameReadAhead = 'R';  // the last frame of an answer from the entry read ahead

// The kinds of request the helper answers (the first field of each request).
constexpr char kRequestListing = 'L';
constexpr char kRequestExtraction = 'X';

// Outcomes of a request.
enum ExtractCode : int {
    kExtractOpenFailed = 1, // frame O
    kExtractNotFound,
    kExtractNeedsPassword,
    kExtractRefused, // entry found, not extracted (a limit); frame W
    kExtractDone,    // frames D
    kExtractFailed,  // frame F
    kListingDone,
};

uint64_t unpacked_size(const RARHeaderDataEx &header) {
    return uint64_t{header.UnpSizeHigh} << 32 | header.UnpSize;
}

bool dictionary_too_large(const RARHeaderDataEx &header) {
    return header.DictSize > kMaxDictionaryKiB;
}

std::string dictionary_reason(const RARHeaderDataEx &header, const std::string &name) {
    return "RAR entry " + name + " needs a " + std::to_string(header.DictSize) +
           " KiB dictionary, not unpacked";
}

bool is_regular_file(const RARHeaderDataEx &header) {
    // Folders and every kind of link (symbolic, hard, junction, file copy) are no pages.
    return !(header.Flags & RHDF_DIRECTORY) && header.RedirType == 0;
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

// Answers the library's request for the password of encrypted headers while an archive is
// opened; user_data is the password (a NUL-terminated string) or null.
int CALLBACK rar_open_callback(UINT message, LPARAM user_data, LPARAM p1, LPARAM p2) {
    if (message != UCM_NEEDPASSWORD) return -1;
    const char *password = reinterpret_cast<const char *>(user_data);
    if (!password || !*password || p2 <= 0) return -1;
    const size_t room = static_cast<size_t>(p2);
    const size_t len = std::strlen(password);
    if (len >= room) return -1;
    std::memcpy(reinterpret_cast<char *>(p1), password, len + 1);
    return 1;
}

struct OpenedArchive {
    HANDLE handle = nullptr;
    unsigned int result = ERAR_SUCCESS;
    unsigned int flags = 0; // ROADF_*
};

// Opens the archive; the password (empty: none) answers for encrypted headers and is set for
// encrypted entries.
OpenedArchive open_archive(const std::string &path, unsigned int mode,
                           std::string_view password) {
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    std::vector<char> pw(password.begin(), password.end());
    pw.push_back('\0');
    RAROpenArchiveDataEx request;
    std::memset(&request, 0, sizeof request);
    request.ArcName = name.data();
    request.OpenMode = mode;
    request.Callback = rar_open_callback;
    request.UserData = password.empty() ? 0 : reinterpret_cast<LPARAM>(pw.data());
    OpenedArchive opened;
    opened.handle = RAROpenArchiveEx(&request);
    opened.result = request.OpenResult;
    opened.flags = request.Flags;
    if (opened.handle && opened.result != ERAR_SUCCESS) {
        RARCloseArchive(opened.handle);
        opened.handle = nullptr;
    }
    if (!opened.handle && opened.result == ERAR_SUCCESS) opened.result = ERAR_UNKNOWN;
    if (opened.handle) {
        // The callback is replaced by the caller's; the password stays for the entries.
        RARSetCallback(opened.handle, nullptr, 0);
        if (!password.empty()) RARSetPassword(opened.handle, pw.data());
    }
    rar_wipe(pw.data(), pw.size());
    return opened;
}

bool is_solid(const OpenedArchive &opened) { return opened.flags & ROADF_SOLID; }

// A header read failed on an archive whose headers are encrypted: the password is missing
// or wrong.
bool header_password_failure(const OpenedArchive &opened, int code) {
    return (opened.flags & ROADF_ENCHEADERS) &&
           (code == ERAR_MISSING_PASSWORD || code == ERAR_BAD_PASSWORD || code == ERAR_BAD_DATA ||
            code == ERAR_BAD_ARCHIVE || code == ERAR_EOPEN);
}

bool open_needs_password(unsigned int result) {
    return result == ERAR_MISSING_PASSWORD || result == ERAR_BAD_PASSWORD;
}

std::string open_failure_text(const std::string &path, unsigned int result) {
    return "OpenRar: couldn't open archive " + path +
           ": error = " + std::to_string(static_cast<int>(result)) + "\n";
}

std::string u32_bytes(uint32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }
std::string u64_bytes(uint64_t v) { return std::string(reinterpret_cast<const char *>(&v), 8); }

bool read_u32(std::string_view field, uint32_t &v) {
    if (field.size() != sizeof v) return false;
    std::memcpy(&v, field.data(), sizeof v);
    return true;
}


bool send_tagged(int channel, char tag, const void *data, size_t size) {
    return rar_child_send_tagged(channel, tag, data, size);
}

bool send_reason(int channel, const std::string &reason) {
    return send_tagged(channel, kFrameReason, reason.data(), std::min(reason.size(), size_t{4000}));
}

// Sends size bytes as data frames; false when the viewer is gone.
bool send_data(int channel, const char *data, size_t size) {
    while (size > 0) {
        const size_t n = std::min(size, kDataFrameBytes);
        if (!send_tagged(channel, kFrameData, data, n)) return false;
        data += n;
        size -= n;
    }
    return true;
}

// ------------------------------------------------------------------------- the helper's work

struct ContentListing {
    std::string archive_path;
    std::string_view password;
    uint32_t first_entry = 0; // entries before this one were listed by an earlier helper
};

// In the helper: the walk of a listing with the content probe, from entry first_entry on.
int list_by_content(const ContentListing &job, int channel) {
    OpenedArchive opened = open_archive(job.archive_path, RAR_OM_EXTRACT, job.password);
    if (!opened.handle) {
        send_tagged(channel, kFrameOpenFailed, &opened.result, sizeof opened.result);
        return kExtractOpenFailed;
    }
    HANDLE handle = opened.handle;
    unsigned char probe[kImageProbeBytes] = {};
    RARSetCallback(handle, reinterpret_cast<UNRARCALLBACK>(rar_probe_callback),
                   reinterpret_cast<LPARAM>(probe));
    auto header = std::make_unique<RARHeaderDataEx>();
    std::memset(header.get(), 0, sizeof *header);
    int code = ERAR_SUCCESS;
    for (uint32_t index = 0; (code = RARReadHeaderEx(handle, header.get())) == ERAR_SUCCESS;
         ++index) {
        bool processed = false;
        if (is_solid(opened) && dictionary_too_large(*header)) {
            // Passing this entry would decode it: nothing behind it can be read.
            std::optional<std::string> name = convert_entry_name(*header);
            log_printf("%s; the listing ends there", dictionary_reason(*header, name ? *name : "?").c_str());
            break;
        }
        if (index >= job.first_entry) {
            send_tagged(channel, kFrameEntry, &index, sizeof index);
            std::optional<std::string> name = entry_name(*header);
            const bool encrypted = header->Flags & RHDF_ENCRYPTED;
            bool listed = false;
            const bool comic_info = name && is_regular_file(*header) && is_comic_info_name(*name);
            if (comic_info) {
                const std::string frame =
                    u32_bytes(index) + u64_bytes(unpacked_size(*header)) + *name;
                send_tagged(channel, kFrameComicInfo, frame.data(), frame.size());
            } else if (name && is_regular_file(*header)) {
                if (encrypted || dictionary_too_large(*header)) {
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
            if (listed) {
                const std::string frame = u32_bytes(index) + u64_bytes(unpacked_size(*header)) + *name;
                send_tagged(channel, kFrameName, frame.data(), frame.size());
            }
        }
        if (!processed && RARProcessFile(handle, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS)
            break;
    }
    RARCloseArchive(handle);
    if (code != ERAR_SUCCESS && code != ERAR_END_ARCHIVE && header_password_failure(opened, code))
        return kExtractNeedsPassword;
    return kListingDone;
}

// An extraction as the helper gets it; the views point into the request.
struct Extraction {
    std::string archive_path;
    uint32_t index = 0;
    std::string_view entry;
    std::string_view password;
};

// In the helper: the archive of a book without a password, kept open between extractions, so
// that paging forward reads the next header instead of opening the archive again and walking
// to the page (and the library keeps its window and threads instead of making them anew for
// every page). The handle stands before header next_index. An entry that lies behind the
// handle, a changed archive file or any failure opens the archive afresh.
//
// After an extraction that left the handle before the next header, the helper reads ahead
// (read_ahead, the session's idle work): the next file entry is decompressed into held, with
// the outcome its extraction would have had, and the request for it is answered from there.
// A request for anything else drops it. What is held never involves a password.
struct HeldEntry {
    bool valid = false;
    uint32_t index = 0;
    std::string path;          // the archive it came from, and that file's identity
    struct stat identity = {};
    int code = ERAR_SUCCESS;   // the library's result for its data
    std::vector<char> bytes;
};

struct KeptArchive {
    HANDLE handle = nullptr;
    bool solid = false;
    std::string path;
    struct stat identity = {};
    uint32_t next_index = 0;
    bool may_read_ahead = false; // the last request left the handle before the next header
    HeldEntry held;
    // Headers with unconvertible names the read-ahead passed over: a request that walks on
    // logs them, as its own walk past them would have.
    uint32_t unnamed_passed = 0;
};

void drop_held(HeldEntry &held) {
    held.valid = false;
    held.path.clear();
    std::vector<char>().swap(held.bytes);
}

void close_kept(KeptArchive &kept) {
    if (kept.handle) RARCloseArchive(kept.handle);
    kept.handle = nullptr;
    kept.path.clear();
    kept.next_index = 0;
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

// Where an extraction's data goes: straight to the viewer, up to the page limit.
struct SendTarget {
    int channel = -1;
    uint64_t sent = 0;
    bool failed = false;
};

int CALLBACK rar_send_callback(UINT message, LPARAM user_data, LPARAM p1, LPARAM p2) {
    if (message != UCM_PROCESSDATA) return -1; // no volume change, no password prompt
    auto *target = reinterpret_cast<SendTarget *>(user_data);
    if (p2 < 0) return -1;
    const size_t size = static_cast<size_t>(p2);
    if (target->sent + size > kMaxImageBytes ||
        !send_data(target->channel, reinterpret_cast<const char *>(p1), size)) {
        target->failed = true;
        return -1;
    }
    target->sent += size;
    return 1;
}

// In the helper: the walk of an extraction from the header the handle stands before (index
// counts the headers read). usable tells whether the handle stands before the next header
// afterwards, which only a whole extraction guarantees.
int walk_and_extract(HANDLE handle, bool solid, uint32_t &index, const Extraction &job,
                     int channel, bool &usable) {
    usable = false;
    // Registered before the walk: skipping never hands data to the callback, and the callback
    // of an earlier request never sees this one's.
    SendTarget target;
    target.channel = channel;
    RARSetCallback(handle, rar_send_callback, reinterpret_cast<LPARAM>(&target));
    auto header = std::make_unique<RARHeaderDataEx>();
    std::memset(header.get(), 0, sizeof *header);
    while (RARReadHeaderEx(handle, header.get()) == ERAR_SUCCESS) {
        const uint32_t at = index++;
        if (at < job.index) {
            if (solid && dictionary_too_large(*header)) {
                std::optional<std::string> name = convert_entry_name(*header);
                send_reason(channel, dictionary_reason(*header, name ? *name : "?") +
                                         ", and the entries behind it with it");
                return kExtractRefused;
            }
            if (RARProcessFile(handle, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS) break;
            continue;
        }
        std::optional<std::string> name = entry_name(*header);
        if (at > job.index || !name || *name != job.entry || !is_regular_file(*header))
            return kExtractNotFound;
        const bool encrypted = header->Flags & RHDF_ENCRYPTED;
        if (encrypted && job.password.empty()) return kExtractNeedsPassword;
        if (dictionary_too_large(*header)) {
            send_reason(channel, dictionary_reason(*header, *name));
            return kExtractRefused;
        }
        if (unpacked_size(*header) > kMaxImageBytes) {
            send_reason(channel, "RAR entry " + *name + " is " +
                                     std::to_string(unpacked_size(*header)) +
                                     " bytes, over the page limit");
            return kExtractRefused;
        }
        const int code = RARProcessFile(handle, RAR_TEST, nullptr, nullptr);
        if (code != ERAR_SUCCESS || target.failed) {
            int32_t detail[2] = {code, encrypted ? 1 : 0};
            send_tagged(channel, kFrameDetail, detail, sizeof detail);
            return kExtractFailed;
        }
        usable = true;
        return kExtractDone;
    }
    return kExtractNotFound;
}

// In the helper: an extraction on an archive opened for this request alone.
int extract_once(const Extraction &job, int channel) {
    OpenedArchive opened = open_archive(job.archive_path, RAR_OM_EXTRACT, job.password);
    if (!opened.handle) {
        if (open_needs_password(opened.result)) return kExtractNeedsPassword;
        send_tagged(channel, kFrameOpenFailed, &opened.result, sizeof opened.result);
        return kExtractOpenFailed;
    }
    uint32_t index = 0;
    bool usable = false;
    int result = walk_and_extract(opened.handle, is_solid(opened), index, job, channel, usable);
    RARCloseArchive(opened.handle);
    // Encrypted headers that did not read: the password does not open them.
    if (result == kExtractNotFound && (opened.flags & ROADF_ENCHEADERS)) return kExtractNeedsPassword;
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
        if (!name) ++kept.unnamed_passed;
        if (kept.solid && dictionary_too_large(*header)) {
            close_kept(kept); // the request that wants what lies behind it refuses it
            return;
        }
        if (!name || !is_regular_file(*header)) {
            if (RARProcessFile(kept.handle, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS) {
                close_kept(kept);
                return;
            }
            continue;
        }
        const uint64_t size = unpacked_size(*header);
        const bool readable = !(header->Flags & RHDF_ENCRYPTED) &&
                              !dictionary_too_large(*header) && size <= kMaxReadAheadBytes &&
                              size <= kMaxImageBytes;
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
        held.index = at;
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
// would have given. Tells the viewer with a kFrameReadAhead.
int answer_held(KeptArchive &kept, int channel) {
    HeldEntry &held = kept.held;
    log_unnamed_passed(kept);
    int result = kExtractDone;
    int code = held.code;
    if (code == ERAR_SUCCESS && !send_data(channel, held.bytes.data(), held.bytes.size()))
        code = ERAR_EWRITE;
    if (code != ERAR_SUCCESS) {
        int32_t detail[2] = {code, 0};
        send_tagged(channel, kFrameDetail, detail, sizeof detail);
        close_kept(kept);
        result = kExtractFailed;
    } else {
        kept.may_read_ahead = kept.handle != nullptr;
    }
    drop_held(held);
    send_tagged(channel, kFrameReadAhead, "", 0);
    return result;
}

// In the helper: an extraction, through the kept archive where the request allows it. A book
// with a password is opened for every request, so that the helper holds no password between
// requests.
int extract_entry(RarChildSession &session, const Extraction &job, int channel) {
    struct stat now;
    if (session.data) {
        KeptArchive &kept = *static_cast<KeptArchive *>(session.data);
        kept.may_read_ahead = false;
        if (kept.held.valid && (kept.held.index != job.index || !job.password.empty() ||
                                kept.held.path != job.archive_path ||
                                stat(job.archive_path.c_str(), &now) != 0 ||
                                !same_file(kept.held.identity, now)))
            drop_held(kept.held);
    }
    if (!job.password.empty() || stat(job.archive_path.c_str(), &now) != 0)
        return extract_once(job, channel);
    if (!session.data) {
        session.data = new (std::nothrow) KeptArchive;
        session.release = release_kept;
        session.idle = read_ahead;
        if (!session.data) return extract_once(job, channel);
    }
    KeptArchive &kept = *static_cast<KeptArchive *>(session.data);
    if (kept.held.valid) return answer_held(kept, channel);
    if (kept.handle && (kept.path != job.archive_path || !same_file(kept.identity, now)))
        close_kept(kept);
    if (kept.handle && job.index < kept.next_index) close_kept(kept); // behind the handle
    if (!kept.handle) {
        OpenedArchive opened = open_archive(job.archive_path, RAR_OM_EXTRACT, "");
        if (!opened.handle) {
            if (open_needs_password(opened.result)) return kExtractNeedsPassword;
            send_tagged(channel, kFrameOpenFailed, &opened.result, sizeof opened.result);
            return kExtractOpenFailed;
        }
        if (opened.flags & ROADF_ENCHEADERS) {
            RARCloseArchive(opened.handle);
            return kExtractNeedsPassword;
        }
        kept.handle = opened.handle;
        kept.solid = is_solid(opened);
        kept.path = job.archive_path;
        kept.identity = now;
        kept.next_index = 0;
    }
    log_unnamed_passed(kept);
    bool usable = false;
    int result = walk_and_extract(kept.handle, kept.solid, kept.next_index, job, channel, usable);
    if (!usable) close_kept(kept);
    kept.may_read_ahead = usable;
    return result;
}

// In the helper: one request, by its kind. A request that does not parse is refused.
int serve_request(RarChildSession &session, const char *request, size_t size, int channel) {
    size_t pos = 0;
    std::string_view kind, path, password;
    if (!rar_request_next(request, size, pos, kind) || kind.size() != 1 ||
        !rar_request_next(request, size, pos, path) ||
        !rar_request_next(request, size, pos, password))
        return kExtractRefused;
    if (kind[0] == kRequestListing) {
        if (session.data) {
            KeptArchive &kept = *static_cast<KeptArchive *>(session.data);
            drop_held(kept.held);
            kept.may_read_ahead = false;
        }
        std::string_view first;
        ContentListing job;
        if (!rar_request_next(request, size, pos, first) || !read_u32(first, job.first_entry))
            return kExtractRefused;
        job.archive_path.assign(path);
        job.password = password;
        return list_by_content(job, channel);
    }
    Extraction job;
    std::string_view index;
    if (kind[0] != kRequestExtraction || !rar_request_next(request, size, pos, index) ||
        !read_u32(index, job.index) || !rar_request_next(request, size, pos, job.entry))
        return kExtractRefused;
    job.archive_path.assign(path);
    job.password = password;
    return extract_entry(session, job, channel);
}

// ------------------------------------------------------------------------- the viewer's side

std::string frame_body(const std::string &frame) { return frame.substr(1); }

// The text of the first frame with tag, or empty.
std::string tagged_text(const RarChildOutcome &out, char tag) {
    for (const std::string &frame : out.frames)
        if (!frame.empty() && frame[0] == tag) return frame_body(frame);
    return {};
}

// The parent's side of a content listing: requests until one walks to the end. An entry
// during which the helper died is not a picture; the next helper starts behind it.
OpenResult list_in_helper(RarHelper &helper, const std::string &archive_path,
                          const std::string &password) {
    OpenResult result;
    uint32_t first_entry = 0;
    for (int damaged = 0;; ++damaged) {
        RarRequest request;
        rar_request_add(request, std::string_view(&kRequestListing, 1));
        rar_request_add(request, archive_path);
        rar_request_add(request, password);
        rar_request_add(request, u32_bytes(first_entry));
        RarChildOutcome out = rar_helper_call(helper, serve_request, request, kChildTimeoutMs);
        rar_request_wipe(request);
        bool reached = false;
        uint32_t last_entry = 0;
        for (const std::string &frame : out.frames) {
            if (frame.empty()) continue;
            const char *body = frame.data() + 1;
            const size_t body_size = frame.size() - 1;
            if ((frame[0] == kFrameName || frame[0] == kFrameComicInfo) && body_size > 12) {
                ArchiveEntry entry;
                uint32_t index = 0;
                std::memcpy(&index, body, 4);
                std::memcpy(&entry.size, body + 4, 8);
                entry.index = index;
                entry.name.assign(body + 12, body_size - 12);
                if (frame[0] == kFrameName)
                    result.entries.push_back(std::move(entry));
                else if (!result.comic_info)
                    result.comic_info = std::move(entry);
            } else if (frame[0] == kFrameEntry && body_size == sizeof last_entry) {
                std::memcpy(&last_entry, body, sizeof last_entry);
                reached = true;
            } else if (frame[0] == kFrameOpenFailed && body_size == sizeof(unsigned int) &&
                       first_entry == 0) {
                unsigned int open_result = 0;
                std::memcpy(&open_result, body, sizeof open_result);
                result.status = open_needs_password(open_result) ? ReadStatus::needs_password
                                                                 : ReadStatus::damaged;
                result.message = open_failure_text(archive_path, open_result);
                result.entries.clear();
                return result;
            }
        }
        if (out.finished) {
            result.status = out.code == kExtractNeedsPassword && result.entries.empty()
                                ? ReadStatus::needs_password
                                : ReadStatus::ok;
            return result;
        }
        result.status = ReadStatus::ok;
        if (!reached) {
            log_printf("RAR archive %s: listing ended by a damaged header", archive_path.c_str());
            return result;
        }
        log_printf("RAR archive %s: entry %u is damaged", archive_path.c_str(),
                   static_cast<unsigned>(last_entry));
        if (damaged + 1 >= kMaxDamagedEntries) return result;
        first_entry = last_entry + 1;
    }
}

// A listing by name: only headers are read, nothing of the entries' data.
OpenResult list_by_name(const std::string &archive_path, const std::string &password) {
    OpenResult result;
    OpenedArchive opened = open_archive(archive_path, RAR_OM_LIST, password);
    if (!opened.handle) {
        result.status = open_needs_password(opened.result) ? ReadStatus::needs_password
                                                           : ReadStatus::damaged;
        result.message = open_failure_text(archive_path, opened.result);
        return result;
    }
    auto header = std::make_unique<RARHeaderDataEx>();
    std::memset(header.get(), 0, sizeof *header);
    int code = ERAR_SUCCESS;
    for (uint32_t index = 0; (code = RARReadHeaderEx(opened.handle, header.get())) == ERAR_SUCCESS;
         ++index) {
        std::optional<std::string> name = entry_name(*header);
        if (name && is_regular_file(*header) && is_comic_info_name(*name)) {
            if (!result.comic_info)
                result.comic_info = ArchiveEntry{*name, index, unpacked_size(*header)};
        } else if (name && is_regular_file(*header) && has_image_extension(*name)) {
            result.entries.push_back({*name, index, unpacked_size(*header)});
        }
        if (RARProcessFile(opened.handle, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS) break;
    }
    RARCloseArchive(opened.handle);
    result.status = result.entries.empty() && code != ERAR_END_ARCHIVE &&
                            header_password_failure(opened, code)
                        ? ReadStatus::needs_password
                        : ReadStatus::ok;
    return result;
}

} // namespace

int rar_probe_callback(unsigned int message, long user_data, long p1, long p2) {
    auto *probe = reinterpret_cast<unsigned char *>(user_data);
    if (message == UCM_PROCESSDATA) {
        size_t n = p2 < 0 ? 0 : static_cast<size_t>(p2);
        if (n > kImageProbeBytes) n = kImageProbeBytes;
        std::memcpy(probe, reinterpret_cast<const void *>(p1), n);
    } else {
        std::memset(probe, 0, kImageProbeBytes);
    }
    return -1;
}

RarHandler::~RarHandler() {
    rar_helper_stop(helper_);
    archive_path_.clear();
}

OpenResult RarHandler::open(const std::string &archive_path) {
    archive_path_ = archive_path;
    // The helper is forked when it is first needed: for a listing by content now, otherwise at
    // the first page, after the book has let go of the pages of the book before it (a helper
    // forked while they are held would keep its own copy of them).
    if (list_by_content_) return list_in_helper(helper_, archive_path, password_);
    return list_by_name(archive_path, password_);
}

ExtractResult RarHandler::extract(const ArchiveEntry &entry) {
    if (entry.index > UINT32_MAX)
        return extract_failure(ReadStatus::damaged, "RAR entry " + entry.name + " not found");
    RarRequest request;
    rar_request_add(request, std::string_view(&kRequestExtraction, 1));
    rar_request_add(request, archive_path_);
    rar_request_add(request, password_);
    rar_request_add(request, u32_bytes(static_cast<uint32_t>(entry.index)));
    rar_request_add(request, entry.name);
    RarChildOutcome out = rar_helper_call(helper_, serve_request, request, kChildTimeoutMs);
    rar_request_wipe(request);
    if (out.finished && !out.frames.empty() && out.frames.back() == std::string(1, kFrameReadAhead))
        ++read_ahead_answers_;
    if (!out.finished) {
        // The library died on this entry (or gave up in time): a damaged page.
        log_printf("RAR entry %s is damaged", entry.name.c_str());
        return extract_failure(ReadStatus::damaged, "RAR entry " + entry.name +
                                                        ": the library failed on it");
    }
    switch (out.code) {
    case kExtractDone: {
        ExtractResult result;
        size_t total = 0;
        for (const std::string &frame : out.frames)
            if (!frame.empty() && frame[0] == kFrameData) total += frame.size() - 1;
        try {
            result.bytes.reserve(total);
        } catch (const std::bad_alloc &) {
            return extract_failure(ReadStatus::refused, "no memory for RAR entry " + entry.name);
        }
        for (std::string &frame : out.frames) {
            if (frame.empty() || frame[0] != kFrameData) continue;
            result.bytes.insert(result.bytes.end(), frame.begin() + 1, frame.end());
            std::string().swap(frame);
        }
        result.status = ReadStatus::ok;
        return result;
    }
    case kExtractOpenFailed: {
        unsigned int open_result = 0;
        const std::string body = tagged_text(out, kFrameOpenFailed);
        if (body.size() == sizeof open_result) std::memcpy(&open_result, body.data(), sizeof open_result);
        return extract_failure(ReadStatus::damaged, open_failure_text(archive_path_, open_result));
    }
    case kExtractNeedsPassword:
        return extract_failure(ReadStatus::needs_password,
                               "RAR entry " + entry.name + " needs a password");
    case kExtractFailed: {
        int32_t detail[2] = {0, 0};
        const std::string body = tagged_text(out, kFrameDetail);
        if (body.size() == sizeof detail) std::memcpy(detail, body.data(), sizeof detail);
        // Bad data in an encrypted entry is what a wrong password gives; in a plain entry it
        // is a damaged page.
        if (detail[0] != ERAR_SUCCESS && detail[1] && is_password_code(detail[0]))
            return extract_failure(ReadStatus::needs_password,
                                   "RAR entry " + entry.name + ": the password does not open it");
        return extract_failure(ReadStatus::damaged, "RAR entry " + entry.name +
                                                        ": error " + std::to_string(detail[0]));
    }
    case kExtractRefused: {
        std::string reason = tagged_text(out, kFrameReason);
        if (reason.empty()) reason = "RAR entry " + entry.name + " refused";
        log_printf("%s", reason.c_str());
        return extract_failure(ReadStatus::refused, reason);
    }
    default: // not found
        return extract_failure(ReadStatus::damaged, "RAR entry " + entry.name + " not found");
    }
}
