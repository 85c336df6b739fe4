// The contents list on firmware with and without the platform's OpenContents: the same
// entries to choose from and the same position handed back.
#include "platform/contents_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/desktop_control.h"
#include "platform/optional_functions.h"
#include "tests/support/test_support.h"

namespace {

std::vector<long long> g_chosen;
void on_chosen(long long position) { g_chosen.push_back(position); }

char kOne[] = "one", kTwo[] = "two", kThree[] = "three";
tocentry g_toc[] = {{1, 1, 0, kOne}, {2, 6, 5, kTwo}, {1, 10, 9, kThree}};

class ContentsList : public testing::Test {
protected:
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        saved_ = g_optional;
        lmqdesk::clear_transcript();
        g_chosen.clear();
    }
    void TearDown() override {
        lmqdesk::run_script_line("cancel");
        g_optional = saved_;
    }
    OptionalFunctions saved_;
};

TEST_F(ContentsList, PlatformListWhereTheFirmwareHasOne) {
    look_up_optional_functions();
    ASSERT_NE(g_optional.open_contents, nullptr) << "the stand-in offers OpenContents";
    open_contents_list(g_toc, 3, 5, on_chosen);
    auto t = lmqdesk::transcript();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0], "OpenContents 3 5");
    ASSERT_TRUE(lmqdesk::run_script_line("contents 9"));
    EXPECT_EQ(g_chosen, std::vector<long long>{9});
}

TEST_F(ContentsList, MenuOfTheSameEntriesWithoutIt) {
    g_optional.open_contents = nullptr;
    open_contents_list(g_toc, 3, 5, on_chosen);
    // The entry at the position is highlighted; deeper levels are indented.
    const std::vector<std::string> want = {"OpenMenu 2 0 0", "  active 1 \"one\"",
                                           "  active 2 \"  two\"", "  active 3 \"three\""};
    EXPECT_EQ(lmqdesk::transcript(), want);
    std::string error;
    ASSERT_TRUE(lmqdesk::run_script_line("menu 3", &error)) << error;
    EXPECT_EQ(g_chosen, std::vector<long long>{9});

    // Closed without a choice: nothing is handed back.
    g_chosen.clear();
    open_contents_list(g_toc, 3, 0, on_chosen);
    ASSERT_TRUE(lmqdesk::run_script_line("menu cancel", &error)) << error;
    EXPECT_TRUE(g_chosen.empty());
}

} // namespace
