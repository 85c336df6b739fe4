// The two configuration editors: the system configuration and the display settings.
#pragma once

// Item tables; texts taken at program start, before translations are registered.
void create_config_tables();
// The system table in the device's layout (for OpenConfig of the global configuration).
void *system_config_items();
// The display table in the device's layout (for OpenConfig of the display configuration).
void *display_config_items();
// The tables in a given layout (9 words when nine_words is set), for the editors and tests.
void *system_config_items(bool nine_words);
void *display_config_items(bool nine_words);
