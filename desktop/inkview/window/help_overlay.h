// The key and mouse map of the window front end (F1), drawn over the presented picture only:
// it belongs to the desktop window, not to the emulated device, so screenshots never show it.
#pragma once

#include "platform/inkview.h"

namespace lmqdesk {

void draw_help_overlay(const icanvas &c);

} // namespace lmqdesk
