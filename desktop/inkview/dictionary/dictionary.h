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
extern const DictionaryTable kDictionaryFr;
extern const DictionaryTable kDictionaryPg;
extern const DictionaryTable kDictionaryPt;
extern const DictionaryTable kDictionaryDe;
extern const DictionaryTable kDictionaryNl;
extern const DictionaryTable kDictionaryJa;
extern const DictionaryTable kDictionaryHu;
extern const DictionaryTable kDictionaryPl;
extern const DictionaryTable kDictionaryBg;

// The text for key in the language's table (English when the language has no table, or the
// table lacks the key); null when no table knows the key.
const char *platform_text(const char *language, const char *key);

} // namespace lmqdesk
