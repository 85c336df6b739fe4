// Bounded text assembly: never past the buffer, never inside a UTF-8 character; and the
// reading of a typed number.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/text_buffer.h"

namespace {

// Runs tables of inputs through the text buffer and the number reader and compares the results
// with literals. Each row here gives a buffer size, the strings appended in turn, and the text and
// cut flag expected afterwards. The buffer tests place '#' bytes behind the stated capacity to
// catch overruns; the number test needs no buffer.
struct AppendCase {
    const char *name;
    // Includes the terminating zero, so at most capacity - 1 bytes of text fit: a capacity of 6
    // just takes the five bytes of "abcde".
    size_t capacity;
    std::vector<std::string> pieces;
    std::string expected;
    bool cut;
};

TEST(TextBuffer, AppendsAndCutsOnCharacterBoundaries) {
    const std::string e_acute = "\xC3\xA9";      // 2 bytes
    const std::string kanji = "\xE6\x97\xA5";     // 3 bytes
    const std::string emoji = "\xF0\x9F\x98\x80"; // 4 bytes
    const std::vector<AppendCase> cases = {
        {"fits exactly", 6, {"ab", "cde"}, "abcde", false},
        {"ascii cut", 4, {"abcdef"}, "abc", true},
        {"two-byte char not split", 4, {"ab" + e_acute}, "ab", true},
        {"two-byte char kept whole", 5, {"ab" + e_acute}, "ab" + e_acute, false},
        {"three-byte char cut after one byte", 3, {"a" + kanji}, "a", true},
        {"three-byte char cut after two bytes", 4, {"a" + kanji}, "a", true},
        {"four-byte char not split", 6, {"ab" + emoji + "c"}, "ab", true},
        {"later pieces dropped once full", 4, {"abc", "d", "e"}, "abc", true},
        {"room for nothing", 1, {"x"}, "", true},
        {"nothing after a cut, even what would fit", 5, {"abc" + e_acute, " (+)"}, "abc", true},
    };
    for (const auto &c : cases) {
        // Eight spare bytes follow the stated capacity, so a small overrun changes a '#' that the
        // loop below checks, instead of leaving the vector's memory.
        std::vector<char> storage(c.capacity + 8, '#');
        TextBuffer t(storage.data(), c.capacity);
        for (const auto &p : c.pieces) t.append(p.c_str());
        EXPECT_EQ(std::string(storage.data()), c.expected) << c.name;
        // Length counts bytes, not characters: "ab" plus the two-byte letter gives 4.
        EXPECT_EQ(t.length, c.expected.size()) << c.name;
        EXPECT_EQ(t.cut, c.cut) << c.name;
        // Nothing written beyond the buffer.
        for (size_t i = c.capacity; i < storage.size(); ++i)
            ASSERT_EQ(storage[i], '#') << c.name << " byte " << i;
    }
}

TEST(TextBuffer, FormattedAppendIsBoundedToo) {
    char storage[12];
    std::memset(storage, '#', sizeof storage);
    TextBuffer t(storage, 8);
    t.appendf("%d/%d", 12, 345);
    EXPECT_STREQ(storage, "12/345");
    t.appendf("%s", "\xE6\x97\xA5"); // 6 + 3 bytes would need 10 with the zero
    EXPECT_STREQ(storage, "12/345");
    EXPECT_TRUE(t.cut);
    EXPECT_EQ(storage[8], '#');
}

TEST(LeadingInt, ReadsTheLeadingDecimalNumber) {
    struct Case {
        const char *text;
        int expected;
    };
    // Numbers outside int are held at its limits rather than wrapped, and a sign counts only when
    // a digit follows directly, so "- 3" reads as 0.
    const Case cases[] = {
        {"250", 250},         {"  42 pages", 42},        {"abc", 0},
        {"", 0},              {"-5", -5},                {"+7", 7},
        {"0", 0},             {"00", 0},                 {"12abc34", 12},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"- 3", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(leading_int(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(leading_int(nullptr), 0);
}

} // namespace
