// One sentence of what a headless run showed, asked and answered, told from its transcript:
// the book opened, the messages and questions, the windows opened and how they were answered
// automatically, whether the viewer ended by itself, and the screenshots taken. Printed at the
// end of a run that turned on automatic answers, so that whoever started the demo on a book
// learns what happened without reading the transcript.
#pragma once

#include <string>
#include <vector>

namespace lmqdesk {

std::string run_account(const std::vector<std::string> &transcript, int screenshots);

// The string in double quotes with C escapes at s[at] (as the transcript writes them), read back;
// at moves past it. False when there is none.
bool read_quoted(const std::string &s, size_t &at, std::string *out);

} // namespace lmqdesk
