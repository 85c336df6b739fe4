// Drawing onto a canvas (8-bit grey, or 24-bit colour with bytes blue, green, red): clearing,
// stretching an image buffer, lines, rectangles and coverage masks (text). These lie on every
// page turn: plain loops over rows in fixed-point arithmetic, with precomputed column tables
// and no per-pixel function calls. Everything is clipped to the canvas's clip rectangle.
#pragma once

#include <cstdint>

#include "platform/inkview.h"

namespace lmqdesk {

// 0xRRGGBB as the platform's colour arguments give it.
using Rgb = uint32_t;
inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kWhite = 0xffffff;

// (306 R + 601 G + 117 B + 512) >> 10
inline int grey_of(int r, int g, int b) { return (306 * r + 601 * g + 117 * b + 512) >> 10; }
inline int grey_of(Rgb c) { return grey_of((c >> 16) & 255, (c >> 8) & 255, c & 255); }

// Whether a pointer is an image buffer the drawing code may read: non-null, not one of the
// small marker values (the panel's loading icon, -12), with a known depth and a scanline that holds
// its width.
bool usable_bitmap(const ibitmap *bm);
// Bits per pixel of a buffer (the header's depth without its flag bits).
int bitmap_depth(const ibitmap *bm);

void fill_canvas(const icanvas &c, Rgb colour);
void fill_rect(const icanvas &c, int x, int y, int w, int h, Rgb colour);
// A one-pixel frame just inside the rectangle.
void frame_rect(const icanvas &c, int x, int y, int w, int h, Rgb colour);
void draw_line(const icanvas &c, int x1, int y1, int x2, int y2, Rgb colour);

// Draws src scaled to w x h with its top-left corner at x, y (which may lie off the canvas):
// an exact copy where the sizes are equal, an area average where it shrinks, bilinear where it
// enlarges; each axis on its own.
void stretch_bitmap(const icanvas &c, int x, int y, int w, int h, const ibitmap *src);

// The implementation a stretch that shrinks by at most two uses: the best this processor has
// (the default), or one picked by tests and benchmarks to compare them. Picking one the build or
// the processor lacks leaves the portable one in use.
enum class StretchVariant { best, portable, ssse3, avx2, avx512vbmi };
void set_stretch_variant(StretchVariant v);
// The variant in use (never best).
StretchVariant stretch_variant();
bool stretch_variant_available(StretchVariant v);

// Blends colour into the canvas through an 8-bit coverage mask (255: colour, 0: unchanged).
void blend_mask(const icanvas &c, int x, int y, const uint8_t *mask, int mask_w, int mask_h,
                int mask_pitch, Rgb colour);

// Copies the rectangle (clipped to the canvas; the rest white) into a new buffer of the
// canvas's depth; null when the size is not positive or does not fit the header.
ibitmap *bitmap_from_canvas(const icanvas &c, int x, int y, int w, int h);

// A new white buffer of depth 8 (or the given depth); null when the size does not fit.
ibitmap *new_white_bitmap(int w, int h, int depth = 8);

} // namespace lmqdesk
