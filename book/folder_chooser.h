// The folder chooser over the two storage roots, and the offer of the next archive of a series.
#pragma once

#include <string>
#include <vector>

void show_folder_chooser();
void on_chooser_pick(long long position);
// Called on the last page of an archive book when "do_start_next_archive" is on.
void offer_next_archive();
extern std::string next_archive_path;

// The chooser's entries for a browse folder (no trailing "/"; empty lists the storage roots):
// the folder itself with "/", its parent as folder + "/../", then its sub-folders (ending in
// "/") and its archives and pictures in natural order, EPUB files left out.
std::vector<std::string> chooser_entries(const std::string &browse_folder);
// Back to the storage roots, as at the start of a run.
void reset_folder_chooser();
// The folder the chooser lists now; empty while it lists the storage roots.
const std::string &chooser_browse_folder();
// The archive after infile among the archives directly in infile's folder, in natural order;
// empty when infile is the last one or is not found there.
std::string find_next_archive(const std::string &infile);
