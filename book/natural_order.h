// Natural name order: numbers inside names compare by value, letters without regard to case,
// folder entries (ending in "/") first. Used for pages, the folder chooser and series.
#pragma once

#include <string>
#include <vector>

bool page_name_less(const std::string &x, const std::string &y);
// Sorts in place by page_name_less. Safe for any answers of the relation (it is not a strict
// weak ordering for every set of names): never reads outside the list.
void sort_names(std::vector<std::string> &names);
