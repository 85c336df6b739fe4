// The ZIP reader: listing by content, extraction, passwords, unsafe names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "archive/archive_handler.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/test_support.h"

using archtest::Entry;

namespace {

class ZipReader : public ::testing::Test {
protected:
    void SetUp() override {
        archtest::prepare_process();
        dir_ = lmqtest::make_temp_dir("lmq-zip");
        out_ = archtest::fresh_output_folder();
        reader_ = make_archive_handler(ArchiveFormat::zip, out_);
    }
    std::string zip(const std::vector<Entry> &entries, const std::string &password = "") {
        std::string path = dir_ + "/book.cbz";
        archtest::write_zip(path, entries, password);
        return path;
    }
    std::string dir_, out_;
    std::unique_ptr<ArchiveHandler> reader_;
};

TEST_F(ZipReader, ListsEntriesWhoseContentIsAPicture) {
    std::vector<std::string> names = {"stale"};
    std::string path = zip({{"2.dat", archtest::jpeg_bytes()},
                            {"cover.jpg", "this is text, not a picture"},
                            {"1.dat", archtest::png_bytes()},
                            {"empty.jpg", ""},
                            {"dir/", ""},
                            {"three", "\xFF\xD8\xFF"},  // three bytes, then zeros: JPEG
                            {"two.bmp", "B"},            // "B" + zeros is no BMP
                            {"sub/p.gif", "GIF89a......"}});
    ASSERT_EQ(reader_->Open(path, names), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"2.dat", "1.dat", "three", "sub/p.gif"}));
    EXPECT_TRUE(archtest::messages().empty());
}

TEST_F(ZipReader, ExtractsEntryToItsLastNameComponent) {
    std::vector<std::string> names;
    const std::string page = archtest::real_jpeg();
    ASSERT_EQ(reader_->Open(zip({{"comics/vol/01.jpg", page}, {"zero.jpg", ""}}), names), 0);

    std::string path;
    ASSERT_EQ(reader_->UnpackFile("comics/vol/01.jpg", path), 0);
    EXPECT_EQ(path, out_ + "01.jpg");
    EXPECT_EQ(lmqtest::read_file(path), page);

    // A zero-size entry gives an empty file.
    path.clear();
    ASSERT_EQ(reader_->UnpackFile("zero.jpg", path), 0);
    ASSERT_EQ(path, out_ + "zero.jpg");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
}

