// Automatic answers, for scripts written without knowing what the viewer will open (the demo,
// run on any book): once a script turns them on, a line that finds a window in its way has the
// window answered first, the way a reader who only wants to go on would answer it, and a line
// that finds nothing to answer is skipped. Each answer and each skipped line leaves an "auto"
// line in the transcript. Scripts that do not turn them on keep their strict errors.
#pragma once

#include <string>

#include "desktop/inkview/script.h"

namespace lmqdesk {

void set_auto_answers(bool on);
bool auto_answers_on();

// Whether the top modal window keeps the command from running: any one for the key and pointer
// lines, one of another kind for a line that answers a window.
bool window_in_the_way(ScriptOp op);
// Whether the command answers a window (menu, dialog, text, cancel, contents, page, config).
bool answers_a_window(ScriptOp op);

// Answers the top modal window: a keyboard and a page selector are cancelled, a list gets its
// first row picked (cancelled when empty), a dialog its first button pressed, a menu and a
// configuration editor are closed. False when no modal window is open.
bool auto_answer_top();

// The most windows answered for one line: a viewer that opens a window again for every answer
// would otherwise keep the run going for ever.
inline constexpr int kMaxAutoAnswersPerLine = 16;

} // namespace lmqdesk
