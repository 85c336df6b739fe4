// The chooser's listing: the storage roots and the entries of one browse folder, and the
// series of archives a book belongs to.
#pragma once

#include <string>
#include <vector>

// The device folders the chooser starts from, in their order.
inline constexpr int kStorageRootCount = 2;
// The host path of storage root i (0: the device memory, 1: the memory card).
std::string storage_root(int index);
// The chooser's entries for a browse folder (no trailing "/"; empty lists the storage roots):
// the folder itself with "/", its parent as folder + "/../", then its sub-folders (ending in
// "/") and its archives and pictures in natural order, EPUB files left out.
std::vector<std::string> chooser_entries(const std::string &browse_folder);
// The archive after infile among the archives directly in infile's folder, in natural order;
// empty when infile is the last one or is not found there.
std::string find_next_archive(const std::string &infile);
