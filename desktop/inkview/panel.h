// The status bar ("panel") in the bottom PanelHeight rows: a frame line, the icon at the left
// (when it is a real image), the title after it and the text at the right.
#pragma once

#include "platform/inkview.h"

namespace lmqdesk {

void draw_status_bar(const icanvas &c, int height, const ibitmap *icon, const char *text,
                     const char *title, int percent);

} // namespace lmqdesk
