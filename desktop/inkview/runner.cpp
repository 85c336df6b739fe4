// Carrying out script commands.
#include "desktop/inkview/runner.h"

#include <time.h>

#include "desktop/desktop_control.h"
#include "desktop/inkview/auto_answers.h"
#include "desktop/inkview/events.h"
#include "desktop/inkview/touch.h"
#include "desktop/inkview/transcript.h"
#include "desktop/inkview/windows.h"

namespace lmqdesk {

namespace {

int along(long long a, long long b, int step, int steps) {
    return static_cast<int>(a + (b - a) * step / steps);
}

// "pace MS" keeps time as a person pressing keys at a steady rate would: each pace line is due
// MS after the previous one was due (the first MS after it is reached) and waits until then.
// When the viewer was still busy past that moment the line goes on at once, and its time stamp
// in the transcript is still the moment it was due: a key pressed then would have waited in
// the queue, and that wait is part of what a reader feels.
double g_pace_due = -1;

void pace(long long ms) {
    const double now = transcript_clock_ms();
    g_pace_due = (g_pace_due < 0 ? now : g_pace_due) + double(ms);
    for (double left = g_pace_due - now; left > 0; left = g_pace_due - transcript_clock_ms()) {
        const long long ns = static_cast<long long>(left * 1e6) + 1;
        timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        nanosleep(&t, nullptr);
    }
    transcript_line_at("pace " + std::to_string(ms), g_pace_due);
}

bool input_allowed(std::string *why) {
    if (Window *w = top_modal_window()) {
        if (why) *why = std::string("a ") + window_kind_name(w->kind) + " is open";
        return false;
    }
    return true;
}

RunResult run_line(const ScriptCommand &c, std::string *why) {
    const auto &n = c.num;
    auto ok = [](bool b) { return b ? RunResult::done : RunResult::failed; };
    switch (c.op) {
    case ScriptOp::press:
    case ScriptOp::hold:
    case ScriptOp::tap:
    case ScriptOp::drag:
    case ScriptOp::touch2:
        if (!input_allowed(why)) return RunResult::failed;
        break;
    case ScriptOp::shot:
        if (save_screenshot(c.text)) return RunResult::done;
        if (why) *why = "cannot write the screenshot " + c.text;
        return RunResult::failed;
    default:
        break;
    }
    // Any other line means time has passed: the passing message and the dictionary or
    // front-light window are gone.
    if (c.op != ScriptOp::cancel) dismiss_passing_windows();
    else windows().message.reset();

    switch (c.op) {
    case ScriptOp::press:
        deliver_event(EVT_KEYPRESS, c.key, 0);
        deliver_event(EVT_KEYRELEASE, c.key, 0);
        return RunResult::done;
    case ScriptOp::hold:
        deliver_event(EVT_KEYPRESS, c.key, 0);
        deliver_event(EVT_KEYREPEAT, c.key, 1);
        deliver_event(EVT_KEYRELEASE, c.key, 1);
        return RunResult::done;
    case ScriptOp::tap:
        deliver_event(EVT_POINTERDOWN, static_cast<int>(n[0]), static_cast<int>(n[1]));
        deliver_event(EVT_POINTERUP, static_cast<int>(n[0]), static_cast<int>(n[1]));
        return RunResult::done;
    case ScriptOp::drag:
        deliver_event(EVT_POINTERDOWN, static_cast<int>(n[0]), static_cast<int>(n[1]));
        for (int i = 1; i <= kDragMoves; ++i)
            deliver_event(EVT_POINTERMOVE, along(n[0], n[2], i, kDragMoves),
                          along(n[1], n[3], i, kDragMoves));
        deliver_event(EVT_POINTERUP, static_cast<int>(n[2]), static_cast<int>(n[3]));
        return RunResult::done;
    case ScriptOp::touch2: {
        deliver_event(EVT_POINTERDOWN, static_cast<int>(n[0]), static_cast<int>(n[1]));
        unsigned first = add_touch_record(static_cast<int>(n[0]), static_cast<int>(n[1]),
                                          static_cast<int>(n[2]), static_cast<int>(n[3]));
        deliver_event(EVT_MTSYNC, static_cast<int>(first), 2);
        for (int i = 1; i <= kTouch2Updates; ++i) {
            unsigned r = add_touch_record(
                along(n[0], n[4], i, kTouch2Updates), along(n[1], n[5], i, kTouch2Updates),
                along(n[2], n[6], i, kTouch2Updates), along(n[3], n[7], i, kTouch2Updates));
            deliver_event(EVT_MTSYNC, static_cast<int>(r), 2);
        }
        deliver_event(EVT_POINTERUP, static_cast<int>(n[4]), static_cast<int>(n[5]));
        return RunResult::done;
    }
    case ScriptOp::rotate:
        deliver_event(EVT_ORIENTATION, static_cast<int>(n[0]), 0);
        return RunResult::done;
    case ScriptOp::event:
        deliver_event(static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]));
        return RunResult::done;
    case ScriptOp::menu: return ok(answer_menu(static_cast<int>(n[0]), why));
    case ScriptOp::menu_cancel: return ok(answer_menu_cancel(why));
    case ScriptOp::dialog: return ok(answer_dialog(static_cast<int>(n[0]), why));
    case ScriptOp::text: return ok(answer_text(c.text, why));
    case ScriptOp::cancel: return ok(answer_cancel(why));
    case ScriptOp::contents: return ok(answer_contents(n[0], why));
    case ScriptOp::page: return ok(answer_page(static_cast<int>(n[0]), why));
    case ScriptOp::config: return ok(answer_config(c.word, c.text, why));
    case ScriptOp::config_close: return ok(answer_config_close(why));
    case ScriptOp::autoanswer: set_auto_answers(true); return RunResult::done;
    case ScriptOp::pace: pace(n[0]); return RunResult::done;
    case ScriptOp::quit: return RunResult::quit;
    case ScriptOp::shot: break;
    }
    return RunResult::done;
}

} // namespace

void reset_pace() { g_pace_due = -1; }

RunResult run_command(const ScriptCommand &c, std::string *why) {
    if (!auto_answers_on()) return run_line(c, why);
    for (int answered = 0; window_in_the_way(c.op); ++answered) {
        if (answered == kMaxAutoAnswersPerLine) {
            if (why) *why = "the viewer opened " + std::to_string(answered) + " windows for one line";
            return RunResult::failed;
        }
        auto_answer_top();
        // An answer that ends the application (a cancelled password) ends the script too.
        if (loop().close_requested) return RunResult::done;
    }
    std::string reason;
    RunResult r = run_line(c, &reason);
    if (r == RunResult::failed && answers_a_window(c.op)) {
        transcript_printf("auto skipped: %s", reason.c_str());
        return RunResult::done;
    }
    if (r == RunResult::failed && why) *why = reason;
    return r;
}

} // namespace lmqdesk
