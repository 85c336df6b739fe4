// The nine tables of the viewer's own texts, the choice by language code and the registration
// with the platform; and the platform dictionary of the stand-in, which must leave no English
// behind in any of the nine languages.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "settings/current_settings.h"
#include "desktop/inkview/dictionary/dictionary.h"
#include "platform/inkview.h"
#include "tests/support/test_support.h"
#include "ui/translations.h"

namespace {

// Compares the viewer's text tables with the English one, which sets the keys, their order and
// where line breaks occur, then checks that registration makes the platform lookup return the
// texts of the chosen table. The last test checks the platform dictionary in a similar way, but
// compares its keys as sets, without regard to order. The codes below drive the table tests: ten
// codes lead to nine tables, since "pg" and "pt" share one.
const char *const kCodes[] = {"en", "fr", "pg", "pt", "de", "nl", "ja", "hu", "pl", "bg"};

std::vector<std::string> keys_of(const Translation *t) {
    std::vector<std::string> keys;
    // The end of a table is the entry with a null key; without it this walk would run past the
    // array.
    for (; t->key; ++t)
        keys.push_back(t->key);
    return keys;
}

TEST(Translations, EveryTableHoldsTheEnglishKeysInOrder) {
    const Translation *en = translation_table("en");
    const std::vector<std::string> english = keys_of(en);
    // Fatal on failure, because the loop further down indexes the tables by this count and does
    // not look for the null key.
    ASSERT_EQ(english.size(), size_t(kTranslationKeys));
    EXPECT_EQ(english.front(), "@Program_name");
    EXPECT_EQ(english.back(), "@About");
    // A set drops repeats, so equal sizes mean that no key occurs twice.
    EXPECT_EQ(std::set<std::string>(english.begin(), english.end()).size(), english.size());
    for (const char *code : kCodes) {
        SCOPED_TRACE(code);
        const Translation *t = translation_table(code);
        EXPECT_EQ(keys_of(t), english);
        for (int i = 0; i < kTranslationKeys; ++i) {
            SCOPED_TRACE(t[i].key);
            ASSERT_NE(t[i].text, nullptr);
            // Comparing the two flags works both ways: the English translator credit must be
            // empty, and every other text must not be.
            const bool english_credit =
                std::strcmp(code, "en") == 0 && std::strcmp(t[i].key, "@Translation_by") == 0;
            EXPECT_EQ(std::strlen(t[i].text) == 0, english_credit);
            // Only the presence of a line break has to agree with the English text, not the number
            // of breaks.
            EXPECT_EQ(std::strchr(t[i].text, '\n') != nullptr,
                      std::strchr(en[i].text, '\n') != nullptr);
        }
    }
}

TEST(Translations, LanguageCodesChooseTheirTables) {
    const Translation *en = translation_table("en");
    // Pointers are compared, so both codes must return the very same table, not two with equal
    // contents.
    EXPECT_EQ(translation_table("pg"), translation_table("pt"));
    std::set<const Translation *> distinct;
    for (const char *code : kCodes)
        distinct.insert(translation_table(code));
    EXPECT_EQ(distinct.size(), 9u);
    // Exact comparison only: anything else is English.
    for (const char *other : {"es", "", "EN", "fr_FR", "d", "ru"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(translation_table(other), en);
    }
    EXPECT_EQ(translation_table(nullptr), en);
    // Each non-English table is a translation, not a copy of the English one.
    for (const char *code : kCodes) {
        if (std::strcmp(code, "en") == 0) continue;
        SCOPED_TRACE(code);
        const Translation *t = translation_table(code);
        int same = 0;
        for (int i = 0; i < kTranslationKeys; ++i)
            same += std::strcmp(t[i].text, en[i].text) == 0;
        // Up to seven texts may equal the English ones, which leaves room for words that are the
        // same in both languages.
        EXPECT_LT(same, 8);
    }
}

// The expected text is written out so that one lookup per language is checked against a literal,
// not only against the table that was registered.
struct Registered {
    const char *language;
    const char *fit_page;
};

TEST(Translations, RegistrationFollowsTheLanguageSetting) {
    lmqtest::use_fresh_device_root();
    const Registered cases[] = {
        {"en", "Fit page"},       {"es", "Fit page"},     {"de", "Ganze Seite"},
        {"pg", "Ajustar página"}, {"fr", "Page entière"},
    };
    for (const Registered &c : cases) {
        SCOPED_TRACE(c.language);
        g_settings.language = c.language;
        // Registration takes the language from the settings, so the setting must be assigned
        // first. Every round runs on top of the previous one, and its texts must replace those
        // already registered.
        register_translations();
        EXPECT_STREQ(GetLangText("@Fit_page"), c.fit_page);
        const Translation *t = translation_table(c.language);
        for (; t->key; ++t)
            EXPECT_STREQ(GetLangText(t->key), t->text) << t->key;
    }
    g_settings.language = "en";
    register_translations();
    // French was registered last, so an empty result shows that an empty text also replaces an
    // earlier one.
    EXPECT_STREQ(GetLangText("@Translation_by"), "");
    EXPECT_STREQ(GetLangText("@Program_name"), "lumaquire");
}

// The stand-in platform's dictionary: every language table holds exactly the English keys,
// each with a text of its own ("OK" and the angles may stay as they are).
TEST(PlatformDictionary, EveryLanguageCoversTheEnglishKeys) {
    using lmqdesk::DictionaryTable;
    const DictionaryTable *tables[] = {
        &lmqdesk::kDictionaryFr, &lmqdesk::kDictionaryPg, &lmqdesk::kDictionaryPt,
        &lmqdesk::kDictionaryDe, &lmqdesk::kDictionaryNl, &lmqdesk::kDictionaryJa,
        &lmqdesk::kDictionaryHu, &lmqdesk::kDictionaryPl, &lmqdesk::kDictionaryBg,
    };
    const DictionaryTable &en = lmqdesk::kDictionaryEn;
    std::set<std::string> english;
    for (size_t i = 0; i < en.count; ++i)
        english.insert(en.entries[i].key);
    const std::set<std::string> may_stay = {
        "@Key_ok", "@Rotate_0", "@Rotate_90", "@Rotate_180",    "@Rotate_270",
        "@Zoom",   "@Menu",     "@Key_menu",  "@Configuration", "@Page",
        "@Help",   "@Key_plus", "@Key_minus"};
    for (const DictionaryTable *t : tables) {
        SCOPED_TRACE(t->language);
        std::set<std::string> keys;
        for (size_t i = 0; i < t->count; ++i) {
            const lmqdesk::DictionaryEntry &e = t->entries[i];
            keys.insert(e.key);
            ASSERT_NE(e.text, nullptr);
            EXPECT_STRNE(e.text, "") << e.key;
            // Looking the key up by language code ties the table to its code; a table filed under
            // the wrong language would fail here.
            EXPECT_EQ(std::string(lmqdesk::platform_text(t->language, e.key)), e.text);
            if (!may_stay.count(e.key)) {
                EXPECT_STRNE(e.text, lmqdesk::platform_text("en", e.key)) << e.key;
            }
        }
        EXPECT_EQ(keys, english);
        // The key sets alone would not reveal a key listed twice; the equal count does, provided
        // the English table has no repeats.
        EXPECT_EQ(t->count, en.count);
    }
    EXPECT_STREQ(lmqdesk::platform_text("pg", "@Close"), lmqdesk::platform_text("pt", "@Close"));
}

} // namespace
