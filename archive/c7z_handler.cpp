// 7z, CB7, TAR and CBT books. The format is chosen by the file's first bytes, except for names
// ending in ".tar" or ".cbt", which go by their extension. Names are converted from the
// plug-in's UTF-16 explicitly, so they list and match the same in every locale.
#include "archive/c7z_handler.h"

#include <cerrno>
#include <unistd.h>

#include "app/log.h"
#include "archive/output_file.h"
#include "archive/wide_names.h"
#include "image/image_type.h"
#include "platform/inkview.h"

C7zHandler::C7zHandler(std::string output_folder) : ArchiveHandler(std::move(output_folder)) {
    if (!library_.Init()) log_printf("C7z Init failed");
}

C7zHandler::~C7zHandler() {
    close_archive();
    library_.Deinit();
    for (char &c : password_given_) c = '\0';
}

void C7zHandler::close_archive() {
    if (archive_) {
        archive_->Close();
        delete archive_;
        archive_ = nullptr;
    }
    input_.reset();
    password_given_.clear();
    clear_cache(lookahead_);
}

bool C7zHandler::extract_with_lookahead(const C7ZipArchiveItem &item, LmqOutStream &out) {
    // What an earlier pass kept is dropped before this one allocates.
    clear_cache(lookahead_);
    std::vector<const C7ZipArchiveItem *> ahead = choose_lookahead(*archive_, item);
    std::vector<std::unique_ptr<MemoryOutStream>> buffers;
    std::vector<C7ZipExtraOutput> extras;
    for (const C7ZipArchiveItem *a : ahead) {
        buffers.push_back(std::make_unique<MemoryOutStream>(static_cast<size_t>(a->GetSize())));
        C7ZipExtraOutput extra;
        extra.index = a->GetArchiveIndex();
        extra.out = buffers.back().get();
        extras.push_back(extra);
    }
    bool ok = archive_->Extract(&item, &out, extras);
    if (!ok) return false;
    for (size_t i = 0; i < extras.size(); ++i) {
        if (!extras[i].ok || !buffers[i]->complete()) continue;
        lookahead_.entries.push_back(LookaheadEntry{extras[i].index, buffers[i]->take()});
    }
    return true;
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
        LmqOutStream out(path);
        if (!out.is_open()) {
            show_archive_message("Unpack7zFile: couldn't open output file %s: error = %d\n",
                                 path.c_str(), static_cast<int>(-out.written()));
            path.clear();
            return 0;
        }
        int result = 0;
        bool ok = true;
        std::string cached;
        if (take_cached(lookahead_, i, cached)) {
            unsigned int done = 0;
            ok = cached.empty() ||
                 (out.Write(cached.data(), static_cast<unsigned int>(cached.size()), &done) == 0 &&
                  done == cached.size());
        } else {
            ok = extract_with_lookahead(*item, out);
        }
        if (!out.close()) ok = false;
        if (!ok) {
            // Whatever reached the file before the failure was found is not kept.
            unlink(path.c_str());
            path.clear();
            if (library_.GetLastError() == lib7zip::LIB7ZIP_NEED_PASSWORD) {
                show_archive_message("%s", GetLangText("@PasswordNotMatch"));
                result = 1;
            }
        }
        return result;
    }
    return 0;
}
