// Books whose encryption the reader meets first at open (encrypted headers) or at the entry
// (AES): without the password, and with a wrong one, the reader says it needs one; with the
// right one the book lists and its pages extract.
#include <gtest/gtest.h>

#include <functional>
#include <zip.h>

#include "archive/archive_handler.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/test_support.h"

namespace {

struct EncryptedBook {
    const char *name;
    ArchiveFormat format;
    // Writes the book with the pages, locked with password, below folder; its path.
    std::function<std::string(const std::string &folder, const std::vector<archtest::Entry> &pages,
                              const std::string &password)>
        make;
    // Picks the branch taken for a missing or wrong password: true expects open itself to report
    // needs_password with no entries, false expects a full listing and the refusal only from
    // extract.
    bool headers_encrypted; // nothing can be listed without the password
    bool by_content = false; // RAR: listed by the entries' first bytes
};

std::string rar_hp(const std::string &folder, const std::vector<archtest::Entry> &pages,
                   const std::string &password);

std::string aes_zip(const std::string &folder, const std::vector<archtest::Entry> &pages,
                    const std::string &password) {
    const std::string path = folder + "/aes.cbz";
    int err = 0;
    zip_t *za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(za, nullptr);
    for (const archtest::Entry &e : pages) {
        // The last argument 0 leaves ownership with the caller, and libzip does not copy the
        // buffer, so the strings in pages must stay unchanged until zip_close has read them.
        zip_source_t *src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        const zip_int64_t idx = zip_file_add(za, e.name.c_str(), src, 0);
        EXPECT_GE(idx, 0);
        // ZIP encryption is set per entry and covers the data, not the names in the directory;
        // that is why this book still lists without a password and its row has headers_encrypted
        // false.
        EXPECT_EQ(zip_file_set_encryption(za, static_cast<zip_uint64_t>(idx), ZIP_EM_AES_256,
                                          password.c_str()),
                  0);
    }
    EXPECT_EQ(zip_close(za), 0);
    return path;
}

// Writes the pages as loose files, then has an outside tool pack them. argv arrives with the
// command and its switches; the archive path and the entry names follow in that order, as in rar a
// -idq -hpright folder/locked.cbr 01.jpg 02.jpg. The names are passed relative, without the src
// folder.
std::string tool_book(const std::string &folder, const std::vector<archtest::Entry> &pages,
                      std::vector<std::string> argv, const std::string &name) {
    const std::string src = folder + "/src-" + name;
    archtest::write_tree(src, pages);
    const std::string path = folder + "/" + name;
    argv.push_back(path);
    for (const archtest::Entry &e : pages) argv.push_back(e.name);
    EXPECT_TRUE(archtest::run_tool(argv, src));
    return path;
}

std::string rar_hp(const std::string &folder, const std::vector<archtest::Entry> &pages,
                   const std::string &password) {
    // The password joins its switch with no space. -hp locks the headers as well as the data,
    // while -p would leave the names readable and contradict the row's headers_encrypted.
    return tool_book(folder, pages, {"rar", "a", "-idq", "-hp" + password}, "locked.cbr");
}

class EncryptedBooks : public ::testing::TestWithParam<EncryptedBook> {};

TEST_P(EncryptedBooks, NeedThePasswordThenOpenAndPage) {
    archtest::prepare_process();
    const EncryptedBook &book = GetParam();
    const std::string dir = lmqtest::make_temp_dir("lmq-locked");
    const std::vector<archtest::Entry> pages = {{"01.jpg", archtest::real_jpeg()},
                                                {"02.jpg", archtest::jpeg_bytes("second")}};
    const std::string path = book.make(dir, pages, "right");
    // One reader serves all three attempts, so a refused open or extract must leave nothing behind
    // that spoils the next open of the same path.
    auto reader = make_archive_handler(book.format, book.by_content);

    for (const char *password : {"", "wrong"}) {
        SCOPED_TRACE(*password ? "a wrong password" : "no password");
        reader->set_password(password);
        OpenResult opened = reader->open(path);
        if (book.headers_encrypted) {
            EXPECT_EQ(opened.status, ReadStatus::needs_password);
            EXPECT_TRUE(opened.entries.empty());
        } else {
            ASSERT_EQ(opened.status, ReadStatus::ok);
            EXPECT_EQ(archtest::names_of(opened), (std::vector<std::string>{"01.jpg", "02.jpg"}));
            EXPECT_EQ(reader->extract(opened.entries[0]).status, ReadStatus::needs_password);
        }
    }

    reader->set_password("right");
    OpenResult opened = reader->open(path);
    ASSERT_EQ(opened.status, ReadStatus::ok);
    EXPECT_EQ(archtest::names_of(opened), (std::vector<std::string>{"01.jpg", "02.jpg"}));
    for (const archtest::Entry &page : pages)
        EXPECT_EQ(archtest::extract_named(*reader, opened, page.name), page.data) << page.name;
    EXPECT_TRUE(archtest::messages().empty());
}

// The two RAR rows build the same book and differ only in by_content. The last argument names each
// case from its row, and GoogleTest needs those names to be unique.
INSTANTIATE_TEST_SUITE_P(
    EachReader, EncryptedBooks,
    testing::Values(
        EncryptedBook{"aes_cbz", ArchiveFormat::zip, aes_zip, false},
        EncryptedBook{"rar_hp", ArchiveFormat::rar, rar_hp, true},
        EncryptedBook{"rar_hp_by_content", ArchiveFormat::rar, rar_hp, true, true},
        EncryptedBook{"seven_mhe", ArchiveFormat::sevenzip,
                      [](const std::string &folder, const std::vector<archtest::Entry> &pages,
                         const std::string &password) {
                          // -mhe=on encrypts the 7z header, where the names are; with -p alone the
                          // book would list and the row's true would be wrong.
                          return tool_book(folder, pages,
                                           {"7z", "a", "-bd", "-mhe=on", "-p" + password},
                                           "locked.cb7");
                      },
                      true}),
    [](const testing::TestParamInfo<EncryptedBook> &info) { return std::string(info.param.name); });

} // namespace
