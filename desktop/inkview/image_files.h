// Writing pictures to files: BMP for SaveBitmap, and PNG or binary netpbm (PGM, PPM) for
// screenshots.
#pragma once

#include <string>

#include "desktop/desktop_control.h"
#include "platform/inkview.h"

namespace lmqdesk {

// Any depth (4, 8, 24, 32): 4 and 8 with a grey palette, 24 and 32 as 24-bit colour.
bool write_bmp(const std::string &path, const ibitmap *bm);
// Grey (depth 8) or colour (depth 24) pixels in the requested form; colour becomes grey for
// PGM, grey is repeated for PPM.
bool write_png(const std::string &path, const ScreenPixels &px);
bool write_pnm(const std::string &path, const ScreenPixels &px, bool colour);

} // namespace lmqdesk
