// 7z, CB7, TAR and CBT books. The format is chosen by the file's first bytes, except for names
// ending in ".tar" or ".cbt", which go by their extension. Names are converted from the
// plug-in's UTF-16 explicitly, so they list and match the same in every locale.
#include "archive/c7z_handler.h"

#include <cerrno>
#include <optional>
#include <unistd.h>

#include "platform/log.h"
#include "archive/output_file.h"
#include "archive/wide_names.h"
#include "image/image_type.h"
#include "platform/inkview.h"

namespace {

// How long one page may take to arrive from the streaming helper, the entries it passes over
// included, before the helper is stopped and the page counts as damaged.
constexpr int kHelperTimeoutMs = 60 * 1000;

} // namespace

C7zHandler::C7zHandler(std::string output_folder) : ArchiveHandler(std::move(output_folder)) {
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

C7zHandler::Outcome C7zHandler::extract(const C7ZipArchiveItem &item,
                                        std::optional<LmqOutStream> &out,
                                        const std::string &path) {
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
        switch (c7z_stream_take(stream_, index, *out, kHelperTimeoutMs)) {
        case C7zTake::intact:
            return out->close() ? Outcome::intact : Outcome::failed;
        case C7zTake::need_password:
            return Outcome::need_password;
        case C7zTake::damaged:
        case C7zTake::output_failed:
        case C7zTake::timed_out:
            return Outcome::failed;
        case C7zTake::broken:
            // The helper died or broke its stream: the entry is extracted here once, into a
            // file made afresh.
            log_printf("7z reader: helper failed on entry %u, extracting it directly", index);
            out->close();
            out.reset();
            out.emplace(path);
            if (!out->is_open()) return Outcome::failed;
            break;
        }
    }
    bool ok = archive_->Extract(&item, &*out);
    if (!out->close()) ok = false;
    if (ok) return Outcome::intact;
    return library_.GetLastError() == lib7zip::LIB7ZIP_NEED_PASSWORD ? Outcome::need_password
                                                                     : Outcome::failed;
}

int C7zHandler::Open7z(const std::string &archive_path, std::vector<std::string> &names) {
    close_archive();
    const bool by_signature =
        !(ends_with_nocase(archive_path, ".tar") || ends_with_nocase(archive_path, ".cbt"));
    input_ = std::make_unique<LmqInStream>(archive_path);
    int error = 0;
    uint64_t size_bits = 0;
    input_->GetSize(&size_bits);
    int64_t size = static_cast<int64_t>(size_bits);
    if (size < 0) {
        error = static_cast<int>(-size);
    } else if (!library_.OpenArchive(input_.get(), &archive_, by_signature)) {
        error = library_.GetLastError();
    }
    if (error != 0) {
        archive_ = nullptr;
        input_.reset();
        show_archive_message("Open7z: couldn't open archive %s: error = %d\n",
                             archive_path.c_str(), error);
        return 1;
    }
    names.clear();
    unsigned int count = 0;
    archive_->GetItemCount(&count);
    for (unsigned int i = 0; i < count; ++i) {
        C7ZipArchiveItem *item = nullptr;
        if (!archive_->GetItemInfo(i, &item) || item->IsDir() || item->IsSymLink()) continue;
        std::optional<std::string> name = utf16_units_to_utf8(item->GetFullPath());
        if (!name) {
            log_printf("Open7z: entry %u has an unconvertible name, passed over", i);
            continue;
        }
        if (has_image_extension(*name)) names.push_back(*name);
    }
    return 0;
}

int C7zHandler::Unpack7zFile(const std::string &entry_name, std::string &path) {
    if (!archive_) {
        show_archive_message("Unpack7zFile");
        return 0;
    }
    // A password typed after a wrong one must reach the archive too.
    if (!password_.empty() && (!archive_->IsPasswordSet() || password_ != password_given_)) {
        archive_->SetArchivePassword(utf8_to_utf16_units(password_));
        password_given_ = password_;
        ++passwords_given_;
    }
    if (!prepare_output_path(output_folder_, entry_name, path)) return 0;

    unsigned int count = 0;
    archive_->GetItemCount(&count);
    for (unsigned int i = 0; i < count; ++i) {
        C7ZipArchiveItem *item = nullptr;
        if (!archive_->GetItemInfo(i, &item) || item->IsDir() || item->IsSymLink()) continue;
        log_printf("Trying i = %d", static_cast<int>(i));
        std::optional<std::string> name = utf16_units_to_utf8(item->GetFullPath());
        if (!name || *name != entry_name) continue;

        if (item->IsEncrypted() && password_.empty()) {
            path.clear();
            return 1;
        }
        std::optional<LmqOutStream> out;
        out.emplace(path);
        if (!out->is_open()) {
            show_archive_message("Unpack7zFile: couldn't open output file %s: error = %d\n",
                                 path.c_str(), static_cast<int>(-out->written()));
            path.clear();
            return 0;
        }
        int result = 0;
        Outcome outcome = extract(*item, out, path);
        out.reset();
        if (outcome != Outcome::intact) {
            // Whatever reached the file before the failure was found is not kept.
            unlink(path.c_str());
            path.clear();
            if (outcome == Outcome::need_password) {
                show_archive_message("%s", GetLangText("@PasswordNotMatch"));
                result = 1;
            }
        }
        return result;
    }
    return 0;
}
