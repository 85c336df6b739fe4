// The offer of the next archive of a series at the end of an archive book.
#pragma once

#include <string>

// Called on the last page of an archive book when "do_start_next_archive" is on.
void offer_next_archive();
extern std::string next_archive_path;
