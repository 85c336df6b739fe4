// The platform's own dictionary of "@" keys: one table per language, each in its own file
// (en.cpp, ...), chosen by the language code. Adding a language is one file and one line in
// dictionary.cpp's list.
#pragma once

#include <cstddef>

namespace lmqdesk {

struct DictionaryEntry {
    const char *key;
    const char *text;
};

struct DictionaryTable {
    const char *language; // "en", "de", ...
    const DictionaryEntry *entries;
    size_t count;
};

extern const DictionaryTable kDictionaryEn;

// The text for key in the language's table (English when the language has no table, or the
// table lacks the key); null when no table knows the key.
const char *platform_text(const char *language, const char *key);

} // namespace lmqdesk
