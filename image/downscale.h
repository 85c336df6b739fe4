// A filtered reduction of an 8-bit grey or 24-bit colour picture to a smaller size, made by the
// viewer itself so the picture on the screen does not depend on how the platform stretches.
// Separable: each output row is first the weighted sum of a few source rows (a plain loop over
// the row that the compiler vectorises), then each output pixel the weighted sum of a few
// pixels of that row. Integer arithmetic throughout.
#pragma once

#include "image/scale_weights.h"
#include "platform/inkview.h"

enum class DownscaleStatus {
    ok,
    refused, // depth other than 8 or 24, depths differ, or the target is not smaller or equal
    no_memory,
};

// Fills dst (allocated by the caller with the target width, height and src's depth) with src
// reduced by filter. Nothing of dst is written unless the result is ok.
DownscaleStatus downscale_into(const ibitmap &src, ibitmap &dst, ScaleFilter filter);

// The same for a part of the reduction: src reduced to full_w x full_h, of which dst receives
// the dst.width x dst.height pixels from (x, y) on, exactly as downscale_into would give them.
// A page larger than the screen at its scale is made only as far as the screen shows it.
DownscaleStatus downscale_part_into(const ibitmap &src, int full_w, int full_h, int x, int y,
                                    ibitmap &dst, ScaleFilter filter);
