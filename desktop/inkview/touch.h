// Multi-touch records as the platform hands them out: touch points one after the other, x the
// 32-bit integer at byte 4 of a point and y at byte 8, points 24 bytes apart up to firmware
// 5.3 and 32 bytes after. Records are numbered; the newest ones are kept.
#pragma once

#include <cstdint>

namespace lmqdesk {

inline constexpr int kTouchRecordPoints = 2;
inline constexpr int kKeptTouchRecords = 64;

// Stores a new record of two points and gives its index.
unsigned add_touch_record(int ax, int ay, int bx, int by);
// The record with the index, or null when it is not (or no longer) kept.
void *touch_record(unsigned index);
// The newest record, or null.
void *latest_touch_record();
void reset_touch_records();

} // namespace lmqdesk
