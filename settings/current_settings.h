// The one instance of the settings values. The controller changes it and copies what the view
// and the book need into their own records; they never read it.
#pragma once

#include "settings/settings.h"

extern Settings g_settings;
