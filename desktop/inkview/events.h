// Delivering events to the viewer's handler, one at a time, each recorded in the transcript,
// and the application's end: after CloseApp no further event reaches the handler except the
// single exit event.
#pragma once

#include <string>

#include "platform/inkview.h"

namespace lmqdesk {

struct LoopState {
    iv_handler handler = nullptr;
    bool close_requested = false; // CloseApp was called
    bool exit_delivered = false;
    std::string open_book; // the last OpenBook path: the viewer to start after this run
    // Set by a front end that shows the screen while the handler works (the hourglass).
    void (*show_now)() = nullptr;
};

LoopState &loop();
void reset_loop();

// Records "event TYPE P1 P2" and calls the handler, unless the application is ending.
void deliver_event(int type, int par1, int par2);
// Delivers EVT_EXIT once.
void deliver_exit();

} // namespace lmqdesk
