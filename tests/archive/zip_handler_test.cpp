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
using archtest::extract_named;
using archtest::names_of;

namespace {

class ZipReader : public ::testing::Test {
protected:
    void SetUp() override {
        archtest::prepare_process();
        dir_ = lmqtest::make_temp_dir("lmq-zip");
        reader_ = make_archive_handler(ArchiveFormat::zip);
    }
    std::string zip(const std::vector<Entry> &entries, const std::string &password = "") {
        std::string path = dir_ + "/book.cbz";
        archtest::write_zip(path, entries, password);
        return path;
    }
    std::string dir_;
    std::unique_ptr<ArchiveHandler> reader_;
};

TEST_F(ZipReader, ListsEntriesWhoseContentIsAPicture) {
    std::string path = zip({{"2.dat", archtest::jpeg_bytes()},
                            {"cover.jpg", "this is text, not a picture"},
                            {"1.dat", archtest::png_bytes()},
                            {"empty.jpg", ""},
                            {"dir/", ""},
                            {"three", "\xFF\xD8\xFF"},  // three bytes, then zeros: JPEG
                            {"two.bmp", "B"},            // "B" + zeros is no BMP
                            {"sub/p.gif", "GIF89a......"}});
    OpenResult opened = reader_->open(path);
    ASSERT_EQ(opened.status, ReadStatus::ok);
    EXPECT_EQ(names_of(opened), (std::vector<std::string>{"2.dat", "1.dat", "three", "sub/p.gif"}));
    EXPECT_EQ(opened.entries[0].size, archtest::jpeg_bytes().size());
    EXPECT_EQ(opened.message, "");
    EXPECT_TRUE(archtest::messages().empty());
}

TEST_F(ZipReader, ExtractsEntryBytes) {
    const std::string page = archtest::real_jpeg();
    OpenResult opened = reader_->open(zip({{"comics/vol/01.jpg", page}, {"zero.jpg", ""}}));
    ASSERT_EQ(opened.status, ReadStatus::ok);
    EXPECT_EQ(extract_named(*reader_, opened, "comics/vol/01.jpg"), page);
    // An entry that is not listed (empty, so not a picture) still extracts by its index.
    EXPECT_EQ(reader_->extract({"zero.jpg", 1, 0}).status, ReadStatus::ok);
    EXPECT_TRUE(reader_->extract({"zero.jpg", 1, 0}).bytes.empty());
}

// Two entries of the same name are two pages, each with its own bytes.
TEST_F(ZipReader, EntriesOfTheSameNameAreTwoPages) {
    const std::string path = dir_ + "/twice.cbz";
    archtest::write_zip(path, {{"01.jpg", archtest::jpeg_bytes("first")}});
    {
        // libzip refuses a second entry of a name; it may be renamed to it afterwards.
        int err = 0;
        zip_t *za = zip_open(path.c_str(), 0, &err);
        ASSERT_NE(za, nullptr);
        const std::string second = archtest::jpeg_bytes("second");
        zip_source_t *src = zip_source_buffer(za, second.data(), second.size(), 0);
        const zip_int64_t idx = zip_file_add(za, "02.jpg", src, 0);
        ASSERT_GE(idx, 0);
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
        ASSERT_EQ(zip_close(za), 0);
        std::string bytes = lmqtest::read_file(path);
        for (size_t at = bytes.find("02.jpg"); at != std::string::npos; at = bytes.find("02.jpg"))
            bytes.replace(at, 6, "01.jpg");
        lmqtest::write_file(path, bytes);
    }
    OpenResult opened = reader_->open(path);
    ASSERT_EQ(opened.status, ReadStatus::ok);
    ASSERT_EQ(names_of(opened), (std::vector<std::string>{"01.jpg", "01.jpg"}));
    EXPECT_NE(opened.entries[0].index, opened.entries[1].index);
    EXPECT_EQ(archtest::text_of(reader_->extract(opened.entries[0])), archtest::jpeg_bytes("first"));
    EXPECT_EQ(archtest::text_of(reader_->extract(opened.entries[1])), archtest::jpeg_bytes("second"));
}

TEST_F(ZipReader, EntryNotInTheArchiveIsDamaged) {
    OpenResult opened = reader_->open(zip({{"01.jpg", archtest::jpeg_bytes()}}));
    ASSERT_EQ(opened.status, ReadStatus::ok);
    ExtractResult result = reader_->extract({"02.jpg", 7, 10});
    EXPECT_EQ(result.status, ReadStatus::damaged);
    EXPECT_NE(result.reason, "");
    EXPECT_TRUE(archtest::messages().empty());
}

TEST_F(ZipReader, NotAnArchiveFailsWithLibraryText) {
    std::string path = dir_ + "/fake.cbz";
    lmqtest::write_file(path, "PK but not really a zip file at all");
    OpenResult opened = reader_->open(path);
    EXPECT_EQ(opened.status, ReadStatus::damaged);
    EXPECT_TRUE(opened.entries.empty());
    EXPECT_EQ(opened.message, "Not a zip archive");
    EXPECT_TRUE(archtest::messages().empty());
}

TEST_F(ZipReader, TraditionalEncryption) {
    const std::string page = archtest::real_jpeg();
    OpenResult opened = reader_->open(zip({{"p1.jpg", page, true},
                                           {"note.txt", archtest::jpeg_bytes(), true},
                                           {"open.dat", archtest::jpeg_bytes()}},
                                          "s3cret"));
    ASSERT_EQ(opened.status, ReadStatus::ok);
    // Encrypted entries are judged by their names.
    EXPECT_EQ(names_of(opened), (std::vector<std::string>{"p1.jpg", "open.dat"}));
    archtest::expect_password_steps(*reader_, opened, "p1.jpg", "s3cret", page);
}

// An entry marked for strong encryption, which libzip cannot decrypt, is refused whether a
// password was given or not (asking for one would not help), and reading it leaks nothing.
TEST_F(ZipReader, EncryptionLibzipCannotDecryptIsRefused) {
    std::string book = lmqtest::read_file(zip({{"p1.jpg", archtest::jpeg_bytes()}}));
    const size_t central = book.rfind(std::string("PK\1\2", 4));
    ASSERT_NE(central, std::string::npos);
    for (const size_t flags : {size_t{6}, central + 8}) book[flags] |= 0x41; // encrypted, strong
    const std::string path = dir_ + "/strong.cbz";
    lmqtest::write_file(path, book);
    for (const char *password : {"", "any"}) {
        SCOPED_TRACE(*password ? "a password" : "no password");
        reader_->set_password(password);
        OpenResult opened = reader_->open(path);
        ASSERT_EQ(opened.status, ReadStatus::ok);
        ASSERT_EQ(names_of(opened), (std::vector<std::string>{"p1.jpg"}));
        ReadStatus status = ReadStatus::ok;
        EXPECT_EQ(extract_named(*reader_, opened, "p1.jpg", &status), std::nullopt);
        EXPECT_EQ(status, ReadStatus::refused);
    }
}

TEST_F(ZipReader, NonAsciiNamesUnderCLocale) {
    setlocale(LC_ALL, "C");
    const std::string jp = "\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8/\xE7\xAC\xAC" "1\xE8\xA9\xB1.jpg";
    const std::string fr = "caf\xC3\xA9.png";
    OpenResult opened =
        reader_->open(zip({{jp, archtest::jpeg_bytes("jp")}, {fr, archtest::png_bytes()}}));
    ASSERT_EQ(opened.status, ReadStatus::ok);
    EXPECT_EQ(names_of(opened), (std::vector<std::string>{jp, fr}));
    EXPECT_EQ(extract_named(*reader_, opened, jp), archtest::jpeg_bytes("jp"));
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
// every extraction gives exactly the entry's bytes.
TEST_F(ZipReader, ExtractionsHoldTheWholeEntry) {
    const size_t sizes[] = {1, 65535, 65536, 65537, 3 * 65536 + 17, 1000000, 3000000};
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
        auto reader = make_archive_handler(ArchiveFormat::zip);
        OpenResult opened = reader->open(book);
        ASSERT_EQ(opened.status, ReadStatus::ok);
        ASSERT_EQ(opened.entries.size(), entries.size());
        for (const Entry &e : entries) {
            EXPECT_TRUE(extract_named(*reader, opened, e.name) == e.data)
                << e.name << " from " << book;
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
// end of what inflates, none when a read fails or the CRC does not match. The reader follows
// it, however its pages are inflated.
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
        // libzip compares the CRC on the read past the end: a damaged entry is no page.
        if (bytes && zip_fread(f, buf, 1) < 0) bytes.reset();
        zip_fclose(f);
    }
    zip_discard(za);
    return bytes;
}

// A book of one deflated entry, intact and damaged in several ways: a byte of the compressed
// data flipped, or the CRC or the size that both headers give changed. Each extracts to what
// libzip's stream gives (a page of its bytes, or a damaged entry).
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
        auto reader = make_archive_handler(ArchiveFormat::zip);
        OpenResult opened = reader->open(path);
        ASSERT_EQ(opened.status, ReadStatus::ok) << d.what;
        ReadStatus status = ReadStatus::ok;
        const std::optional<std::string> page = extract_named(*reader, opened, "page.jpg", &status);
        EXPECT_TRUE(page == expected) << d.what;
        if (!expected) {
            EXPECT_EQ(status, ReadStatus::damaged) << d.what;
        }
        if (std::string(d.what) == "intact") {
            EXPECT_TRUE(expected && *expected == data);
        }
    }
}

} // namespace

