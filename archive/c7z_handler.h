// The reader of 7z and CB7 books, and of plain TAR and CBT books, over the 7-Zip codec plug-in
// (through the client layer of archive/sevenzip/). Entries are listed by name; one entry is
// extracted per page through an LmqOutStream. In a solid block, the pages after the one asked
// for are decoded in the same pass and kept in a small look-ahead (archive/c7z_lookahead.h).
#pragma once

#include <memory>

#include "archive/archive_handler.h"
#include "archive/c7z_lookahead.h"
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
    const LookaheadCache &lookahead() const { return lookahead_; }

private:
    void close_archive();
    // Extracts item to out, filling the look-ahead from the same pass; the pass's result.
    bool extract_with_lookahead(const C7ZipArchiveItem &item, LmqOutStream &out);

    C7ZipLibrary library_;
    C7ZipArchive *archive_ = nullptr;
    std::unique_ptr<LmqInStream> input_;
    std::string password_given_; // the password last handed to the archive
    LookaheadCache lookahead_;
};
