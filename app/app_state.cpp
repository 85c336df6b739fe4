#include "app/app_state.h"

// Defines the single settings instance, which starts with its header defaults.
Settings g_settings;
