// Long presses from a desktop key's down and up times: the key-press event at once, the first
// repeat (count 1) once the key has been held kLongPressMs, further repeats with growing counts
// every kRepeatMs while it stays down, and the release with the count of repeats (0 for a short
// press). Pure functions over a small record, so that the timing is tested without a display.
#pragma once

#include <vector>

namespace lmqdesk {

inline constexpr long long kLongPressMs = 500;
inline constexpr long long kRepeatMs = 500;

struct KeyEvent {
    int type = 0;
    int par1 = 0;
    int par2 = 0;
    bool operator==(const KeyEvent &) const = default;
};

struct KeyHold {
    int key = 0; // the key held down, 0 none
    long long down_ms = 0;
    int repeats = 0;
};

// A key went down at now_ms. A different key still held is released first (desktop keyboards
// roll over; the device knows one key at a time). The same key again is ignored.
std::vector<KeyEvent> key_down(KeyHold &h, int key, long long now_ms);
// The repeats that have fallen due by now_ms.
std::vector<KeyEvent> key_tick(KeyHold &h, long long now_ms);
// The key went up at now_ms: the repeats due by then, then the release. Another key than the
// one held gives nothing.
std::vector<KeyEvent> key_up(KeyHold &h, int key, long long now_ms);
// When the next repeat falls due, or -1 when no key is held.
long long next_repeat_ms(const KeyHold &h);

} // namespace lmqdesk
