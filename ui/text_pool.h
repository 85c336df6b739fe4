// Texts that platform records point at for the whole run (menu items, editor items): copies
// kept at stable addresses, so that no record depends on how long the platform keeps the
// string GetLangText gave.
#pragma once

// A lasting copy of GetLangText(key).
char *lang_text_copy(const char *key);
// A lasting copy of text.
char *text_copy(const char *text);
