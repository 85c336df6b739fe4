// The percentages shown while an archive is listed: none for a small archive, rising in steps
// of at least 5 % for a large one, always ending at 100 %.
#include <gtest/gtest.h>

#include <vector>

#include "book/listing_progress.h"

namespace {

std::vector<int> told_while_walking(uint64_t total) {
    std::vector<int> told;
    ListingProgress progress([&told](int percent) { told.push_back(percent); });
    for (uint64_t walked = 1; walked <= total; ++walked) progress.walked(walked, total);
    return told;
}

TEST(ListingProgress, SmallArchivesShowNothingLargeOnesRiseInSteps) {
    struct Case {
        uint64_t total;
        size_t fewest, most; // how many percentages are told
    };
    for (const Case c : {Case{1, 0, 0}, Case{200, 0, 0}, Case{201, 2, 21}, Case{600, 2, 21},
                         Case{100000, 2, 21}}) {
        const std::vector<int> told = told_while_walking(c.total);
        EXPECT_GE(told.size(), c.fewest) << c.total;
        EXPECT_LE(told.size(), c.most) << c.total;
        if (told.empty()) continue;
        EXPECT_EQ(told.back(), 100) << c.total;
        EXPECT_LT(told.front(), 5) << c.total;
        for (size_t i = 1; i < told.size(); ++i) {
            EXPECT_GT(told[i], told[i - 1]) << c.total;
            if (told[i] != 100) EXPECT_GE(told[i] - told[i - 1], 5) << c.total;
        }
    }
}

TEST(ListingProgress, AWalkedCountPastTheTotalStaysAtAHundred) {
    std::vector<int> told;
    ListingProgress progress([&told](int percent) { told.push_back(percent); });
    progress.walked(1000, 300);
    progress.walked(1001, 300);
    EXPECT_EQ(told, std::vector<int>{100});
}

} // namespace
