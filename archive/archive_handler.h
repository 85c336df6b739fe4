// The abstract archive reader. A book kept in an archive is listed once (open) and its pages
// are extracted one at a time into memory (extract). Readers only report: what is shown to the
// reader of the book, and whether the application goes on, is decided above them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

// One page of an archive. index is the reader's own way back to the entry (an entry number,
// a header ordinal), so that two entries of the same name stay two pages.
struct ArchiveEntry {
    std::string name;
    uint64_t index = 0;
    uint64_t size = 0;
};

enum class ReadStatus {
    ok,
    needs_password, // none was set, or the one set does not open the archive or the entry
    damaged,        // the data is bad, or the library failed on it
    refused,        // not read on purpose: over a size or memory limit, or of an unknown kind
};

struct OpenResult {
    ReadStatus status = ReadStatus::damaged;
    std::vector<ArchiveEntry> entries; // the picture entries, in the archive's order
    // The book's ComicInfo.xml at the top of the archive, when it has one; never a page.
    std::optional<ArchiveEntry> comic_info;
    // The text shown when the book cannot be opened; empty when there is nothing to show.
    std::string message;
};

struct ExtractResult {
    ReadStatus status = ReadStatus::damaged;
    std::vector<uint8_t> bytes; // the entry's bytes when ok
    std::string reason;         // for the log, when not ok
};

class ArchiveHandler {
public:
    ArchiveHandler() = default;
    virtual ~ArchiveHandler();
    ArchiveHandler(const ArchiveHandler &) = delete;
    ArchiveHandler &operator=(const ArchiveHandler &) = delete;

    virtual OpenResult open(const std::string &archive_path) = 0;
    // entry must come from the last open of this reader.
    virtual ExtractResult extract(const ArchiveEntry &entry) = 0;

    // The password for the entries (and headers) that need one; the one it replaces is wiped.
    void set_password(const std::string &password);
    const std::string &password() const { return password_; }

    // Told, while open walks the archive's entries, how many it has walked of how many the
    // archive holds, so that a long listing can be shown above; the reader never draws.
    using ListProgress = std::function<void(uint64_t walked, uint64_t total)>;
    void set_list_progress(ListProgress progress) { list_progress_ = std::move(progress); }

protected:
    void report_walked(uint64_t walked, uint64_t total) const {
        if (list_progress_) list_progress_(walked, total);
    }

    std::string password_;

private:
    ListProgress list_progress_;
};

// The most memory a decoder may set aside for one entry (a dictionary, a model). The libraries
// allocate it whole before the first byte: a damaged or hostile header asking for gigabytes
// must not exhaust a reader with a few hundred megabytes. Real books use 4 to 64 MiB.
inline constexpr uint64_t kMaxDecoderMemoryBytes = uint64_t{256} << 20;

// The reader for an archive kind; the kinds are those of the book model. RAR books are listed
// by name, or by the first bytes of every entry when list_rar_by_content is set.
enum class ArchiveFormat { zip, rar, sevenzip };
std::unique_ptr<ArchiveHandler> make_archive_handler(ArchiveFormat format,
                                                     bool list_rar_by_content = false);

// True for the name of the metadata file at the top of a book ("ComicInfo.xml", in any case);
// one inside a sub-folder is an ordinary file.
bool is_comic_info_name(std::string_view name);

// The result of a failed extraction, with its reason for the log.
ExtractResult extract_failure(ReadStatus status, std::string reason);
