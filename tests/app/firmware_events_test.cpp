// The firmware's event numbers as the viewer reads them, on both firmware lines.
#include "platform/firmware_events.h"

#include <gtest/gtest.h>

#include "platform/inkview.h"

namespace {

struct Case {
    unsigned major;
    int sent;
    int read;
};

TEST(FirmwareEvents, EachLineIsReadInTheViewersNumbers) {
    const Case cases[] = {
        // Firmware 5 (and 0, before the version is known): finger events 40-42 stay.
        {5, 40, EVT_TOUCHUP},
        {5, 41, EVT_TOUCHDOWN},
        {5, 42, EVT_TOUCHMOVE},
        {0, 41, EVT_TOUCHDOWN},
        {5, 47, 47},
        // Firmware 6 and later: 40-42 are keys of other sources, 47-49 the fingers.
        {6, 40, EVT_KEYPRESS},
        {6, 41, EVT_KEYRELEASE},
        {6, 42, EVT_KEYREPEAT},
        {6, 47, EVT_TOUCHUP},
        {6, 48, EVT_TOUCHDOWN},
        {6, 49, EVT_TOUCHMOVE},
        {7, 48, EVT_TOUCHDOWN},
        {7, 41, EVT_KEYRELEASE},
        // Numbers both lines share pass unchanged.
        {6, EVT_POINTERDOWN, EVT_POINTERDOWN},
        {6, EVT_REPAINT, EVT_REPAINT},
        {6, EVT_BACKGROUND, EVT_BACKGROUND},
        {5, EVT_CONFIGCHANGED, EVT_CONFIGCHANGED},
    };
    for (const Case &c : cases)
        EXPECT_EQ(to_viewer_event(c.major, c.sent), c.read)
            << "firmware " << c.major << ", event " << c.sent;
}

} // namespace
