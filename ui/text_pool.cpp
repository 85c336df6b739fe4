// Lasting copies of texts for the menu and editor records.
#include "ui/text_pool.h"

#include <deque>
#include <string>

#include "platform/inkview.h"

namespace {

std::deque<std::string> &pool() {
    static std::deque<std::string> texts; // a deque never moves its elements
    return texts;
}

} // namespace

char *text_copy(const char *text) {
    pool().emplace_back(text ? text : "");
    return pool().back().data();
}

char *lang_text_copy(const char *key) {
    return text_copy(GetLangText(key));
}
