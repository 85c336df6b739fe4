// A reader's count of the entries it has walked, turned into the percentages worth showing
// while an archive is listed: none for an archive small enough to list in a blink, and for a
// large one a share only when it has grown by a step, so that showing it costs nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

class ListingProgress {
public:
    // Archives of at most this many entries list too fast for a percentage to be seen.
    static constexpr uint64_t kMinEntries = 200;
    static constexpr int kStepPercent = 5;

    explicit ListingProgress(std::function<void(int percent)> tell) : tell_(std::move(tell)) {}
    void walked(uint64_t walked, uint64_t total);

private:
    std::function<void(int percent)> tell_;
    int told_ = -1;
};
