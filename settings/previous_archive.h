// The hand-over of the previous archive's path to the next run, through a file under /tmp:
// the next volume of a series starts with the settings of the volume before it.
#pragma once

#include <optional>
#include <string>

// Start-up: the path the previous run handed over, if any; the file is removed.
std::optional<std::string> take_previous_archive();
// The path's bytes followed by one zero byte; false when the file could not be written.
bool write_previous_archive(const std::string &archive_path);
