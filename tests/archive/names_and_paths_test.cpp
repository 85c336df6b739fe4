// Wide-name conversion.
#include <gtest/gtest.h>

#include "archive/wide_names.h"

namespace {

TEST(WideNames, Utf16UnitsToUtf8) {
    struct Case {
        std::wstring units;
        std::optional<std::string> utf8;
    };
    const Case cases[] = {
        {L"page01.jpg", "page01.jpg"},
        {std::wstring{0x30DA, 0x30FC, 0x30B8, L'.', L'p', L'n', L'g'}, "\u30DA\u30FC\u30B8.png"},
        {std::wstring{L'c', L'a', L'f', 0xE9}, "caf\xC3\xA9"},
        {std::wstring{0xD83D, 0xDE00, L'x'}, "\xF0\x9F\x98\x80x"},  // surrogate pair
        {std::wstring{L'a', 0xEFE9, L'b'}, "a\xE9" "b"},           // raw byte escape
        {std::wstring{0xD83D}, std::nullopt},                      // lone high surrogate
        {std::wstring{0xDE00, L'a'}, std::nullopt},                // lone low surrogate
        {std::wstring{0xD83D, L'a'}, std::nullopt},                // high without low
        {std::wstring{0x1F600}, std::nullopt},                     // not a UTF-16 unit
        {std::wstring(1024, L'a'), std::nullopt},                  // longer than a name may be
        {std::wstring(1023, L'a'), std::string(1023, 'a')},
    };
    for (const Case &c : cases) EXPECT_EQ(utf16_units_to_utf8(c.units), c.utf8);
}

TEST(WideNames, CodePointsToUtf8) {
    EXPECT_EQ(code_points_to_utf8(std::wstring{0x1F600, L'.', L'j', L'p', L'g'}),
              "\xF0\x9F\x98\x80.jpg");
    EXPECT_EQ(code_points_to_utf8(std::wstring{0x65E5, 0x672C}), "\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(code_points_to_utf8(std::wstring{0x110000}), std::nullopt);
    EXPECT_EQ(code_points_to_utf8(std::wstring{0xDC00}), std::nullopt);
    // Only the plug-in's names carry the raw-byte escape.
    EXPECT_EQ(code_points_to_utf8(std::wstring{0xEFE9}), "\xEE\xBF\xA9");
    // A name whose UTF-8 form is too long is refused, not cut.
    EXPECT_EQ(code_points_to_utf8(std::wstring(400, 0x65E5)), std::nullopt);
}

TEST(WideNames, PasswordToUtf16Units) {
    EXPECT_EQ(utf8_to_utf16_units("P\xC3\xA4\xE2\x82\xAC" "x"), (std::wstring{L'P', 0xE4, 0x20AC, L'x'}));
    EXPECT_EQ(utf8_to_utf16_units("\xF0\x9F\x98\x80x"), (std::wstring{0xD83D, 0xDE00, L'x'}));
    // Bytes that are not UTF-8 (a stray continuation, an overlong form) stay their values.
    EXPECT_EQ(utf8_to_utf16_units("\x80" "a"), (std::wstring{0x80, L'a'}));
    EXPECT_EQ(utf8_to_utf16_units("\xC0\xAF"), (std::wstring{0xC0, 0xAF}));
    EXPECT_EQ(utf8_to_utf16_units("\xE2\x82"), (std::wstring{0xE2, 0x82}));
}

} // namespace
