// The second guard over an unpacked folder: whatever tar made that is not a plain file or a
// folder goes, and what stays gets this user as owner and ordinary permissions.
#pragma once

#include <string>

// Removes links, devices, FIFOs and sockets and files with more than one name (hard links);
// files become 0644 and folders 0755 (the top folder keeps its own mode), owned by this user.
void tidy_unpacked_tree(const std::string &folder);
