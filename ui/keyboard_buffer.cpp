// The shared keyboard buffer and its wiping.
#include "ui/keyboard_buffer.h"

#include <cstring>

namespace {
// Hands out one static array to its callers and zeroes it through a volatile pointer, whose writes
// may not be dropped.
char g_buffer[kKeyboardBufferSize];
}

char *keyboard_buffer() { return g_buffer; }

void wipe_text(char *text, size_t size) {
    if (!text) return;
    volatile char *p = text;
    for (size_t i = 0; i < size; ++i) p[i] = 0;
}

void wipe_keyboard_buffer() { wipe_text(g_buffer, sizeof g_buffer); }
