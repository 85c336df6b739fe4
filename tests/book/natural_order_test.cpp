// Natural order of page names and the sort built on it.
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

#include "book/natural_order.h"

namespace {

struct OrderCase {
    const char *first; // sorts before second
    const char *second;
};

// Every pair: first < second, and never second < first.
const OrderCase kOrdered[] = {
    {"p1.jpg", "p2.jpg"},
    {"p2.jpg", "p10.jpg"},
    {"p1.jpg", "p10.jpg"},
    {"Page3.png", "page4.png"},
    {"page3.png", "Page4.png"},
    {"a.jpg", "a1.jpg"},
    {"ch1.25.jpg", "ch1.5.jpg"},
    {"ch1.5.jpg", "ch2.jpg"},
    {"ch1.5.jpg", "ch1.50.jpg"},
    {"vol1,10.jpg", "vol1,2.jpg"},
    {"abc", "abcd"},
    {"p01.jpg", "p1.jpg"},
    {"p001.jpg", "p01.jpg"},
    {"p001.jpg", "p1.jpg"},
    {"zz/", "a.jpg"},
    {"b/", "a"},
    {"a/", "b/"},
    {"ch1/p2.jpg", "ch2/p1.jpg"},
    {"x9", "x10"},
    {"x1.5.jpg", "x1.5a.jpg"},
    {"", "a"},
    // Digit runs longer than 9 digits compare modulo 2^32: 4294967297 counts as 1.
    {"4294967297", "2"},
    {"4294967297", "1"},
};

TEST(NaturalOrder, OrderedPairs) {
    for (const OrderCase &c : kOrdered) {
        EXPECT_TRUE(page_name_less(c.first, c.second)) << c.first << " < " << c.second;
        EXPECT_FALSE(page_name_less(c.second, c.first)) << c.second << " !< " << c.first;
    }
}

TEST(NaturalOrder, NameIsNeverBeforeItselfAndCaseOnlyDifferencesTie) {
    for (const char *name : {"", "a", "p01.jpg", "ch1.5.jpg", "vol1,2.jpg", "sub/", "Z9.9"})
        EXPECT_FALSE(page_name_less(name, name)) << name;
    EXPECT_FALSE(page_name_less("PAGE1.JPG", "page1.jpg"));
    EXPECT_FALSE(page_name_less("page1.jpg", "PAGE1.JPG"));
}

TEST(NaturalOrder, SortsAListOfPages) {
    std::vector<std::string> names = {"p10.jpg",    "p2.jpg", "p1.jpg",  "ch1.5.jpg",
                                      "ch1.25.jpg", "sub/",   "p01.jpg", "ch2.jpg"};
    sort_names(names);
    const std::vector<std::string> expected = {"sub/",    "ch1.25.jpg", "ch1.5.jpg", "ch2.jpg",
                                               "p01.jpg", "p1.jpg",     "p2.jpg",    "p10.jpg"};
    EXPECT_EQ(names, expected);
}

// Ten thousand names with many duplicates, case-only twins (names that tie), leading zeros,
// fractions and wrapped digit runs: the sort keeps every name (a permutation), leaves no
// neighbour pair out of order, and stays within the list (checked by the address sanitizer).
TEST(NaturalOrder, LargeSortWithTiesStaysInBoundsAndKeepsEveryName) {
    const char *parts[] = {"p", "P", "1", "01", "10", ".", ",", "5", "a", "A", "4294967297", "/"};
    std::mt19937 rng(7);
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i) {
        std::string name;
        const int n = 1 + static_cast<int>(rng() % 5);
        for (int k = 0; k < n; ++k)
            name += parts[rng() % (sizeof parts / sizeof parts[0])];
        names.push_back(name);
    }
    for (int i = 0; i < 500; ++i)
        names.push_back(names[static_cast<size_t>(i)]);
    std::vector<std::string> sorted = names;
    sort_names(sorted);
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_FALSE(page_name_less(sorted[i], sorted[i - 1]))
            << sorted[i - 1] << " / " << sorted[i];
    std::sort(names.begin(), names.end());
    std::vector<std::string> again = sorted;
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, names);
}

} // namespace
