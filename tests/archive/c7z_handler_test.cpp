// The 7z and TAR reader over the 7-Zip plug-in: listing, format choice, extraction, passwords,
// names, unsafe entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <sys/stat.h>
#include <unistd.h>

#include "app/log.h"
#include "archive/archive_handler.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/test_support.h"

using archtest::Entry;
using archtest::TarEntry;

namespace {

class SevenZipReader : public ::testing::Test {
protected:
    void SetUp() override {
        archtest::prepare_process();
        dir_ = lmqtest::make_temp_dir("lmq-7z");
        out_ = archtest::fresh_output_folder();
        reader_ = make_archive_handler(ArchiveFormat::sevenzip, out_);
    }
    // Packs the entries with the 7z tool (-mx=0 keeps it quick); options such as "-pPASS".
    std::string seven(const std::vector<Entry> &entries, const std::vector<std::string> &options = {},
                      const std::string &name = "book.cb7") {
        std::string src = dir_ + "/src" + std::to_string(count_++);
        archtest::write_tree(src, entries);
        std::string path = dir_ + "/" + std::to_string(count_) + name;
        std::vector<std::string> argv = {"7z", "a", "-bd", "-t7z"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(path);
        for (const Entry &e : entries) argv.push_back(e.name);
        EXPECT_TRUE(archtest::run_tool(argv, src));
        return path;
    }
    std::vector<std::string> open_sorted(const std::string &path, int expect = 0) {
        std::vector<std::string> names = {"stale"};
        EXPECT_EQ(reader_->Open(path, names), expect) << path;
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir_, out_;
    int count_ = 0;
    std::unique_ptr<ArchiveHandler> reader_;
};

TEST_F(SevenZipReader, ListsFilesWithPictureNamesOnly) {
    std::string path = seven({{"ch1/02.JPG", archtest::jpeg_bytes()},
                              {"ch1/01.png", "not even a picture"},
                              {"ch1/notes.txt", archtest::jpeg_bytes()},
                              {"photo.jpg/inner.txt", "folder named like a picture"},
                              {"noext", archtest::jpeg_bytes()}});
    EXPECT_EQ(open_sorted(path), (std::vector<std::string>{"ch1/01.png", "ch1/02.JPG"}));

    std::string only_text = seven({{"a/readme.txt", "x"}, {"b/c/info.nfo", "y"}});
    EXPECT_EQ(open_sorted(only_text), std::vector<std::string>{});
    EXPECT_TRUE(archtest::messages().empty());
}

TEST_F(SevenZipReader, ExtractsEntryToItsLastNameComponent) {
    const std::string page = archtest::real_jpeg();
    std::string big(3 * 1024 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 3);
    std::string path = seven({{"vol/01.jpg", page}, {"vol/02.png", archtest::png_bytes(big)}},
                             {"-mx=5"});
    open_sorted(path);
    std::string out;
    ASSERT_EQ(reader_->UnpackFile("vol/01.jpg", out), 0);
    EXPECT_EQ(out, out_ + "01.jpg");
    EXPECT_EQ(lmqtest::read_file(out), page);
    out.clear();
    ASSERT_EQ(reader_->UnpackFile("vol/02.png", out), 0);
    EXPECT_EQ(lmqtest::read_file(out), archtest::png_bytes(big));
    // A name that is not in the archive gives no file.
    out.clear();
    EXPECT_EQ(reader_->UnpackFile("vol/03.png", out), 0);
    EXPECT_FALSE(lmqtest::file_exists(out_ + "03.png"));
}

TEST_F(SevenZipReader, EncryptedEntries) {
    const std::string page = archtest::real_jpeg();
    // Compressed (a wrong key gives a data error) and stored (a CRC error after the garbage
    // was written).
    for (const char *level : {"-mx=5", "-mx=0"}) {
        SCOPED_TRACE(level);
        std::string path = seven({{"p1.jpg", page}}, {"-pTopSecret", level});
        reader_ = make_archive_handler(ArchiveFormat::sevenzip, out_);
        EXPECT_EQ(open_sorted(path), (std::vector<std::string>{"p1.jpg"}));

        archtest::begin_messages();
        // The password typed after the wrong one reaches the archive.
        archtest::expect_password_steps(*reader_, out_, "p1.jpg", "TopSecret", page);
    }
}

TEST_F(SevenZipReader, NonBmpPasswordAndNames) {
    setlocale(LC_ALL, "C");
    const std::string jp = "\xE6\xBC\xAB\xE7\x94\xBB/\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8.jpg";
    const std::string fr = "\xC3\xA9t\xC3\xA9.png";
    const std::string pw = "\xF0\x9F\x98\x80P\xC3\xA4";
    std::string path = seven({{jp, archtest::jpeg_bytes("jp")}, {fr, archtest::png_bytes()}},
                             {"-p" + pw});
    std::vector<std::string> want = {jp, fr};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(open_sorted(path), want);
    reader_->set_password(pw);
    std::string out;
    ASSERT_EQ(reader_->UnpackFile(jp, out), 0);
    EXPECT_EQ(out, out_ + "\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8.jpg");
    EXPECT_EQ(lmqtest::read_file(out), archtest::jpeg_bytes("jp"));
}

TEST_F(SevenZipReader, FormatByNameOrSignature) {
    const std::vector<TarEntry> pages = {{"dir/", "", ""}, {"dir/01.jpg", archtest::jpeg_bytes("t"), ""}};
    struct Case {
        const char *name;
        bool tar;     // content
        int result;
    };
    const Case cases[] = {
        {"book.tar", true, 0},  {"book.cbt", true, 0},  {"BOOK.CBT", true, 0},
        {"noext", true, 0},     {"book.cb7", true, 0},   // by signature: the tar test decides
        {"real7z.tar", false, 1},                         // a 7z named .tar goes by extension
        {"book.tar.7z", false, 0},
    };
    std::string seven_path = seven({{"dir/01.jpg", archtest::jpeg_bytes("t")}});
    for (const Case &c : cases) {
        std::string path = dir_ + "/" + c.name;
        if (c.tar) archtest::write_tar(path, pages);
        else lmqtest::write_file(path, lmqtest::read_file(seven_path));
        reader_ = make_archive_handler(ArchiveFormat::sevenzip, out_);
        archtest::begin_messages();
        std::vector<std::string> names = open_sorted(path, c.result);
        if (c.result == 0) {
            EXPECT_EQ(names, std::vector<std::string>{"dir/01.jpg"}) << c.name;
            std::string out;
            ASSERT_EQ(reader_->UnpackFile("dir/01.jpg", out), 0) << c.name;
            EXPECT_EQ(lmqtest::read_file(out), archtest::jpeg_bytes("t")) << c.name;
        } else {
            EXPECT_EQ(archtest::messages(),
                      std::vector<std::string>{"Open7z: couldn't open archive " + path +
                                               ": error = 4\n"});
        }
    }
}

TEST_F(SevenZipReader, OpenFailures) {
    std::string missing = dir_ + "/missing.cb7";
    open_sorted(missing, 1);
    EXPECT_EQ(archtest::messages(),
              std::vector<std::string>{"Open7z: couldn't open archive " + missing + ": error = 2\n"});
    archtest::begin_messages();
    std::string junk = dir_ + "/junk.cb7";
    lmqtest::write_file(junk, std::string(3000, 'j'));
    open_sorted(junk, 1);
    EXPECT_EQ(archtest::messages(),
              std::vector<std::string>{"Open7z: couldn't open archive " + junk + ": error = 4\n"});
    // Nothing open: extraction shows its name.
    archtest::begin_messages();
    std::string out;
    EXPECT_EQ(reader_->UnpackFile("x.jpg", out), 0);
    EXPECT_EQ(archtest::messages(), std::vector<std::string>{"Unpack7zFile"});
}

TEST_F(SevenZipReader, TarEntriesHandledSafely) {
    std::string path = dir_ + "/unsafe.cbt";
    archtest::write_tar(path, {{"../x.jpg", archtest::jpeg_bytes("x"), ""},
                               {"/abs/y.jpg", archtest::jpeg_bytes("y"), ""},
                               {"dir/", "", ""},
                               {"link.jpg", "", "/etc/passwd"},
                               {"same.jpg", archtest::jpeg_bytes("first"), ""},
                               {"same.jpg", archtest::jpeg_bytes("second"), ""}});
    std::vector<std::string> names;
    ASSERT_EQ(reader_->Open(path, names), 0);
    // The plug-in drops the leading "/"; links and folders are not pages.
    EXPECT_EQ(std::count(names.begin(), names.end(), "same.jpg"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "link.jpg"), 0);
    EXPECT_EQ(names.size(), 4u);
    for (const std::string &name : names) {
        std::string out;
        ASSERT_EQ(reader_->UnpackFile(name, out), 0) << name;
        ASSERT_EQ(out.rfind(out_, 0), 0u) << name;
        EXPECT_EQ(out.find('/', out_.size()), std::string::npos) << out;
    }
    std::string parent = out_.substr(0, out_.size() - 1);
    parent = parent.substr(0, parent.rfind('/'));
    EXPECT_FALSE(lmqtest::file_exists(parent + "/x.jpg"));
    // Two entries with one full name: only the first is ever extracted.
    std::string out;
    ASSERT_EQ(reader_->UnpackFile("same.jpg", out), 0);
    EXPECT_EQ(lmqtest::read_file(out), archtest::jpeg_bytes("first"));
}

TEST_F(SevenZipReader, PlantedLinkInOutputFolderIsNotFollowed) {
    std::string path = seven({{"01.jpg", archtest::jpeg_bytes("page")}});
    open_sorted(path);
    archtest::expect_planted_link_not_followed(*reader_, dir_, out_, "01.jpg",
                                               archtest::jpeg_bytes("page"));
}

} // namespace

namespace {

TEST_F(SevenZipReader, DamagedPlainEntryLeavesNoFile) {
    const std::string marker = "0123456789abcdefghij";
    std::string path = seven({{"p1.jpg", archtest::jpeg_bytes(marker)}}, {"-mx=0"});
    std::string bytes = lmqtest::read_file(path);
    size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 5] ^= 0x55;
    lmqtest::write_file(path, bytes);
    open_sorted(path);
    archtest::begin_messages();
    std::string out;
    EXPECT_EQ(reader_->UnpackFile("p1.jpg", out), 0);
    EXPECT_EQ(out, "");
    // The bytes written before the CRC was checked are not left behind.
    EXPECT_FALSE(lmqtest::file_exists(out_ + "p1.jpg"));
    EXPECT_TRUE(archtest::messages().empty());
}

} // namespace

namespace {

// The input stream logs every seek with what the caller's position variable held before it,
// -1 when the plug-in passes none (it does for plain repositioning).
TEST_F(SevenZipReader, StreamOperationsAreLogged) {
    std::string path = seven({{"01.jpg", archtest::jpeg_bytes("page")}}, {"-mx=0"});
    set_log_dir(dir_);
    open_sorted(path);
    std::string out;
    ASSERT_EQ(reader_->UnpackFile("01.jpg", out), 0);
    const std::string size = std::to_string(archtest::jpeg_bytes("page").size());
    const std::string log = lmqtest::read_file(log_path());
    set_log_dir("");
    EXPECT_NE(log.find("RSeek: offset = 0, origin = 0, pos = -1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nTrying i = 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nWrite: size = " + size + ", count = " + size + "\n"), std::string::npos)
        << log;
}

} // namespace
