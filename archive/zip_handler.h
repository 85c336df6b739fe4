// The reader of ZIP and CBZ books over libzip. The archive stays open from open until the
// reader is destroyed; pages are found by their first bytes and extracted into memory.
#pragma once

#include "archive/archive_handler.h"
#include "archive/zip_inflate.h"

class ZipHandler : public ArchiveHandler {
public:
    ZipHandler() = default;
    ~ZipHandler() override;

    OpenResult open(const std::string &archive_path) override;
    ExtractResult extract(const ArchiveEntry &entry) override;

private:
    bool is_picture_entry(zip_uint64_t index, const char *name);
    ExtractResult read_stream(const zip_stat_t &st, zip_uint16_t method);

    zip *archive_ = nullptr;
    WholeInflater inflater_;
};
