// The reader of 7z and CB7 books, and of plain TAR and CBT books, over the 7-Zip codec plug-in
// (through the client layer of archive/sevenzip/). Entries are listed by name; one entry is
// extracted per page through an LmqOutStream. A page of a solid block comes from a helper that
// decodes the rest of the block once and streams it (archive/c7z_stream.h), so that reading
// forward does not decode the block from its start for every page.
#pragma once

#include <memory>
#include <optional>

#include "archive/archive_handler.h"
#include "archive/c7z_stream.h"
#include "archive/lmq_streams.h"
#include "archive/sevenzip/lib7zip.h"

class C7zHandler : public ArchiveHandler {
public:
    explicit C7zHandler(std::string output_folder);
    ~C7zHandler() override;

    int Open(const std::string &archive_path, std::vector<std::string> &names) override {
        return Open7z(archive_path, names);
    }
    int UnpackFile(const std::string &entry_name, std::string &path) override {
        return Unpack7zFile(entry_name, path);
    }

    int Open7z(const std::string &archive_path, std::vector<std::string> &names);
    int Unpack7zFile(const std::string &entry_name, std::string &path);

    // The open archive (null before Open7z), for its work counters.
    const C7ZipArchive *archive() const { return archive_; }
    // The streaming helper of solid blocks (its pid, its entries, how many were started).
    const C7zStream &stream() const { return stream_; }

private:
    // How an extraction ended: the entry written whole, failed, or failed for its password.
    enum class Outcome { intact, failed, need_password };

    void close_archive();
    // Extracts the item at path through the streaming helper when its block is streamed, else
    // (or when the helper failed) in this process.
    // out is open on path; it may be made afresh there for a retry.
    Outcome extract(const C7ZipArchiveItem &item, std::optional<LmqOutStream> &out,
                    const std::string &path);

    C7ZipLibrary library_;
    C7ZipArchive *archive_ = nullptr;
    std::unique_ptr<LmqInStream> input_;
    std::string password_given_; // the password last handed to the archive
    uint64_t passwords_given_ = 0; // how many times a password was handed to it
    C7zStream stream_;
};
