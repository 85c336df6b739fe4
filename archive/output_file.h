// Where an extracted entry goes and how its file is created. Every reader writes an entry only
// as output folder + the last component of its name, into a file it has just created itself.
#pragma once

#include <optional>
#include <string>

// output folder + the part of entry_name after its last "/". None when that part is empty,
// "." or "..": such an entry is never extracted.
std::optional<std::string> entry_output_path(const std::string &output_folder,
                                             const std::string &entry_name);

// Sets path to entry_output_path() and removes whatever has that name, so that a failed
// extraction leaves no stale page behind. False, with path empty, when the entry is never
// extracted.
bool prepare_output_path(const std::string &output_folder, const std::string &entry_name,
                         std::string &path);

// Removes whatever has the name path, then creates a new file there exclusively, without
// following a link planted under that name (read-write, mode 0600). A descriptor, or -1 with
// errno set.
int create_output_file(const std::string &path);
