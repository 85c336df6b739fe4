// Carrying out one parsed script line on the emulated device: key and pointer lines become
// events (refused while a modal window is open), answer lines answer the top window, shot
// writes a screenshot. With automatic answers on (auto_answers.h) the windows in a line's way
// are answered first and an answer line with nothing to answer is skipped. Shared by the
// headless loop and desktop_control's run_script_line.
#pragma once

#include <string>

#include "desktop/inkview/script.h"

namespace lmqdesk {

enum class RunResult { done, failed, quit };

RunResult run_command(const ScriptCommand &c, std::string *why);
// Forgets the schedule of "pace" lines: the next one starts a new one.
void reset_pace();

// Steps of the pointer lines.
inline constexpr int kDragMoves = 4;
inline constexpr int kTouch2Updates = 4;

} // namespace lmqdesk
