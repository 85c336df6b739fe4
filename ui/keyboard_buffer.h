// The one text buffer the keyboard entries share (page number, zoom percentage, password).
// Its size is what the keyboard is told it may fill.
#pragma once

#include "ui/dialogs.h"

char *keyboard_buffer();
// Overwrites the whole buffer with zeros in a way the compiler keeps (used after a password).
void wipe_keyboard_buffer();
// Overwrites size bytes at text with zeros in a way the compiler keeps.
void wipe_text(char *text, size_t size);
