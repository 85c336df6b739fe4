// The automatic answers.
#include "desktop/inkview/auto_answers.h"

#include "desktop/inkview/transcript.h"
#include "desktop/inkview/windows.h"

namespace lmqdesk {

namespace {

// Decides whether a script line is blocked by the open modal window and gives that window a
// default answer. window_in_the_way reports the block and auto_answer_top answers one window,
// which may uncover or open another, so a caller has to ask again after each answer. The switch is
// only stored here: neither function looks at it, and the caller must check auto_answers_on first.
bool g_on = false;

// The window kinds a line answers.
bool answers_kind(ScriptOp op, WindowKind kind) {
    switch (op) {
    case ScriptOp::menu:
    case ScriptOp::menu_cancel: return kind == WindowKind::menu;
    case ScriptOp::dialog: return kind == WindowKind::dialog;
    case ScriptOp::text: return kind == WindowKind::keyboard;
    // Cancel fits three kinds of window; menus have their own cancel line, and dialogs have none.
    case ScriptOp::cancel:
        return kind == WindowKind::keyboard || kind == WindowKind::contents ||
               kind == WindowKind::page_selector;
    case ScriptOp::contents: return kind == WindowKind::contents;
    case ScriptOp::page: return kind == WindowKind::page_selector;
    case ScriptOp::config:
    case ScriptOp::config_close: return kind == WindowKind::config_editor;
    default: return false;
    }
}

} // namespace

void set_auto_answers(bool on) { g_on = on; }
bool auto_answers_on() { return g_on; }

// Keep this list in step with answers_kind. A command listed only here would be blocked by every
// modal window, and one listed only there would never be blocked.
bool answers_a_window(ScriptOp op) {
    switch (op) {
    case ScriptOp::menu:
    case ScriptOp::menu_cancel:
    case ScriptOp::dialog:
    case ScriptOp::text:
    case ScriptOp::cancel:
    case ScriptOp::contents:
    case ScriptOp::page:
    case ScriptOp::config:
    case ScriptOp::config_close: return true;
    default: return false;
    }
}

// A text line is blocked by a menu but not by a keyboard. Commands that neither touch the screen
// nor answer a window always pass.
bool window_in_the_way(ScriptOp op) {
    const Window *w = top_modal_window();
    if (!w) return false;
    switch (op) {
    case ScriptOp::press:
    case ScriptOp::hold:
    case ScriptOp::tap:
    case ScriptOp::drag:
    case ScriptOp::touch2: return true;
    default: return answers_a_window(op) && !answers_kind(op, w->kind);
    }
}

bool auto_answer_top() {
    // The pointer is good only until the answer is given, since answering may change the stack;
    // everything needed from the window is read before that.
    Window *w = top_modal_window();
    if (!w) return false;
    // The transcript line comes first: the answer may open the next window or end the run.
    switch (w->kind) {
    case WindowKind::menu:
        transcript_line("auto menu cancel");
        answer_menu_cancel(nullptr);
        return true;
    case WindowKind::dialog:
        transcript_printf("auto dialog 1 %s", quoted(w->button1).c_str());
        answer_dialog(1, nullptr);
        return true;
    case WindowKind::contents:
        if (!w->contents.empty()) {
            // A copy, so the row does not depend on the window that the answer may remove.
            const ContentsEntry first = w->contents.front();
            transcript_printf("auto contents %lld %s", first.position, quoted(first.text).c_str());
            answer_contents(first.position, nullptr);
            return true;
        }
        transcript_line("auto cancel contents list");
        answer_cancel(nullptr);
        return true;
    case WindowKind::config_editor:
        transcript_line("auto config close");
        answer_config_close(nullptr);
        return true;
    default:
        transcript_printf("auto cancel %s", window_kind_name(w->kind));
        // A keyboard, a page selector; anything else that might be modal goes off the stack.
        if (!answer_cancel(nullptr)) pop_window();
        return true;
    }
}

} // namespace lmqdesk
