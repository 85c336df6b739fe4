// The per-book file written and read back, and the hand-over file of the previous archive.
#include <gtest/gtest.h>

#include "desktop/desktop_control.h"
#include "platform/device_paths.h"
#include "settings/book_record.h"
#include "settings/previous_archive.h"
#include "tests/support/test_support.h"

namespace {

TEST(BookSettingsFile, WrittenRecordReadsBackWhole) {
    const std::string dir = lmqtest::make_temp_dir("lmq-book-record");
    const std::string path = dir + "/state/of/book.bin"; // its folders are made
    BookSettingsRecord r;
    r.page = 41;
    r.layout_mode = 5;
    r.custom_zoom = 0x12345; // only the low 16 bits are kept
    r.fine_updates = true;
    r.brightness = 1;
    r.contrast = 7;
    r.gamma = 9;
    r.depth = 2;
    r.reading_direction = 4;
    ASSERT_TRUE(write_book_settings_file(path, r));
    const std::string bytes = lmqtest::read_file(path);
    // The record has no split-spreads choice, so the file must have exactly the basic size.
    ASSERT_EQ(bytes.size(), kBookSettingsSize);
    // The data goes to a neighbouring file ending in .new that then replaces the real one, so
    // nothing of that name may remain after a success.
    EXPECT_FALSE(lmqtest::file_exists(path + ".new"));

    const BookSettingsRecord back = read_book_settings_file(path);
    ASSERT_TRUE(back.valid);
    EXPECT_EQ(back.page, 41);
    EXPECT_EQ(back.layout_mode, 5);
    // 0x12345 loses everything above its low 16 bits, which leaves 0x2345.
    EXPECT_EQ(back.custom_zoom, 0x2345);
    EXPECT_TRUE(back.fine_updates);
    EXPECT_EQ(back.brightness, 1);
    EXPECT_EQ(back.contrast, 7);
    EXPECT_EQ(back.gamma, 9);
    EXPECT_EQ(back.depth, 2);
    EXPECT_EQ(back.reading_direction, 4);

    // A missing file is reported through the valid flag, the same way as contents that cannot be
    // used.
    EXPECT_FALSE(read_book_settings_file(dir + "/missing").valid);
}

// The split-spreads record follows the 60 bytes only when the book has a choice; the 60 bytes
// before it read the same either way.
TEST(BookSettingsFile, TheSplitSpreadsRecordIsAddedOnlyWhenGiven) {
    // -1 stands for no choice and adds nothing. Both 0 and 1 are real choices and add 8 bytes, a
    // tag and a value of 4 bytes each, so "no" is stored as well as "yes".
    const struct {
        int split;
        size_t size;
    } cases[] = {{-1, kBookSettingsSize}, {0, kBookSettingsSize + 8}, {1, kBookSettingsSize + 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.split);
        BookSettingsRecord r;
        r.page = 3;
        r.reading_direction = 4;
        r.split_spreads = c.split;
        const std::vector<unsigned char> bytes = encode_book_settings(r);
        ASSERT_EQ(bytes.size(), c.size);
        const BookSettingsRecord back = parse_book_settings(bytes.data(), bytes.size());
        EXPECT_EQ(back.split_spreads, c.split);
        EXPECT_EQ(back.reading_direction, 4);
        // Parsing only the first 60 bytes stands in for a file without the extra record: the
        // choice reads as -1 and the other values are unaffected.
        const BookSettingsRecord head = parse_book_settings(bytes.data(), kBookSettingsSize);
        EXPECT_EQ(head.split_spreads, -1);
        EXPECT_EQ(head.page, 3);
        EXPECT_EQ(head.reading_direction, 4);
    }
}

TEST(BookSettingsFile, AFailedWriteSaysSoAndKeepsTheOldFile) {
    const std::string dir = lmqtest::make_temp_dir("lmq-book-record");
    lmqtest::write_file(dir + "/blocker", "a file, not a folder");
    // A plain file sits where the parent folder would have to be, so the folder cannot be made and
    // the write must return false.
    EXPECT_FALSE(write_book_settings_file(dir + "/blocker/book.bin", BookSettingsRecord{}));
    // The path is a folder: the new file cannot replace it.
    lmqtest::make_dirs(dir + "/taken");
    EXPECT_FALSE(write_book_settings_file(dir + "/taken", BookSettingsRecord{}));
    // The failure comes at the replacing step, after the new file was written, so the leftover
    // must be removed as well.
    EXPECT_FALSE(lmqtest::file_exists(dir + "/taken.new"));
}

TEST(PreviousArchive, HandedOverOnceThenGone) {
    lmqtest::use_fresh_device_root();
    lmqdesk::reset_device();
    // The fresh device root need not have this folder, and the hand-over file is written into it.
    lmqtest::make_dirs(device_path("/tmp"));
    const std::string file = device_path(paths::kPreviousArchive);
    // With no file there the answer is an empty optional, not an empty path.
    EXPECT_FALSE(take_previous_archive().has_value());

    ASSERT_TRUE(write_previous_archive("/mnt/ext1/comics/vol 1.cbz"));
    // The file holds the path with a closing zero byte, and the read below must return the path
    // without it.
    EXPECT_EQ(lmqtest::read_file(file), std::string("/mnt/ext1/comics/vol 1.cbz") + '\0');
    EXPECT_EQ(take_previous_archive(), "/mnt/ext1/comics/vol 1.cbz");
    EXPECT_FALSE(lmqtest::file_exists(file));
    // Taking the path also deletes the file, so a second take finds nothing and the same archive
    // is not handed over twice.
    EXPECT_FALSE(take_previous_archive().has_value());

    // An empty file names no archive, so nothing is returned, but it is still removed and cannot
    // linger until the next take.
    lmqtest::write_file(file, "");
    EXPECT_FALSE(take_previous_archive().has_value());
    EXPECT_FALSE(lmqtest::file_exists(file));
}

} // namespace
