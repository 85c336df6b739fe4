// The reader of RAR and CBR books over the UnRAR library. No archive stays open between calls:
// every listing and every extraction opens the archive, walks its headers and closes it.
#pragma once

#include "archive/archive_handler.h"

class RarHandler : public ArchiveHandler {
public:
    explicit RarHandler(std::string output_folder) : ArchiveHandler(std::move(output_folder)) {}
    ~RarHandler() override;

    int Open(const std::string &archive_path, std::vector<std::string> &names) override {
        return OpenRar(archive_path, names);
    }
    int UnpackFile(const std::string &entry_name, std::string &path) override {
        return UnpackRarFile(entry_name, path);
    }

    int OpenRar(const std::string &archive_path, std::vector<std::string> &names);
    int UnpackRarFile(const std::string &entry_name, std::string &path);

private:
    std::string archive_path_;
};

// The listing probe handed to the library: for UCM_PROCESSDATA it keeps the first (up to 8)
// bytes of the data in the 8-byte buffer at user_data, for any other message it clears the
// buffer; it always cancels (-1).
int rar_probe_callback(unsigned int message, long user_data, long p1, long p2);
