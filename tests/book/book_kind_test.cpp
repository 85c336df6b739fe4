// The kind of a book: by the file's first bytes, then by its name; never blocking.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "book/book.h"
#include "tests/support/test_support.h"

namespace {

const std::string kZip("PK\x03\x04rest-of-zip", 15);
const std::string kRar("Rar!\x1a\x07\x00", 7);
const std::string k7z("7z\xbc\xaf\x27\x1c\x00\x04", 8);

struct KindCase {
    const char *name;
    std::string content; // empty: no file is written (a path that does not exist)
    BookKind expected;
};

TEST(ArchiveKind, ByContentThenByName) {
    const std::string dir = lmqtest::make_temp_dir("kind");
    const KindCase cases[] = {
        {"x.cbr", kZip, BookKind::zip}, // content beats the name
        {"x.zip", kRar, BookKind::rar},
        {"noending", k7z, BookKind::sevenzip}, // 7z signature without an ending
        {"short7z", std::string("7z\xbc\xaf\x27", 5), BookKind::none}, // needs all 6 bytes
        {"tiny.cbz", "PK\x03", BookKind::zip}, // under 4 bytes: the name decides
        {"tiny", "Rar", BookKind::none},
        {"x.TAR.GZ", "not gzip", BookKind::tar_gzip},
        {"x.tgz", "", BookKind::tar_gzip},
        {"x.Tar.Bz2", "", BookKind::tar_bzip2},
        {"x.tbz2", "", BookKind::tar_bzip2},
        {"x.tar", "plain tar", BookKind::sevenzip},
        {"x.cbt", "", BookKind::sevenzip},
        {"x.CB7", "", BookKind::sevenzip},
        {"x.rar", "", BookKind::rar},
        {"x.CBZ", "", BookKind::zip},
        {"x.epub", kZip, BookKind::zip},
        {"picture.jpg", "\xff\xd8\xff\xe0", BookKind::none},
        {"z", "", BookKind::none}, // shorter than every ending
    };
    for (const KindCase &c : cases) {
        const std::string path = dir + "/" + c.name;
        if (!c.content.empty()) lmqtest::write_file(path, c.content);
        EXPECT_EQ(archive_kind(path), c.expected) << c.name;
        EXPECT_EQ(is_archive(path), c.expected != BookKind::none) << c.name;
    }
    EXPECT_EQ(archive_kind(""), BookKind::none);
}

TEST(ArchiveKind, FolderAndFifoAreJudgedByNameWithoutBlocking) {
    const std::string dir = lmqtest::make_temp_dir("kind");
    lmqtest::make_dirs(dir + "/folder.cbz");
    EXPECT_EQ(archive_kind(dir + "/folder.cbz"), BookKind::zip);
    const std::string fifo = dir + "/pipe.cbr";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(archive_kind(fifo), BookKind::rar); // would hang forever if opened blocking
    const std::string fifo2 = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo2.c_str(), 0600), 0);
    EXPECT_FALSE(is_archive(fifo2));
}

} // namespace
