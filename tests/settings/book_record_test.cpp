// The per-book settings file's bytes: header, records, the unknown-tag walk, short and foreign
// files.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "settings/book_record.h"

namespace {

std::vector<unsigned char> words(std::initializer_list<uint32_t> values) {
    std::vector<unsigned char> out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return out;
}

BookSettingsRecord parse(const std::vector<unsigned char> &bytes) {
    return parse_book_settings(bytes.data(), bytes.size());
}

TEST(BookSettingsFormat, ReadsHeaderAndRecords) {
    auto r = parse(words({38737, 36, 3, 150, 1, 0, 2, 1, 6, 2, 7, 3, 2, 4, 4}));
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.page, 36);
    EXPECT_EQ(r.layout_mode, 3);
    EXPECT_EQ(r.custom_zoom, 150);
    EXPECT_TRUE(r.fine_updates);
    EXPECT_EQ(r.brightness, 2);
    EXPECT_EQ(r.contrast, 6);
    EXPECT_EQ(r.gamma, 7);
    EXPECT_EQ(r.depth, 2);
    EXPECT_EQ(r.reading_direction, 4);
}

TEST(BookSettingsFormat, OnlyTheLow16BitsOfTheZoomCount) {
    auto r = parse(words({38737, 0, 5, 0x00070096u, 0}));
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.custom_zoom, 150);
}

TEST(BookSettingsFormat, ValueAfterUnknownTagIsTheNextTag) {
    // Tag 7 is unknown; its "value" 3 is read as a tag, so the depth index comes next.
    auto r = parse(words({38737, 0, 1, 100, 0, 7, 3, 1}));
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.depth, 1);
    EXPECT_EQ(r.brightness, -1);
}

TEST(BookSettingsFormat, ForeignShortAndTruncatedFilesAreRefusedOrCut) {
    EXPECT_FALSE(parse(words({38736, 1, 1, 100, 0})).valid);  // foreign magic
    EXPECT_FALSE(parse(words({38737, 1, 1, 100})).valid);     // header cut short
    EXPECT_FALSE(parse({}).valid);
    auto cut = words({38737, 5, 1, 100, 0, 0, 3, 1});
    cut.resize(cut.size() - 2); // the last value is cut in the middle
    auto r = parse(cut);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.page, 5);
    EXPECT_EQ(r.brightness, 3);
    EXPECT_EQ(r.contrast, -1);
}

} // namespace
