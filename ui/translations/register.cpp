// Chooses the table of the viewer's own texts by the platform's language code and hands its
// pairs to the platform's dictionary, once at start-up.
#include <cstring>

#include "settings/current_settings.h"
#include "platform/inkview.h"
#include "ui/translations.h"
#include "ui/translations/tables.h"

namespace {

struct LanguageTable {
    const char *code;
    const Translation *table;
};

// Compared in this order; the first exact match wins.
const LanguageTable kLanguages[] = {
    {"en", kTranslationsEn}, {"fr", kTranslationsFr}, {"pg", kTranslationsPt},
    {"pt", kTranslationsPt}, {"de", kTranslationsDe}, {"nl", kTranslationsNl},
    {"ja", kTranslationsJa}, {"hu", kTranslationsHu}, {"pl", kTranslationsPl},
    {"bg", kTranslationsBg},
};

} // namespace

const Translation *translation_table(const char *language) {
    if (language)
        for (const LanguageTable &l : kLanguages)
            if (std::strcmp(l.code, language) == 0) return l.table;
    return kTranslationsEn;
}

void register_translations() {
    for (const Translation *t = translation_table(g_settings.language.c_str()); t->key; ++t)
        AddTranslation(t->key, t->text);
}
