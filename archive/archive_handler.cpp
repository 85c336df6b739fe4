// The parts every archive reader shares: the password's wiping and the reader for a kind.
#include "archive/archive_handler.h"

#include <strings.h>

#include "archive/c7z_handler.h"
#include "archive/rar_handler.h"
#include "archive/zip_handler.h"

namespace {

// Holds what the archive readers share: wiping passwords, choosing a reader by format, building
// failure results and recognising the metadata file. The writes go through a volatile pointer so
// that the compiler cannot drop them as useless before the text is cleared.
void wipe(std::string &text) {
    volatile char *p = text.data();
    for (size_t i = 0; i < text.size(); ++i) p[i] = '\0';
    text.clear();
}

} // namespace

ArchiveHandler::~ArchiveHandler() { wipe(password_); }

void ArchiveHandler::set_password(const std::string &password) {
    // Wiped before the assignment, which may move to a new buffer and leave the old characters in
    // memory.
    wipe(password_);
    password_ = password;
}

std::unique_ptr<ArchiveHandler> make_archive_handler(ArchiveFormat format,
                                                     bool list_rar_by_content) {
    switch (format) {
    case ArchiveFormat::zip:
        return std::make_unique<ZipHandler>();
    case ArchiveFormat::rar:
        return std::make_unique<RarHandler>(list_rar_by_content);
    case ArchiveFormat::sevenzip:
        return std::make_unique<C7zHandler>();
    }
    // Reached only by a value outside the three formats; callers then get null.
    return nullptr;
}

ExtractResult extract_failure(ReadStatus status, std::string reason) {
    ExtractResult result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

bool is_comic_info_name(std::string_view name) {
    constexpr std::string_view kName = "ComicInfo.xml";
    // The lengths are compared first, so "sub/ComicInfo.xml" fails, and strncasecmp stays within a
    // view that need not end in a null.
    return name.size() == kName.size() && strncasecmp(name.data(), kName.data(), kName.size()) == 0;
}
