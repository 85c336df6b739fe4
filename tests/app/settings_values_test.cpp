// Values read from the global configuration and the folder-creating routine.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/settings.h"
#include "tests/support/test_support.h"

namespace {

TEST(SettingsValues, StepPercentageIsClamped) {
    // Values inside 0 to 100 are divided by 100, so 75 gives 0.75; those outside stop at the
    // nearer end.
    struct Case { int percentage; double step; } cases[] = {
        {-10, 0.0}, {0, 0.0}, {75, 0.75}, {100, 1.0}, {250, 1.0}};
    for (auto c : cases) EXPECT_DOUBLE_EQ(step_from_percentage(c.percentage), c.step) << c.percentage;
}

TEST(SettingsValues, MarginSizeIndex) {
    struct Case { int index, size; } cases[] = {{0, 2}, {1, 4}, {2, 8}, {3, 4}, {-1, 4}, {40, 4}};
    for (auto c : cases) EXPECT_EQ(margin_size_for_index(c.index), c.size) << c.index;
}

TEST(SettingsValues, MakeFolders) {
    std::string base = lmqtest::make_temp_dir("lmq-folders");
    EXPECT_EQ(make_folders(""), -1);
    EXPECT_EQ(make_folders(base), 0);
    // None of a, b and c exists yet, so the missing parents must be created too.
    EXPECT_EQ(make_folders(base + "/a/b/c"), 0);
    struct stat st;
    ASSERT_EQ(stat((base + "/a/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    lmqtest::write_file(base + "/file", "x");
    // A path that exists but is a regular file does not count as a folder.
    EXPECT_EQ(make_folders(base + "/file"), -1);
    EXPECT_NE(make_folders(base + "/file/below"), 0);
    // Characters a command interpreter would act on are just part of the name.
    EXPECT_EQ(make_folders(base + "/$(touch pwned); `x` 'q'"), 0);
    // A shell would have run touch in the working directory, so that is where the relative name is
    // looked for.
    EXPECT_FALSE(lmqtest::file_exists("pwned"));
}

} // namespace
