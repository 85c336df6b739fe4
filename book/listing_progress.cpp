#include "book/listing_progress.h"

#include <algorithm>

void ListingProgress::walked(uint64_t walked, uint64_t total) {
    if (!tell_ || total <= kMinEntries) return;
    // walked <= total, and total is an entry count, far below where walked * 100 overflows.
    const int percent = static_cast<int>(std::min<uint64_t>(walked, total) * 100 / total);
    if (told_ >= 0 && percent < told_ + kStepPercent && percent != 100) return;
    if (percent == told_) return;
    told_ = percent;
    tell_(percent);
}
