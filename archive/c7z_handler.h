// The reader of 7z and CB7 books, and of plain TAR and CBT books, over the 7-Zip codec plug-in
// (through the client layer of archive/sevenzip/). Entries are listed by name; one entry is
// extracted per page through an LmqOutStream.
#pragma once

#include <memory>

#include "archive/archive_handler.h"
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

private:
    void close_archive();

    C7ZipLibrary library_;
    C7ZipArchive *archive_ = nullptr;
    std::unique_ptr<LmqInStream> input_;
    std::string password_given_; // the password last handed to the archive
};
