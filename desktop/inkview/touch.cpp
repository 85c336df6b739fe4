// Multi-touch records and the optional GetTouchInfo / GetTouchInfoI functions.
#include "desktop/inkview/touch.h"

#include <cstring>
#include <deque>
#include <vector>

#include "desktop/inkview/env.h"

namespace lmqdesk {

namespace {

struct Record {
    unsigned index;
    std::vector<uint8_t> bytes;
};

// Oldest first, ascending by index. Pointers handed out lead into a record's own byte buffer:
// adding at the back leaves them valid, but they dangle once the record is dropped from the front
// or the records are reset.
std::deque<Record> g_records;
unsigned g_next_index = 0;

void put_int32(uint8_t *p, int v) {
    int32_t x = v;
    std::memcpy(p, &x, sizeof x);
}

} // namespace

unsigned add_touch_record(int ax, int ay, int bx, int by) {
    const int stride = touch_point_stride();
    // The buffer starts zeroed, so bytes other than the four coordinates stay 0. With points 24
    // bytes apart the second point's x lands at byte 28 and its y at byte 32.
    Record r{g_next_index++, std::vector<uint8_t>(static_cast<size_t>(stride) * kTouchRecordPoints)};
    put_int32(&r.bytes[4], ax);
    put_int32(&r.bytes[8], ay);
    put_int32(&r.bytes[static_cast<size_t>(stride) + 4], bx);
    put_int32(&r.bytes[static_cast<size_t>(stride) + 8], by);
    g_records.push_back(std::move(r));
    while (g_records.size() > kKeptTouchRecords) g_records.pop_front();
    // The trim above cannot remove the new record. With 64 kept, adding index 64 drops index 0,
    // and touch_record(0) gives null from then on.
    return g_records.back().index;
}

void *touch_record(unsigned index) {
    for (Record &r : g_records)
        if (r.index == index) return r.bytes.data();
    return nullptr;
}

void *latest_touch_record() { return g_records.empty() ? nullptr : g_records.back().bytes.data(); }

void reset_touch_records() {
    g_records.clear();
    g_next_index = 0;
}

} // namespace lmqdesk

// Exported by name: the viewer finds them with dlsym.
extern "C" __attribute__((visibility("default"))) void *GetTouchInfo(void) {
    using namespace lmqdesk;
    TouchInfoMode m = env().touchinfo;
    if (m != TouchInfoMode::both && m != TouchInfoMode::info) return nullptr;
    return latest_touch_record();
}

extern "C" __attribute__((visibility("default"))) void *GetTouchInfoI(unsigned int index) {
    using namespace lmqdesk;
    TouchInfoMode m = env().touchinfo;
    if (m != TouchInfoMode::both && m != TouchInfoMode::infoi) return nullptr;
    return touch_record(index);
}
