// The nine built-in tables of the viewer's own texts: the same keys in the same order in every
// language, each table ended by a pair with a null key. One file per language defines its table.
#pragma once

#include "ui/translations.h"

extern const Translation kTranslationsEn[kTranslationKeys + 1];
extern const Translation kTranslationsFr[kTranslationKeys + 1];
extern const Translation kTranslationsPt[kTranslationKeys + 1]; // codes "pg" and "pt"
extern const Translation kTranslationsDe[kTranslationKeys + 1];
extern const Translation kTranslationsNl[kTranslationKeys + 1];
extern const Translation kTranslationsJa[kTranslationKeys + 1];
extern const Translation kTranslationsHu[kTranslationKeys + 1];
extern const Translation kTranslationsPl[kTranslationKeys + 1];
extern const Translation kTranslationsBg[kTranslationKeys + 1];
