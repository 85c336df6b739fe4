// Long-press timing of the desktop keys.
#include "desktop/inkview/window/key_hold.h"

#include "platform/inkview.h"

namespace lmqdesk {

long long next_repeat_ms(const KeyHold &h) {
    if (!h.key) return -1;
    // A key down at 1000 with no repeats yet falls due at 1500, and after one repeat at 2000.
    return h.down_ms + kLongPressMs + static_cast<long long>(h.repeats) * kRepeatMs;
}

std::vector<KeyEvent> key_tick(KeyHold &h, long long now_ms) {
    std::vector<KeyEvent> out;
    // Catches up after a late call: a key down at 1000 and first checked at 2100 gives repeats 1
    // and 2 together.
    while (h.key && now_ms >= next_repeat_ms(h)) {
        ++h.repeats;
        out.push_back({EVT_KEYREPEAT, h.key, h.repeats});
    }
    return out;
}

std::vector<KeyEvent> key_up(KeyHold &h, int key, long long now_ms) {
    if (!h.key || key != h.key) return {};
    // Overdue repeats come first, so that the release carries the final count.
    std::vector<KeyEvent> out = key_tick(h, now_ms);
    out.push_back({EVT_KEYRELEASE, h.key, h.repeats});
    h = KeyHold{};
    return out;
}

std::vector<KeyEvent> key_down(KeyHold &h, int key, long long now_ms) {
    std::vector<KeyEvent> out;
    if (!key || key == h.key) return out;
    // key_up clears the record, so the new key is filled in only afterwards.
    if (h.key) out = key_up(h, h.key, now_ms);
    h.key = key;
    h.down_ms = now_ms;
    h.repeats = 0;
    out.push_back({EVT_KEYPRESS, key, 0});
    return out;
}

} // namespace lmqdesk
