// The reader of ZIP and CBZ books over libzip. The archive stays open from Open until the
// reader is destroyed; pages are found by their first bytes and extracted into a freshly
// created output file.
#pragma once

#include "archive/archive_handler.h"
#include "archive/zip_inflate.h"

class ZipHandler : public ArchiveHandler {
public:
    explicit ZipHandler(std::string output_folder) : ArchiveHandler(std::move(output_folder)) {}
    ~ZipHandler() override;

    int Open(const std::string &archive_path, std::vector<std::string> &names) override {
        return OpenZip(archive_path, names);
    }
    int UnpackFile(const std::string &entry_name, std::string &path) override {
        return UnpackZipFile(entry_name, path);
    }

    int OpenZip(const std::string &archive_path, std::vector<std::string> &names);
    int UnpackZipFile(const std::string &entry_name, std::string &path);

private:
    bool is_picture_entry(unsigned long long index, const char *name);

    zip *archive_ = nullptr;
    WholeInflater inflater_;
};
