// The scanline flood fill of panel detection, over a work mask of one byte per page pixel. The
// fill keeps its own stack of pixel indices, so no recursion depth depends on the page size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Work mask values.
inline constexpr uint8_t kMaskUnvisited = 0;      // not yet visited, dark
inline constexpr uint8_t kMaskBackground = 1;     // white background reached from an edge
inline constexpr uint8_t kMaskUnvisitedWhite = 2; // not yet visited, white
inline constexpr uint8_t kMaskArea = 255;         // part of a measured area

inline bool mask_unvisited(uint8_t m) { return (m | kMaskUnvisitedWhite) == kMaskUnvisitedWhite; }

// background: fills the unvisited white pixels 4-connected to the start;
// area: fills every unvisited pixel (white or dark) 4-connected to the start.
enum class FillMode { background, area };

struct FillBox {
    int x = 0, y = 0, w = 0, h = 0;
};

struct FillGrid {
    uint8_t *mask = nullptr; // width x height bytes, row by row
    int width = 0, height = 0;
    std::vector<uint32_t> stack; // reused between fills
};

// Fills from (x, y), which must lie inside the grid, writing new_value into every filled pixel;
// box receives the bounding box of the filled pixels (at least the start pixel). False when the
// stack could not grow (the mask is then partly filled). A new_value that itself qualifies
// fills nothing.
bool flood_fill(FillGrid &grid, int x, int y, uint8_t new_value, FillMode mode, FillBox &box);
