// Carrying out one parsed script line on the emulated device: key and pointer lines become
// events (refused while a modal window is open), answer lines answer the top window, shot
// writes a screenshot. Shared by the headless loop and desktop_control's run_script_line.
#pragma once

#include <string>

#include "desktop/inkview/script.h"

namespace lmqdesk {

enum class RunResult { done, failed, quit };

RunResult run_command(const ScriptCommand &c, std::string *why);

// Steps of the pointer lines.
inline constexpr int kDragMoves = 4;
inline constexpr int kTouch2Updates = 4;

} // namespace lmqdesk
