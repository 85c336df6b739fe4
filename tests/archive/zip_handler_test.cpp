// The ZIP reader: listing by content, extraction, passwords, unsafe names.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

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

namespace {

uint32_t u32_at(const std::string &b, size_t at) {
    return uint32_t{static_cast<unsigned char>(b[at])} |
           uint32_t{static_cast<unsigned char>(b[at + 1])} << 8 |
           uint32_t{static_cast<unsigned char>(b[at + 2])} << 16 |
           uint32_t{static_cast<unsigned char>(b[at + 3])} << 24;
}

void put_u32(std::string &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// What libzip's own stream read of the entry gives: the bytes up to the entry's size or the
// end of what inflates, none when a read fails. The reader follows it, however its pages are
// inflated.
std::optional<std::string> stream_read(const std::string &book, const std::string &name) {
    int err = 0;
    zip_t *za = zip_open(book.c_str(), ZIP_RDONLY, &err);
    if (!za) return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    zip_file_t *f =
        zip_stat(za, name.c_str(), 0, &st) == 0 ? zip_fopen(za, name.c_str(), 0) : nullptr;
    std::optional<std::string> bytes;
    if (f) {
        bytes.emplace();
        char buf[4096];
        while (bytes->size() < st.size) {
            const zip_uint64_t want = std::min<zip_uint64_t>(sizeof buf, st.size - bytes->size());
            zip_int64_t n = zip_fread(f, buf, want);
            if (n < 0) bytes.reset();
            if (n <= 0) break;
            bytes->append(buf, static_cast<size_t>(n));
        }
        zip_fclose(f);
    }
    zip_discard(za);
    return bytes;
}

// A book of one deflated entry, intact and damaged in several ways: a byte of the compressed
// data flipped, or the CRC or the size that both headers give changed. Each extracts to what
// libzip's stream gives (a page of its bytes, or none).
TEST_F(ZipReader, DeflatedEntryExtractsAsLibzipReadsIt) {
    struct Damage {
        const char *what;
        void (*apply)(std::string &book, size_t central);
    };
    const Damage damages[] = {
        {"intact", [](std::string &, size_t) {}},
        {"compressed byte",
         [](std::string &b, size_t) {
             const size_t data = 30 + (b[26] & 0xff) + (b[28] & 0xff);
             b[data + u32_at(b, 18) / 2] ^= 0x5a;
         }},
        {"last compressed byte",
         [](std::string &b, size_t) {
             const size_t data = 30 + (b[26] & 0xff) + (b[28] & 0xff);
             b[data + u32_at(b, 18) - 1] ^= 0x01;
         }},
        {"crc",
         [](std::string &b, size_t central) {
             put_u32(b, 14, u32_at(b, 14) ^ 1);
             put_u32(b, central + 16, u32_at(b, central + 16) ^ 1);
         }},
        {"size one larger",
         [](std::string &b, size_t central) {
             put_u32(b, 22, u32_at(b, 22) + 1);
             put_u32(b, central + 24, u32_at(b, central + 24) + 1);
         }},
        {"size one smaller",
         [](std::string &b, size_t central) {
             put_u32(b, 22, u32_at(b, 22) - 1);
             put_u32(b, central + 24, u32_at(b, central + 24) - 1);
         }},
    };
    std::string data = archtest::jpeg_bytes() + counting_bytes(200000);
    data += data.substr(0, 100000);
    const std::vector<Entry> entries = {{"page.jpg", data}};
    const std::string src = dir_ + "/src";
    archtest::write_tree(src, entries);
    const std::string intact = dir_ + "/intact.cbz";
    ASSERT_TRUE(archtest::run_tool({"zip", "-q", "-6", "-X", intact, "page.jpg"}, src));
    const std::string bytes = lmqtest::read_file(intact);
    const size_t central = bytes.rfind(std::string("PK\1\2", 4));
    ASSERT_NE(central, std::string::npos);
    ASSERT_EQ(u32_at(bytes, 0), 0x04034b50u);
    ASSERT_EQ(bytes[8], 8) << "the entry is deflated";

    for (const Damage &d : damages) {
        std::string book = bytes;
        d.apply(book, central);
        const std::string path = dir_ + "/damaged.cbz";
        lmqtest::write_file(path, book);
        const std::optional<std::string> expected = stream_read(path, "page.jpg");
        auto reader = make_archive_handler(ArchiveFormat::zip, out_);
        std::vector<std::string> names;
        ASSERT_EQ(reader->Open(path, names), 0) << d.what;
        std::string page;
        EXPECT_EQ(reader->UnpackFile("page.jpg", page), 0) << d.what;
        struct stat st;
        if (expected) {
            EXPECT_EQ(page, out_ + "page.jpg") << d.what;
            EXPECT_TRUE(lmqtest::read_file(out_ + "page.jpg") == *expected) << d.what;
        } else {
            EXPECT_EQ(page, "") << d.what;
            EXPECT_NE(lstat((out_ + "page.jpg").c_str(), &st), 0) << d.what;
        }
        if (std::string(d.what) == "intact") {
            EXPECT_TRUE(expected && *expected == data);
        }
        unlink((out_ + "page.jpg").c_str());
    }
}

} // namespace
