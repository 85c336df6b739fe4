// Removing a folder with everything in it, never following a symbolic link: a link inside
// is removed itself, and a folder that is itself a link loses only the link.
#pragma once

#include <string>

// 0 when everything was removed (or nothing was there).
int remove_tree(const std::string &path);
