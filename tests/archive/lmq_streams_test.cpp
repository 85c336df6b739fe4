// The stdio streams behind the 7z reader: extensions, 64-bit sizes and seeks, failures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "archive/lmq_streams.h"
#include "image/ibitmap.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/test_support.h"

namespace {

TEST(LmqStreams, ExtensionIsTextAfterLastDot) {
    struct Case {
        const char *path;
        std::wstring ext;
    };
    // Only the last dot in the whole path counts, with no regard to slashes, so /b.d/noext gives
    // d/noext. A path without a dot falls back to 7z, a trailing dot gives an empty extension, and
    // the case of the letters is kept.
    const Case cases[] = {{"/b/book.cb7", L"cb7"}, {"/b/book.tar.7z", L"7z"},
                          {"/b/BOOK.CBT", L"CBT"}, {"/b/noext", L"7z"},
                          {"/b.d/noext", L"d/noext"}, {"/b/trailing.", L""}};
    for (const Case &c : cases) EXPECT_EQ(stream_extension(c.path), c.ext) << c.path;
}

TEST(LmqStreams, SizesAndOffsetsBeyondFourGiB) {
    archtest::prepare_process();
    std::string path = lmqtest::make_temp_dir("lmq-big") + "/big.7z";
    int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // This is 5368709123 bytes; cut to 32 bits it would be 1073741827, so a narrowed size shows in
    // the checks below. The LL keeps the product from overflowing int.
    const int64_t size = 5LL * 1024 * 1024 * 1024 + 3; // sparse
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    ASSERT_EQ(pwrite(fd, "END", 3, static_cast<off_t>(size - 3)), 3);
    close(fd);

    LmqInStream in(path);
    uint64_t got = 0;
    ASSERT_EQ(in.GetSize(&got), 0);
    EXPECT_EQ(got, static_cast<uint64_t>(size));
    EXPECT_EQ(in.GetExt(), L"7z");
    uint64_t pos = 0;
    ASSERT_EQ(in.Seek(-3, 2, &pos), 0);
    EXPECT_EQ(pos, static_cast<uint64_t>(size - 3));
    char buf[8] = {};
    unsigned int n = 0;
    ASSERT_EQ(in.Read(buf, sizeof buf, &n), 0);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(std::string(buf, 3), "END");
    // Past the end: success with nothing read.
    ASSERT_EQ(in.Read(buf, sizeof buf, &n), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_NE(in.Seek(-1, 0, &pos), 0);
    unlink(path.c_str());
}

TEST(LmqStreams, MissingFileGivesMinusErrno) {
    LmqInStream in("/nonexistent-folder-for-lmq/x.7z");
    uint64_t got = 0;
    ASSERT_EQ(in.GetSize(&got), 0);
    // GetSize returns 0 even here; the failure travels in the size as a negative errno stored
    // unsigned, so a caller has to read it back as signed before using it. Read and Seek report
    // theirs by returning 1.
    EXPECT_EQ(static_cast<int64_t>(got), -static_cast<int64_t>(ENOENT));
    unsigned int n = 0;
    char buf[4];
    EXPECT_EQ(in.Read(buf, 4, &n), 1);
    uint64_t pos = 0;
    EXPECT_EQ(in.Seek(0, 0, &pos), 1);
}

TEST(LmqStreams, MemoryOutputKeepsBytesUpToThePageLimit) {
    MemoryOutStream out;
    unsigned int n = 0;
    ASSERT_EQ(out.Write("abcdef", 6, &n), 0);
    EXPECT_EQ(n, 6u);
    ASSERT_EQ(out.Write("gh", 2, &n), 0);
    EXPECT_EQ(std::string(out.bytes().begin(), out.bytes().end()), "abcdefgh");
    EXPECT_FALSE(out.failed());
    // A write that would pass the page limit fails, and so does every write after it.
    const std::vector<char> big(static_cast<size_t>(kMaxImageBytes) - 7);
    // 8 bytes are held and this adds the limit minus 7, one byte too many.
    EXPECT_EQ(out.Write(big.data(), static_cast<unsigned int>(big.size()), &n), 1);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(out.failed());
    // One byte would still fit beside the 8, so the refusal comes from the remembered failure,
    // which lasts until clear(); the bytes kept before it stay.
    EXPECT_EQ(out.Write("i", 1, &n), 1);
    EXPECT_EQ(out.bytes().size(), 8u);
    out.clear();
    EXPECT_FALSE(out.failed());
    EXPECT_TRUE(out.bytes().empty());
}

} // namespace

namespace {

// A reopened stream reads the same file through a description of its own: the position it
// shared before is left where it was, whatever the stream reads and seeks after.
TEST(LmqStreams, ReopenedStreamHasItsOwnFilePosition) {
    archtest::prepare_process();
    std::string path = lmqtest::make_temp_dir("lmq-reopen") + "/book.cb7";
    std::string bytes;
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>('a' + i % 26);
    lmqtest::write_file(path, bytes);

    LmqInStream in(path);
    char buffer[16] = {};
    unsigned int n = 0;
    ASSERT_EQ(in.Read(buffer, 10, &n), 0);
    // dup shares the file position with the original descriptor, so this copy still watches the
    // old description once the stream has moved to its own.
    const int shared = dup(in.descriptor());
    ASSERT_GE(shared, 0);
    // Recorded, not assumed to be 10: a buffered stream may have read further ahead than it was
    // asked.
    const off_t before = lseek(shared, 0, SEEK_CUR);

    ASSERT_TRUE(in.reopen_private());
    EXPECT_NE(in.descriptor(), -1);
    uint64_t pos = 0;
    ASSERT_EQ(in.Seek(65000, 0, &pos), 0);
    ASSERT_EQ(in.Read(buffer, 4, &n), 0);
    EXPECT_EQ(std::string(buffer, n), bytes.substr(65000, 4));
    EXPECT_EQ(lseek(shared, 0, SEEK_CUR), before);
    close(shared);

    LmqInStream missing(path + ".gone");
    EXPECT_FALSE(missing.reopen_private());
    EXPECT_EQ(missing.descriptor(), -1);
}

} // namespace
