// The image buffer every decoder delivers, its single allocation routine, the process-wide
// output depth limits and the checked pixel accessors used by decoders, adjustments and
// margin cropping.
#pragma once

#include <cstdint>

#include "platform/inkview.h"

// Largest sizes the 16-bit header can hold.
inline constexpr int kMaxBitmapSide = 65535;
inline constexpr int kMaxScanline = 65535;
// Largest block (header and rows) a decoder may ask for; larger pictures are refused before
// anything is allocated. Also bounds the decoders' own work buffers (the TIFF raster).
inline constexpr uint64_t kMaxImageBytes = uint64_t{256} << 20;
// Bytes of the header in front of the rows.
inline constexpr int kBitmapHeaderBytes = 8;

// scanline for width and depth, or -1 when it does not fit the 16-bit header.
int ibitmap_scanline(int width, int depth);
// Whether a width x height x depth buffer fits the header (side, row) and the memory limit.
bool ibitmap_size_ok(int width, int height, int depth);
// Why a size is refused, for the loaders' log lines: null when ibitmap_size_ok holds, else
// "too large for the image header" or "over the memory limit".
const char *ibitmap_size_problem(int width, int height, int depth);

// A new buffer with the header filled and the rows left as allocated; null when the size does
// not fit the header or the allocator fails. Released with free().
ibitmap *new_ibitmap(int width, int height, int depth);

inline constexpr int kMinDepth = 4;
int clamp_depth(int requested);
void set_max_depth(int value);
int get_max_depth();

int rgb_to_grey(int red, int green, int blue);

// 0 or -1; checked unless unchecked is set (then the caller guarantees the range).
int get_pixel_rgb(const ibitmap *bm, int x, int y, int *red, int *green, int *blue,
                  bool unchecked = false);
int get_pixel_grey(const ibitmap *bm, int x, int y, bool unchecked = false);
int set_pixel_rgb(ibitmap *bm, int x, int y, int red, int green, int blue,
                  bool unchecked = false);
