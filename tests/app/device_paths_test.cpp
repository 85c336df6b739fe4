// Device paths both ways: the fixed paths under LMQ_ROOT, and host paths shown as the reader
// knows them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/device_paths.h"

namespace {

TEST(DevicePaths, HostPathsAreShownByTheirDevicePath) {
    struct Case {
        const char *root; // null: unset, as on the reader
        const char *host;
        const char *shown;
    } cases[] = {
        {"/h/dev", "/h/dev/mnt/ext1/Comics/", "/mnt/ext1/Comics/"},
        {"/h/dev/", "/h/dev/mnt/ext2/a.cbz", "/mnt/ext2/a.cbz"}, // the root's own "/" is no part
        {"/h/dev", "/h/dev", "/"},
        {"/h/dev", "/h/device/mnt/ext1", "/h/device/mnt/ext1"}, // only whole components
        {"/h/dev", "/elsewhere/book.cbz", "/elsewhere/book.cbz"}, // the command line's own path
        {"/", "/mnt/ext1/x", "/mnt/ext1/x"},
        {nullptr, "/mnt/ext1/x", "/mnt/ext1/x"},
    };
    const char *saved = std::getenv("LMQ_ROOT");
    const std::string kept = saved ? saved : "";
    for (const Case &c : cases) {
        if (c.root) setenv("LMQ_ROOT", c.root, 1);
        else unsetenv("LMQ_ROOT");
        EXPECT_EQ(path_on_device(c.host), c.shown) << c.host;
        if (c.root && std::string(c.root) != "/") {
            EXPECT_EQ(path_on_device(device_path("/mnt/ext1/system")), "/mnt/ext1/system") << c.root;
        }
    }
    if (saved) setenv("LMQ_ROOT", kept.c_str(), 1);
    else unsetenv("LMQ_ROOT");
}

} // namespace
