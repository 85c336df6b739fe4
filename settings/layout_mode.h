// The layout a newly opened book starts in ("layout_mode"), as stored in the global
// configuration and in the per-book file: the integers are the file format.
#pragma once

#include <optional>

enum class LayoutMode : int {
    fit_default = 0, // fit the page in portrait, the width in landscape
    fit_page = 1,
    fit_height = 2,
    fit_width = 3,
    full_size = 4,   // actual size
    custom_zoom = 5, // the book's custom zoom percentage
    fit_double = 6,  // fit the height in portrait, the width in landscape; never rotated
};

inline constexpr int kLayoutModeCount = 7;

// The mode a stored integer names; none for an integer outside the seven.
constexpr std::optional<LayoutMode> layout_mode_from_int(int value) {
    if (value < 0 || value >= kLayoutModeCount) return std::nullopt;
    return static_cast<LayoutMode>(value);
}

constexpr int to_int(LayoutMode mode) { return static_cast<int>(mode); }
