// 7z, CB7, TAR and CBT books. The format is chosen by the file's first bytes, except for names
// ending in ".tar" or ".cbt", which go by their extension. Names are converted from the
// plug-in's UTF-16 explicitly, so they list and match the same in every locale.
#include "archive/c7z_handler.h"

#include <optional>

#include "archive/c7z_open_probe.h"
#include "archive/wide_names.h"
#include "image/ibitmap.h"
#include "image/image_type.h"
#include "platform/log.h"

namespace {

// How long one page may take to arrive from the streaming helper, the entries it passes over
// included, before the helper is stopped and the page counts as damaged.
constexpr int kHelperTimeoutMs = 60 * 1000;

// How long listing a book in the helper may take before the book counts as damaged.
constexpr int kListingTimeoutMs = 60 * 1000;

// Folders, links, devices and pipes are no pages.
bool is_page_item(const C7ZipArchiveItem &item) {
    return !item.IsDir() && !item.IsSymLink() && item.IsRegularFile();
}

} // namespace

C7zHandler::C7zHandler() {
    if (!library_.Init()) log_printf("C7z Init failed");
}

C7zHandler::~C7zHandler() {
    close_archive(); // also wipes the password last given
    library_.Deinit();
}

void C7zHandler::close_archive() {
    // The helper reads the archive: it goes first.
    c7z_stream_stop(stream_);
    if (archive_) {
        archive_->Close();
        delete archive_;
        archive_ = nullptr;
    }
    input_.reset();
    for (char &c : password_given_) c = '\0';
    password_given_.clear();
}

C7zHandler::Outcome C7zHandler::extract_item(const C7ZipArchiveItem &item, MemoryOutStream &out) {
    const unsigned int index = item.GetArchiveIndex();
    // A helper behind the entry, past it, in another block or with an older password is of no
    // use: a new one starts at the entry when the entry begins a stretch of its block.
    if (stream_.password_generation != passwords_given_ || !c7z_stream_delivers(stream_, index)) {
        c7z_stream_stop(stream_);
        std::vector<unsigned int> entries = c7z_block_entries(*archive_, index);
        if (entries.size() > 1)
            c7z_stream_start(stream_, *archive_, *input_, std::move(entries), passwords_given_);
    }
    if (c7z_stream_delivers(stream_, index)) {
        switch (c7z_stream_take(stream_, index, out, kHelperTimeoutMs)) {
        case C7zTake::intact:
            return Outcome::intact;
        case C7zTake::need_password:
            return Outcome::need_password;
        case C7zTake::damaged:
        case C7zTake::output_failed:
        case C7zTake::timed_out:
            return Outcome::failed;
        case C7zTake::broken:
            // The helper died or broke its stream: the entry is extracted here once, afresh.
            log_printf("7z reader: helper failed on entry %u, extracting it directly", index);
            out.clear();
            break;
        }
    }
    if (archive_->Extract(&item, &out) && !out.failed()) return Outcome::intact;
    return library_.GetLastError() == lib7zip::LIB7ZIP_NEED_PASSWORD ? Outcome::need_password
                                                                     : Outcome::failed;
}

