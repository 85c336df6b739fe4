// Choosing the platform dictionary's table by language code.
#include "desktop/inkview/dictionary/dictionary.h"

#include <cstring>

namespace lmqdesk {

namespace {

// One line per language.
const DictionaryTable *const kTables[] = {
    &kDictionaryEn,
    &kDictionaryFr,
    &kDictionaryPg,
    &kDictionaryPt,
    &kDictionaryDe,
    &kDictionaryNl,
    &kDictionaryJa,
    &kDictionaryHu,
    &kDictionaryPl,
    &kDictionaryBg,
};

// Scans from the top and stops at the first equal key, so a second row with the same key would
// never be reached.
const char *lookup(const DictionaryTable &t, const char *key) {
    for (size_t i = 0; i < t.count; ++i)
        if (std::strcmp(t.entries[i].key, key) == 0) return t.entries[i].text;
    return nullptr;
}

} // namespace

// The result points at a string literal in the tables: it stays valid for the whole run and must
// not be freed. A null language goes straight to English.
const char *platform_text(const char *language, const char *key) {
    if (!key) return nullptr;
    if (language)
        for (const DictionaryTable *t : kTables)
            if (std::strcmp(t->language, language) == 0)
                if (const char *text = lookup(*t, key)) return text;
    return lookup(kDictionaryEn, key);
}

} // namespace lmqdesk
