// The viewer's own texts in nine languages, registered with the platform by language code.
#pragma once

struct Translation {
    const char *key;
    const char *text;
};

inline constexpr int kTranslationKeys = 87;

// The table for a language code ("pg" and "pt" share one; unknown codes give English).
const Translation *translation_table(const char *language);
void register_translations();
