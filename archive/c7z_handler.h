// The reader of 7z and CB7 books, and of plain TAR and CBT books, over the 7-Zip codec plug-in
// (through the client layer of archive/sevenzip/). Entries are listed by name; one entry is
// extracted per page into memory. A page of a solid block comes from a helper that decodes the
// rest of the block once and streams it (archive/c7z_stream.h), so that reading forward does
// not decode the block from its start for every page. A book is listed first in a helper held
// to a fixed address space (archive/c7z_open_probe.h), so that a header declaring huge sizes is
// refused instead of exhausting the viewer's memory. An entry's index is its archive index.
#pragma once

#include <memory>

#include "archive/archive_handler.h"
#include "archive/c7z_stream.h"
#include "archive/lmq_streams.h"
#include "archive/sevenzip/lib7zip.h"

class C7zHandler : public ArchiveHandler {
public:
    C7zHandler();
    ~C7zHandler() override;

    OpenResult open(const std::string &archive_path) override;
    ExtractResult extract(const ArchiveEntry &entry) override;

    // The open archive (null before open), for its work counters.
    const C7ZipArchive *archive() const { return archive_; }
    // The streaming helper of solid blocks (its pid, its entries, how many were started).
    const C7zStream &stream() const { return stream_; }

private:
    // How an extraction ended: the entry read whole, failed, or failed for its password.
    enum class Outcome { intact, failed, need_password };

    void close_archive();
    // Extracts the item through the streaming helper when its block is streamed, else (or
    // when the helper failed) in this process.
    Outcome extract_item(const C7ZipArchiveItem &item, MemoryOutStream &out);

    C7ZipLibrary library_;
    C7ZipArchive *archive_ = nullptr;
    std::unique_ptr<LmqInStream> input_;
    std::string password_given_;   // the password last handed to the archive
    uint64_t passwords_given_ = 0; // how many times a password was handed to it
    C7zStream stream_;
};
