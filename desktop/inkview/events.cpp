// Event delivery and the application's end.
#include "desktop/inkview/events.h"

#include "desktop/inkview/transcript.h"

namespace lmqdesk {

namespace {
LoopState g_loop;
}

LoopState &loop() { return g_loop; }
void reset_loop() { g_loop = LoopState{}; }

void deliver_event(int type, int par1, int par2) {
    if (g_loop.close_requested || g_loop.exit_delivered) return;
    transcript_printf("event %d %d %d", type, par1, par2);
    if (g_loop.handler) g_loop.handler(type, par1, par2);
}

// Unlike deliver_event(), this does not look at close_requested, so the exit event still arrives
// after CloseApp.
void deliver_exit() {
    if (g_loop.exit_delivered) return;
    // Set before the handler runs, so calls the handler makes back into either delivery function
    // return at once.
    g_loop.exit_delivered = true;
    transcript_printf("event %d 0 0", EVT_EXIT);
    if (g_loop.handler) g_loop.handler(EVT_EXIT, 0, 0);
}

} // namespace lmqdesk