TEST_F(ZipReader, SameLastComponentReplacesTheEarlierFile) {
    std::vector<std::string> names;
    ASSERT_EQ(reader_->Open(zip({{"a/01.jpg", archtest::jpeg_bytes("first")},
                                 {"b/01.jpg", archtest::jpeg_bytes("second")}}),
                            names),
              0);
    EXPECT_EQ(names, (std::vector<std::string>{"a/01.jpg", "b/01.jpg"}));
    std::string first, second;
    ASSERT_EQ(reader_->UnpackFile("a/01.jpg", first), 0);
    ASSERT_EQ(reader_->UnpackFile("b/01.jpg", second), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(lmqtest::read_file(second), archtest::jpeg_bytes("second"));
}

TEST_F(ZipReader, UnsafeNamesStayInTheOutputFolder) {
    std::vector<std::string> names;
    ASSERT_EQ(reader_->Open(zip({{"../x.jpg", archtest::jpeg_bytes("x")},
                                 {"/abs/y.jpg", archtest::jpeg_bytes("y")},
                                 {"dir/", ""}}),
                            names),
              0);
    struct Case {
        const char *entry;
        std::string path;
    };
    const Case cases[] = {{"../x.jpg", out_ + "x.jpg"}, {"/abs/y.jpg", out_ + "y.jpg"},
                          {"dir/", ""}};
    for (const Case &c : cases) {
        std::string path;
        EXPECT_EQ(reader_->UnpackFile(c.entry, path), 0) << c.entry;
        EXPECT_EQ(path, c.path) << c.entry;
    }
    std::string parent = out_.substr(0, out_.size() - 1);
    parent = parent.substr(0, parent.rfind('/'));
    EXPECT_FALSE(lmqtest::file_exists(parent + "/x.jpg"));
    EXPECT_EQ(lmqtest::read_file(out_ + "y.jpg"), archtest::jpeg_bytes("y"));
}

TEST_F(ZipReader, PlantedLinkInOutputFolderIsNotFollowed) {
    std::vector<std::string> names;
    ASSERT_EQ(reader_->Open(zip({{"01.jpg", archtest::jpeg_bytes("page")}}), names), 0);
    archtest::expect_planted_link_not_followed(*reader_, dir_, out_, "01.jpg",
                                               archtest::jpeg_bytes("page"));
}

TEST_F(ZipReader, MissingEntryShowsMessage) {
    std::vector<std::string> names;
    ASSERT_EQ(reader_->Open(zip({{"01.jpg", archtest::jpeg_bytes()}}), names), 0);
    archtest::begin_messages();
    std::string path;
    EXPECT_EQ(reader_->UnpackFile("02.jpg", path), 0);
    EXPECT_EQ(path, "");
    EXPECT_EQ(archtest::messages(), (std::vector<std::string>{"UnpackZipFile"}));
}

TEST_F(ZipReader, NotAnArchiveFailsWithLibraryText) {
    std::string path = dir_ + "/fake.cbz";
    lmqtest::write_file(path, "PK but not really a zip file at all");
    std::vector<std::string> names;
    EXPECT_EQ(reader_->Open(path, names), 1);
    EXPECT_EQ(archtest::messages(), (std::vector<std::string>{"Not a zip archive"}));
}

TEST_F(ZipReader, TraditionalEncryption) {
    const std::string page = archtest::real_jpeg();
    std::vector<std::string> names;
    ASSERT_EQ(reader_->Open(zip({{"p1.jpg", page, true},
                                 {"note.txt", archtest::jpeg_bytes(), true},
                                 {"open.dat", archtest::jpeg_bytes()}},
                                "s3cret"),
                            names),
              0);
    // Encrypted entries are judged by their names.
    EXPECT_EQ(names, (std::vector<std::string>{"p1.jpg", "open.dat"}));

    archtest::expect_password_steps(*reader_, out_, "p1.jpg", "s3cret", page);
}

TEST_F(ZipReader, NonAsciiNamesUnderCLocale) {
    setlocale(LC_ALL, "C");
    const std::string jp = "\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8/\xE7\xAC\xAC" "1\xE8\xA9\xB1.jpg";
    const std::string fr = "caf\xC3\xA9.png";
    std::vector<std::string> names;
    ASSERT_EQ(reader_->Open(zip({{jp, archtest::jpeg_bytes("jp")}, {fr, archtest::png_bytes()}}),
                            names),
              0);
    EXPECT_EQ(names, (std::vector<std::string>{jp, fr}));
    std::string path;
    ASSERT_EQ(reader_->UnpackFile(jp, path), 0);
    EXPECT_EQ(path, out_ + "\xE7\xAC\xAC" "1\xE8\xA9\xB1.jpg");
    EXPECT_EQ(lmqtest::read_file(path), archtest::jpeg_bytes("jp"));
}

} // namespace

namespace {

// Bytes that do not repeat in any short period, so that a piece written twice or out of place
// shows.
std::string counting_bytes(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Entries around and well beyond the size of one piece of the copy, stored and deflated:
// every extracted file holds exactly the entry's bytes.
TEST_F(ZipReader, ExtractedFilesHoldTheWholeEntry) {
    const size_t sizes[] = {1, 65535, 65536, 65537, 3 * 65536 + 17, 1000000};
    std::vector<Entry> entries;
    for (size_t size : sizes) {
        std::string data = archtest::jpeg_bytes() + counting_bytes(size);
        // Half of every larger page repeats, so that deflating it really compresses.
        if (size > 65536) data += data.substr(0, size / 2);
        entries.push_back({"p" + std::to_string(size) + ".jpg", data});
    }
    const std::string stored = zip(entries);
    const std::string src = dir_ + "/src";
    archtest::write_tree(src, entries);
    const std::string deflated = dir_ + "/deflated.cbz";
    std::vector<std::string> argv = {"zip", "-q", "-6", deflated};
    for (const Entry &e : entries) argv.push_back(e.name);
    ASSERT_TRUE(archtest::run_tool(argv, src));

    for (const std::string &book : {stored, deflated}) {
        auto reader = make_archive_handler(ArchiveFormat::zip, out_);
        std::vector<std::string> names;
        ASSERT_EQ(reader->Open(book, names), 0);
        ASSERT_EQ(names.size(), entries.size());
        for (const Entry &e : entries) {
            std::string path;
            ASSERT_EQ(reader->UnpackFile(e.name, path), 0);
            ASSERT_EQ(path, out_ + e.name);
            EXPECT_TRUE(lmqtest::read_file(path) == e.data) << e.name << " from " << book;
            unlink(path.c_str());
        }
    }
}

} // namespace
