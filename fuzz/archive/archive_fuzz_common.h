// Shared body of the archive fuzz targets: the bytes become an archive file (the readers open
// archives by path) in the folder of this process under TMPDIR (fuzz/temp_folder.h), the
// reader lists it and extracts its first page into memory; the folder goes after every input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "archive/archive_handler.h"
#include "fuzz/temp_folder.h"

namespace archfuzz {

inline void list_and_extract_first(ArchiveFormat format, const std::string &archive_name,
                                   const uint8_t *data, size_t size,
                                   bool list_rar_by_content = false) {
    const std::string path = fuzztemp::write_input(archive_name, data, size);
    std::unique_ptr<ArchiveHandler> reader = make_archive_handler(format, list_rar_by_content);
    OpenResult opened = reader->open(path);
    if (opened.status == ReadStatus::ok && !opened.entries.empty()) {
        reader->set_password("fuzz");
        reader->extract(opened.entries.front());
    }
    reader.reset();
    fuzztemp::remove_process_folder();
}

} // namespace archfuzz
