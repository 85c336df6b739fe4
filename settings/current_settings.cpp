/*
 * Gives the shared settings object its storage, starting from the member initialisers.
 */
#include "settings/current_settings.h"

Settings g_settings;
