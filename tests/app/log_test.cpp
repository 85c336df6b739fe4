// The diagnostic log: a fresh file per set_log_dir, one line per call, standard error when no
// folder is chosen or the file cannot be written.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "tests/support/test_support.h"

namespace {

TEST(Log, ChoosingAFolderStartsAFreshFile) {
    std::string dir = lmqtest::make_temp_dir("lmq-log");
    lmqtest::write_file(dir + "/lmq.log", "old run\n");
    set_log_dir(dir);
    EXPECT_FALSE(lmqtest::file_exists(dir + "/lmq.log"));
    log_printf("Key %s click", "OK");
    log_printf("[%i %i %i]", 26, 10, 0);
    EXPECT_EQ(lmqtest::read_file(dir + "/lmq.log"), "Key OK click\n[26 10 0]\n");
    // Lines around the size of the writer's own buffer (long paths) arrive whole.
    std::string expected = "Key OK click\n[26 10 0]\n";
    for (size_t n : {510u, 511u, 512u, 3000u}) {
        const std::string text(n, 'x');
        log_printf("%s", text.c_str());
        expected += text + "\n";
    }
    EXPECT_EQ(lmqtest::read_file(dir + "/lmq.log"), expected);
    set_log_dir("");
    log_printf("to standard error");
    EXPECT_EQ(lmqtest::read_file(dir + "/lmq.log"), expected);
}

TEST(Log, UnwritableFolderFallsBackToStandardError) {
    set_log_dir("/nonexistent-folder-for-lmq");
    testing::internal::CaptureStderr();
    log_printf("line %d", 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "line 7\n");
    set_log_dir("");
}

TEST(Log, CancelledGestureLineIsAppended) {
    std::string root = lmqtest::use_fresh_device_root();
    lmqtest::make_dirs(root + "/tmp");
    log_cancelled_gesture(26);
    log_cancelled_gesture(152);
    EXPECT_EQ(lmqtest::read_file(root + "/tmp/lumaquire.out"),
              "Pointer action canceled by event type: 26\n"
              "Pointer action canceled by event type: 152\n");
}

} // namespace
