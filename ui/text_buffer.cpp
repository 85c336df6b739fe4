// Bounded, UTF-8-safe text assembly and the reading of a typed number.
#include "ui/text_buffer.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The largest length <= n at which text does not end inside a multi-byte character.
size_t utf8_cut(const char *text, size_t n) {
    size_t end = n;
    // Step back over continuation bytes to the lead byte of the last character.
    size_t lead = end;
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead == 0) return end; // only continuation bytes: nothing sensible to keep whole
    unsigned char c = static_cast<unsigned char>(text[lead - 1]);
    size_t need = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3
                : (c & 0xF8) == 0xF0 ? 4 : 1;
    size_t have = end - (lead - 1);
    return have < need ? lead - 1 : end;
}

} // namespace

TextBuffer::TextBuffer(char *buffer, size_t size) : data(buffer), capacity(size) {
    clear();
}

void TextBuffer::clear() {
    length = 0;
    cut = false;
    if (capacity > 0) data[0] = '\0';
}

void TextBuffer::append(const char *text) {
    if (!text || capacity == 0 || cut) return; // once cut, a later piece would be a fragment
    size_t room = capacity - 1 - length;
    size_t n = std::strlen(text);
    if (n > room) {
        n = utf8_cut(text, room);
        cut = true;
    }
    std::memcpy(data + length, text, n);
    length += n;
    data[length] = '\0';
}

void TextBuffer::appendf(const char *format, ...) {
    if (capacity == 0 || cut) return;
    size_t room = capacity - length;
    va_list args;
    va_start(args, format);
    int wanted = std::vsnprintf(data + length, room, format, args);
    va_end(args);
    if (wanted < 0) {
        data[length] = '\0';
        return;
    }
    if (static_cast<size_t>(wanted) < room) {
        length += static_cast<size_t>(wanted);
        return;
    }
    // Cut: vsnprintf kept room - 1 bytes; do not leave half a character behind.
    cut = true;
    size_t kept = utf8_cut(data + length, room - 1);
    length += kept;
    data[length] = '\0';
}

int leading_int(const char *text) {
    if (!text) return 0;
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value <= INT_MAX) value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
