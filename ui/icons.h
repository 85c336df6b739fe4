// The two icons of the configuration editors: 55 x 55 pixels, 4 bits per pixel (header depth
// field 0x8004, scanline 28 bytes). A section mark for section lines, an item mark for all
// other items.
#pragma once

#include "platform/inkview.h"

inline constexpr int kConfigIconSide = 55;
inline constexpr int kConfigIconScanline = 28;
inline constexpr int kConfigIconDepthField = 0x8004;

const ibitmap *section_icon();
const ibitmap *item_icon();
