// Text for the platform's windows and status bar, drawn with FreeType from DejaVu Sans, with a
// CJK font for the glyphs DejaVu lacks. UTF-8 input. Without any font, text is skipped (widths
// are 0); nothing fails.
#pragma once

#include <string>
#include <vector>

#include "desktop/inkview/draw.h"

namespace lmqdesk {

// Line height for a pixel size (ascent + descent).
int text_line_height(int size_px);
int text_width(const std::string &utf8, int size_px);
// Draws one line with its top at y; returns the advance in pixels.
int draw_text(const icanvas &c, int x, int y, const std::string &utf8, int size_px, Rgb colour);
// Breaks text into lines no wider than width (at spaces where possible, and at '\n').
std::vector<std::string> wrap_text(const std::string &utf8, int size_px, int width);
// Cuts text to fit width, ending in "..." when cut.
std::string fit_text(const std::string &utf8, int size_px, int width);
// Whether at least one font was found.
bool fonts_available();

} // namespace lmqdesk
