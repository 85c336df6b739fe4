// Starting the viewer again on the book it handed over with OpenBook: the same executable,
// replacing this process, with the book's path as its one argument.
#pragma once

#include <string>

namespace lmqdesk {

inline constexpr const char *kOwnExecutable = "/proc/self/exe";

// Returns only when the executable cannot be started (the reason is printed).
void restart_viewer(const std::string &book);

} // namespace lmqdesk