namespace {

// Traditional encryption checks one byte of the password when an entry is opened: about one
// wrong password in a hundred passes, and the entry then fails to inflate or fails its CRC.
// Such a password is wrong like any other: the reader asks again, it never calls the entry
// damaged.
TEST_F(ZipReader, WrongPasswordThatPassesTheCheckByteAsksAgain) {
    std::string page = archtest::jpeg_bytes();
    for (int i = 0; i < 2000; ++i) page += "line " + std::to_string(i * 7919 % 10007) + "\n";
    for (const zip_int32_t method : {ZIP_CM_DEFLATE, ZIP_CM_STORE}) {
        SCOPED_TRACE(method == ZIP_CM_DEFLATE ? "deflated" : "stored");
        const std::string path = dir_ + "/locked" + std::to_string(method) + ".cbz";
        int err = 0;
        zip_t *za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        zip_source_t *src = zip_source_buffer(za, page.data(), page.size(), 0);
        const zip_int64_t idx = zip_file_add(za, "p1.jpg", src, 0);
        ASSERT_GE(idx, 0);
        const auto index = static_cast<zip_uint64_t>(idx);
        ASSERT_EQ(zip_set_file_compression(za, index, method, 0), 0);
        ASSERT_EQ(zip_file_set_encryption(za, index, ZIP_EM_TRAD_PKWARE, "right"), 0);
        ASSERT_EQ(zip_close(za), 0);

        // Wrong passwords that libzip lets open the entry.
        std::vector<std::string> passing;
        za = zip_open(path.c_str(), ZIP_RDONLY, &err);
        ASSERT_NE(za, nullptr);
        for (int n = 0; n < 3000 && passing.size() < 3; ++n) {
            const std::string candidate = "wrong" + std::to_string(n);
            if (zip_file_t *f = zip_fopen_index_encrypted(za, 0, 0, candidate.c_str())) {
                passing.push_back(candidate);
                zip_fclose(f);
            }
        }
        zip_discard(za);
        ASSERT_FALSE(passing.empty());

        OpenResult opened = reader_->open(path);
        ASSERT_EQ(opened.status, ReadStatus::ok);
        for (const std::string &wrong : passing) {
            reader_->set_password(wrong);
            ReadStatus status = ReadStatus::ok;
            EXPECT_EQ(extract_named(*reader_, opened, "p1.jpg", &status), std::nullopt) << wrong;
            EXPECT_EQ(status, ReadStatus::needs_password) << wrong;
        }
        reader_->set_password("right");
        EXPECT_EQ(extract_named(*reader_, opened, "p1.jpg"), page);
    }
}

} // namespace
