// Looking up texts: the viewer's registered texts, then the platform's dictionary in the
// configured language, then the key itself.
#pragma once

#include <string>

namespace lmqdesk {

const char *translate(const char *key);
// How a window shows a text the viewer passed: "@" keys translated, other texts as they are.
std::string shown_text(const std::string &text);
void reset_texts();

} // namespace lmqdesk
