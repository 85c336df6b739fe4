// The folder chooser over the two storage roots, and the offer of the next archive of a series.
#pragma once

#include <string>

void show_folder_chooser();
void on_chooser_pick(long long position);
// Called on the last page of an archive book when "do_start_next_archive" is on.
void offer_next_archive();
extern std::string next_archive_path;