OpenResult C7zHandler::open(const std::string &archive_path) {
    close_archive();
    OpenResult result;
    const bool by_signature =
        !(ends_with_nocase(archive_path, ".tar") || ends_with_nocase(archive_path, ".cbt"));
    input_ = std::make_unique<LmqInStream>(archive_path);
    int error = 0;
    uint64_t size_bits = 0;
    input_->GetSize(&size_bits);
    const int64_t size = static_cast<int64_t>(size_bits);
    // Encrypted headers need the password before anything can be listed.
    const std::wstring password = utf8_to_utf16_units(password_);
    const std::wstring *given = password_.empty() ? nullptr : &password;
    if (size < 0) {
        error = static_cast<int>(-size);
    } else {
        // Listed first where a header of huge declared sizes cannot exhaust the viewer's memory.
        const C7zProbeResult probe = c7z_probe_open(library_, archive_path, by_signature, given,
                                                    kListingRoomBytes, kListingTimeoutMs);
        if (probe.outcome == C7zProbe::over_memory || probe.outcome == C7zProbe::timed_out) {
            input_.reset();
            result.status = probe.outcome == C7zProbe::over_memory ? ReadStatus::refused
                                                                   : ReadStatus::damaged;
            result.message = "Open7z: couldn't list archive " + archive_path +
                             (probe.outcome == C7zProbe::over_memory
                                  ? ": it needs more memory than allowed\n"
                                  : ": listing it took too long\n");
            return result;
        }
        if (probe.outcome == C7zProbe::listed && probe.error != 0)
            error = probe.error; // not tried again here, outside the helper's room
        else if (!library_.OpenArchive(input_.get(), &archive_, by_signature, given))
            error = library_.GetLastError();
    }
    if (error != 0) {
        archive_ = nullptr;
        input_.reset();
        result.status = error == lib7zip::LIB7ZIP_NEED_PASSWORD ? ReadStatus::needs_password
                                                                : ReadStatus::damaged;
        result.message = "Open7z: couldn't open archive " + archive_path +
                         ": error = " + std::to_string(error) + "\n";
        return result;
    }
    result.status = ReadStatus::ok;
    unsigned int count = 0;
    archive_->GetItemCount(&count);
    for (unsigned int i = 0; i < count; ++i) {
        report_walked(uint64_t{i} + 1, count);
        C7ZipArchiveItem *item = nullptr;
        if (!archive_->GetItemInfo(i, &item) || !is_page_item(*item)) continue;
        std::optional<std::string> name = utf16_units_to_utf8(item->GetFullPath());
        if (!name) {
            log_printf("Open7z: entry %u has an unconvertible name, passed over", i);
            continue;
        }
        if (is_comic_info_name(*name)) {
            if (!result.comic_info) result.comic_info = ArchiveEntry{*name, i, item->GetSize()};
        } else if (has_image_extension(*name)) {
            result.entries.push_back({*name, i, item->GetSize()});
        }
    }
    return result;
}

ExtractResult C7zHandler::extract(const ArchiveEntry &entry) {
    if (!archive_) return extract_failure(ReadStatus::damaged, "7z reader: no archive open");
    // A password typed after a wrong one must reach the archive too.
    if (!password_.empty() && (!archive_->IsPasswordSet() || password_ != password_given_)) {
        archive_->SetArchivePassword(utf8_to_utf16_units(password_));
        password_given_ = password_;
        ++passwords_given_;
    }
    C7ZipArchiveItem *item = nullptr;
    unsigned int count = 0;
    archive_->GetItemCount(&count);
    if (entry.index >= count || !archive_->GetItemInfo(static_cast<unsigned int>(entry.index), &item) ||
        !is_page_item(*item) || utf16_units_to_utf8(item->GetFullPath()) != entry.name)
        return extract_failure(ReadStatus::damaged, "7z entry " + entry.name + " not found");
    log_printf("Trying i = %u", item->GetArchiveIndex());
    if (item->IsEncrypted() && password_.empty())
        return extract_failure(ReadStatus::needs_password,
                               "7z entry " + entry.name + " needs a password");
    // Checked before anything is decoded: the plug-in would set the memory aside first.
    if (item->DecoderMemory() > kMaxDecoderMemoryBytes) {
        std::string reason = "7z entry " + entry.name + " needs " +
                             std::to_string(item->DecoderMemory() >> 20) +
                             " MiB to decode, not unpacked";
        log_printf("%s", reason.c_str());
        return extract_failure(ReadStatus::refused, std::move(reason));
    }
    if (item->GetSize() > kMaxImageBytes) {
        std::string reason = "7z entry " + entry.name + " is " + std::to_string(item->GetSize()) +
                             " bytes, over the page limit";
        log_printf("%s", reason.c_str());
        return extract_failure(ReadStatus::refused, std::move(reason));
    }
    MemoryOutStream out;
    switch (extract_item(*item, out)) {
    case Outcome::intact: {
        ExtractResult result;
        result.status = ReadStatus::ok;
        result.bytes = std::move(out.bytes());
        return result;
    }
    case Outcome::need_password:
        return extract_failure(ReadStatus::needs_password,
                               "7z entry " + entry.name + ": the password does not open it");
    case Outcome::failed:
        break;
    }
    return extract_failure(out.failed() ? ReadStatus::refused : ReadStatus::damaged,
                           "7z entry " + entry.name + " could not be extracted");
}
