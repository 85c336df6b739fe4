// The display adjustment choices of a book, stored as indices into these lists.
#pragma once

namespace display_lists {
inline constexpr const char *kBrightness[] = {"+128", "+96", "+64", "+32", "0",
                                              "-32",  "-64", "-96", "-128"};
inline constexpr const char *kGamma[] = {"2.0", "1.8", "1.6", "1.4", "1.2",
                                         "1.0", "0.8", "0.6", "0.4", "0.2"};
inline constexpr const char *kDepth[] = {"4", "8", "24"};
inline constexpr int kBrightnessCount = 9; // contrast uses the same list
inline constexpr int kGammaCount = 10;
inline constexpr int kDepthCount = 3;
} // namespace display_lists
