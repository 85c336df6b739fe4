/*
 * Turns the key and touch event types of firmware 6 and later into the codes used below 6, so
 * callers handle one set.
 */
#include "platform/firmware_events.h"

#include "platform/inkview.h"

namespace {
constexpr unsigned kFirstMajorWithMovedTouch = 6;
}

int to_viewer_event(unsigned firmware_major, int type) {
    if (firmware_major < kFirstMajorWithMovedTouch) return type;
    switch (type) {
    case EVT_KEYPRESS_EXT: return EVT_KEYPRESS;
    case EVT_KEYRELEASE_EXT: return EVT_KEYRELEASE;
    case EVT_KEYREPEAT_EXT: return EVT_KEYREPEAT;
    case EVT_TOUCHUP_V6: return EVT_TOUCHUP;
    case EVT_TOUCHDOWN_V6: return EVT_TOUCHDOWN;
    case EVT_TOUCHMOVE_V6: return EVT_TOUCHMOVE;
    // Types without a case pass through unchanged.
    default: return type;
    }
}
