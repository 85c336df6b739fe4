/*
 * Passes one path between runs through a single file that is consumed on reading.
 */
#include "settings/previous_archive.h"

#include <cstdio>
#include <unistd.h>

#include "platform/device_paths.h"

std::optional<std::string> take_previous_archive() {
    const std::string path = device_path(paths::kPreviousArchive);
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string content;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0 && size < 65536 && std::fseek(f, 0, SEEK_SET) == 0) {
            content.resize(static_cast<size_t>(size));
            // Shrinks to the bytes really read, so a short read leaves no zero padding.
            content.resize(std::fread(content.data(), 1, content.size(), f));
        }
    }
    std::fclose(f);
    // Removed even when the content proves empty or too long, so a hand-over is tried only once.
    unlink(path.c_str());
    auto nul = content.find('\0');
    if (nul != std::string::npos) content.resize(nul);
    if (content.empty()) return std::nullopt;
    return content;
}

bool write_previous_archive(const std::string &archive_path) {
    const std::string path = device_path(paths::kPreviousArchive);
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = std::fwrite(archive_path.c_str(), 1, archive_path.size() + 1, f) ==
              archive_path.size() + 1;
    // fclose comes first so that the file is closed even after a short write; its flush can fail
    // as well.
    return std::fclose(f) == 0 && ok;
}
