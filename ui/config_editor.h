// The two configuration editors: the system configuration and the display settings.
#pragma once

// Item tables; texts taken at program start, before translations are registered.
void create_config_tables();
// The system table in the device's layout (for OpenConfig of the global configuration).
void *system_config_items();
// The display table in its 8-word layout (for OpenConfig of the display configuration).
void *display_config_items_8();
void open_config_editor();
void open_display_editor();
void config_changed();
void display_changed();
