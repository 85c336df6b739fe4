// The image buffer every decoder delivers, its single allocation routine, the process-wide
// output depth limits and the checked pixel accessors used by decoders, adjustments and
// margin cropping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/inkview.h"

// Largest sizes the 16-bit header can hold.
inline constexpr int kMaxBitmapSide = 65535;
inline constexpr int kMaxScanline = 65535;
// Largest picture file or archive entry read into memory, and the ceiling of the page limit
// (page_byte_limit in image/decode_limits.h), which bounds every page buffer and the decoders'
// own work buffers by the machine's memory.
inline constexpr uint64_t kMaxImageBytes = uint64_t{256} << 20;
// Bytes of the header in front of the rows.
inline constexpr int kBitmapHeaderBytes = 8;

// scanline for width and depth, or -1 when it does not fit the 16-bit header.
int ibitmap_scanline(int width, int depth);
// Whether a width x height x depth buffer fits the header (side, row) and the page limit.
bool ibitmap_size_ok(int width, int height, int depth);
// Why a size is refused, for the loaders' log lines: null when ibitmap_size_ok holds, else
// "too large for the image header" or "over the memory limit".
const char *ibitmap_size_problem(int width, int height, int depth);

// A decoded page shared by whoever holds it (the page cache, the view): it is released when
// the last holder lets go.
using SharedPage = std::shared_ptr<const ibitmap>;

// A new buffer with the header filled and the rows left as allocated; null when the size does
// not fit the header or the page limit, or the allocator fails. Every page-sized buffer of the
// viewer comes from here and goes back through recycle_ibitmap (BitmapPtr does that).
ibitmap *new_ibitmap(int width, int height, int depth);

// Releases a page buffer like free(), but keeps its block as the one spare that the next
// new_ibitmap of about the same size takes over. A reader pages forward by freeing the oldest
// cached page and then decoding the next one, mostly of the same size: the spare turns that
// into no allocation at all, so the new page neither pays the page faults of fresh memory nor
// leaves the freed page's memory resident beside the three cached pages. Blocks smaller than
// kOwnMappingBytes are simply freed; a new spare replaces (frees) the old one.
void recycle_ibitmap(ibitmap *bm);
// Frees the spare, if any (when the book closes; harmless at any time).
void drop_recycled_ibitmap();

// Owns a buffer of new_ibitmap and releases it through recycle_ibitmap, so the next page
// decoded can reuse the block of the page just dropped.
struct FreeBitmap {
    void operator()(ibitmap *bm) const;
};
using BitmapPtr = std::unique_ptr<ibitmap, FreeBitmap>;

// Blocks from this size up (page buffers: a 1600 x 2400 grey page is 3.84 MB) get memory of
// their own from the system, given back when they are freed.
inline constexpr size_t kOwnMappingBytes = size_t{1} << 20;
// Called once at start-up, before the first page: makes the allocator map every block of
// kOwnMappingBytes or more on its own and unmap it when freed, as the 32-bit readers' C
// library always does for blocks this large. Otherwise a 64-bit C library moves such blocks
// into its heap after the first free, where the small allocations of the next decode split a
// freed page's hole, so a fourth page stays resident beside the three cached ones.
// False when the C library has no such setting or refuses it (nothing changes then).
bool return_page_memory_when_freed();

inline constexpr int kMinDepth = 4;
int clamp_depth(int requested);
void set_max_depth(int value);
int get_max_depth();

int rgb_to_grey(int red, int green, int blue);

// 0 or -1; checked unless unchecked is set (then the caller guarantees the range).
int get_pixel_rgb(const ibitmap *bm, int x, int y, int *red, int *green, int *blue,
                  bool unchecked = false);
int get_pixel_grey(const ibitmap *bm, int x, int y, bool unchecked = false);
int set_pixel_rgb(ibitmap *bm, int x, int y, int red, int green, int blue, bool unchecked = false);
