// Bounded text assembly for the fixed-size buffers the platform is handed (menu labels,
// keyboard buffer, page information, help and about texts). Appending never writes past the
// buffer: a text that does not fit is cut, and never inside a UTF-8 character, so that a long
// translation gives a shorter text rather than an overrun or a broken glyph. Once a piece has
// been cut, later pieces are dropped: the text ends where it was cut.
#pragma once

#include <cstddef>

struct TextBuffer {
    char *data;
    size_t capacity; // bytes, the terminating zero included
    size_t length = 0;
    bool cut = false; // some text did not fit

    TextBuffer(char *buffer, size_t size);
    void clear();
    void append(const char *text);
    void appendf(const char *format, ...) __attribute__((format(printf, 2, 3)));
};

// The leading decimal integer of a text, as a keyboard entry is read: leading blanks, an
// optional sign, then digits; 0 when there are no digits. Saturates at the int range.
int leading_int(const char *text);
