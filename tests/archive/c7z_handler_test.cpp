// The 7z and TAR reader over the 7-Zip plug-in: listing, format choice, extraction, passwords,
// names, unsafe entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log.h"
#include "archive/archive_handler.h"
#include "archive/c7z_handler.h"
#include "archive/c7z_stream.h"
#include "archive/lmq_streams.h"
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
        reader_ = make_archive_handler(ArchiveFormat::sevenzip);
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
    // Opens the book (expecting it to open, or not) and keeps its listing; the names sorted.
    std::vector<std::string> open_sorted(const std::string &path, bool opens = true) {
        opened_ = reader_->open(path);
        EXPECT_EQ(opened_.status == ReadStatus::ok, opens) << path;
        std::vector<std::string> names = archtest::names_of(opened_);
        std::sort(names.begin(), names.end());
        return names;
    }
    // The bytes of the entry listed under name, none when it does not extract.
    std::optional<std::string> page(const std::string &name, ReadStatus *status = nullptr) {
        return archtest::extract_named(*reader_, opened_, name, status);
    }
    std::string dir_;
    OpenResult opened_;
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

TEST_F(SevenZipReader, ExtractsEntryBytes) {
    const std::string page = archtest::real_jpeg();
    std::string big(3 * 1024 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 3);
    std::string path = seven({{"vol/01.jpg", page}, {"vol/02.png", archtest::png_bytes(big)}},
                             {"-mx=5"});
    open_sorted(path);
    EXPECT_EQ(this->page("vol/01.jpg"), page);
    EXPECT_EQ(this->page("vol/02.png"), archtest::png_bytes(big));
    // An entry that is not in the archive, or not under that name at that index.
    const ArchiveEntry first = archtest::entry_named(opened_, "vol/01.jpg");
    for (const ArchiveEntry &e : {ArchiveEntry{"vol/03.png", 9, 1}, ArchiveEntry{"vol/03.png", first.index, 1}})
        EXPECT_EQ(reader_->extract(e).status, ReadStatus::damaged);
}

TEST_F(SevenZipReader, EncryptedEntries) {
    const std::string page = archtest::real_jpeg();
    // Compressed (a wrong key gives a data error) and stored (a CRC error after the garbage
    // was written).
    for (const char *level : {"-mx=5", "-mx=0"}) {
        SCOPED_TRACE(level);
        std::string path = seven({{"p1.jpg", page}}, {"-pTopSecret", level});
        reader_ = make_archive_handler(ArchiveFormat::sevenzip);
        EXPECT_EQ(open_sorted(path), (std::vector<std::string>{"p1.jpg"}));
        // The password typed after the wrong one reaches the archive.
        archtest::expect_password_steps(*reader_, opened_, "p1.jpg", "TopSecret", page);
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
    EXPECT_EQ(page(jp), archtest::jpeg_bytes("jp"));
}

TEST_F(SevenZipReader, FormatByNameOrSignature) {
    const std::vector<TarEntry> pages = {{"dir/", "", ""}, {"dir/01.jpg", archtest::jpeg_bytes("t"), ""}};
    struct Case {
        const char *name;
        bool tar;     // content
        bool opens;
    };
    const Case cases[] = {
        {"book.tar", true, true},  {"book.cbt", true, true},  {"BOOK.CBT", true, true},
        {"noext", true, true},     {"book.cb7", true, true},   // by signature: the tar test decides
        {"real7z.tar", false, false},                         // a 7z named .tar goes by extension
        {"book.tar.7z", false, true},
    };
    std::string seven_path = seven({{"dir/01.jpg", archtest::jpeg_bytes("t")}});
    for (const Case &c : cases) {
        std::string path = dir_ + "/" + c.name;
        if (c.tar) archtest::write_tar(path, pages);
        else lmqtest::write_file(path, lmqtest::read_file(seven_path));
        reader_ = make_archive_handler(ArchiveFormat::sevenzip);
        std::vector<std::string> names = open_sorted(path, c.opens);
        if (c.opens) {
            EXPECT_EQ(names, std::vector<std::string>{"dir/01.jpg"}) << c.name;
            EXPECT_EQ(page("dir/01.jpg"), archtest::jpeg_bytes("t")) << c.name;
        } else {
            EXPECT_EQ(opened_.message, "Open7z: couldn't open archive " + path + ": error = 4\n");
        }
    }
}

TEST_F(SevenZipReader, OpenFailures) {
    std::string missing = dir_ + "/missing.cb7";
    open_sorted(missing, false);
    EXPECT_EQ(opened_.status, ReadStatus::damaged);
    EXPECT_EQ(opened_.message, "Open7z: couldn't open archive " + missing + ": error = 2\n");
    std::string junk = dir_ + "/junk.cb7";
    lmqtest::write_file(junk, std::string(3000, 'j'));
    open_sorted(junk, false);
    EXPECT_EQ(opened_.message, "Open7z: couldn't open archive " + junk + ": error = 4\n");
    // Nothing open: the extraction is damaged.
    EXPECT_EQ(reader_->extract({"x.jpg", 0, 1}).status, ReadStatus::damaged);
    EXPECT_TRUE(archtest::messages().empty());
}

TEST_F(SevenZipReader, TarEntriesHandledSafely) {
    std::string path = dir_ + "/unsafe.cbt";
    archtest::write_tar(path, {{"../x.jpg", archtest::jpeg_bytes("x"), ""},
                               {"/abs/y.jpg", archtest::jpeg_bytes("y"), ""},
                               {"dir/", "", ""},
                               {"link.jpg", "", "/etc/passwd"},
                               {"same.jpg", archtest::jpeg_bytes("first"), ""},
                               {"same.jpg", archtest::jpeg_bytes("second"), ""}});
    std::vector<std::string> names = open_sorted(path);
    // The plug-in drops the leading "/"; links and folders are not pages.
    EXPECT_EQ(std::count(names.begin(), names.end(), "same.jpg"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "link.jpg"), 0);
    EXPECT_EQ(names.size(), 4u);
    // Two entries with one full name are two pages, each with its own bytes.
    std::vector<std::string> same;
    for (const ArchiveEntry &e : opened_.entries)
        if (e.name == "same.jpg") same.push_back(archtest::text_of(reader_->extract(e)));
    EXPECT_EQ(same, (std::vector<std::string>{archtest::jpeg_bytes("first"),
                                              archtest::jpeg_bytes("second")}));
}

} // namespace

namespace {

TEST_F(SevenZipReader, DamagedPlainEntryIsDamaged) {
    const std::string marker = "0123456789abcdefghij";
    std::string path = seven({{"p1.jpg", archtest::jpeg_bytes(marker)}}, {"-mx=0"});
    std::string bytes = lmqtest::read_file(path);
    size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 5] ^= 0x55;
    lmqtest::write_file(path, bytes);
    open_sorted(path);
    // The bytes that came before the CRC was checked are not given out.
    ReadStatus status = ReadStatus::ok;
    EXPECT_EQ(page("p1.jpg", &status), std::nullopt);
    EXPECT_EQ(status, ReadStatus::damaged);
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
    ASSERT_EQ(page("01.jpg"), archtest::jpeg_bytes("page"));
    const std::string size = std::to_string(archtest::jpeg_bytes("page").size());
    const std::string log = lmqtest::read_file(log_path());
    set_log_dir("");
    EXPECT_NE(log.find("RSeek: offset = 0, origin = 0, pos = -1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nTrying i = 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nWrite: size = " + size + ", count = " + size + "\n"), std::string::npos)
        << log;
}

} // namespace

// Solid books: a page of a solid block comes from a helper process that decodes the rest of the
// block once and streams it, so reading forward costs one decode of the block in all.
namespace {

// Bytes that pass for a picture, of about size bytes, different for every seed.
std::string page_bytes(int seed, size_t size) {
    std::string tail(size, '\0');
    uint32_t x = 2654435761u * static_cast<uint32_t>(seed + 1);
    for (size_t i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        // Half noise, half runs: something for the compressor, and no two pages alike.
        tail[i] = (i / 64) % 2 ? static_cast<char>(x >> 24) : static_cast<char>(seed);
    }
    return archtest::jpeg_bytes(tail);
}

std::vector<Entry> book_pages(int count, size_t size) {
    std::vector<Entry> pages;
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "vol/page%02d.jpg", i);
        pages.push_back({name, page_bytes(i, size + static_cast<size_t>(i) * 97)});
    }
    return pages;
}

// Descriptors this process has open.
int open_descriptors() {
    int count = 0;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    while (dirent *e = readdir(dir))
        if (e->d_name[0] != '.') ++count;
    closedir(dir);
    return count - 1; // the listing's own
}

// The file position of this process's descriptor open on path, from /proc; -1 when none is.
long long position_of_open_file(const std::string &path) {
    DIR *dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    long long pos = -1;
    while (dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        char target[4096];
        std::string link = std::string("/proc/self/fd/") + e->d_name;
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0 || std::string(target, static_cast<size_t>(n)) != path) continue;
        std::string info = lmqtest::read_file(std::string("/proc/self/fdinfo/") + e->d_name);
        pos = std::atoll(info.c_str() + info.find("pos:") + 4);
    }
    closedir(dir);
    return pos;
}

// An entry's bytes kept in memory.
struct MemoryOut : C7ZipOutStream {
    std::string bytes;
    int Write(const void *data, unsigned int size, unsigned int *processed) override {
        bytes.append(static_cast<const char *>(data), size);
        if (processed) *processed = size;
        return 0;
    }
    int Seek(int64_t, unsigned int, uint64_t *) override { return 1; }
    int SetSize(uint64_t) override { return 0; }
};

class SolidBook : public SevenZipReader {
protected:
    C7zHandler &reader() { return dynamic_cast<C7zHandler &>(*reader_); }
    const C7ZipArchive &archive() { return *reader().archive(); }
    uint64_t starts() { return reader().stream().starts; }
    // Extracts the entry and compares it with the expected bytes.
    void expect_page(const Entry &expected) {
        EXPECT_EQ(page(expected.name), expected.data) << expected.name;
    }
};

TEST_F(SolidBook, ReadingForwardDecodesTheBlockOnce) {
    const int count = 12;
    std::vector<Entry> pages = book_pages(count, 20000);
    std::vector<Entry> entries = pages;
    entries.insert(entries.begin() + 5, Entry{"vol/notes.txt", "not a page"});
    std::string path = seven(entries); // 7z's defaults: one solid block
    open_sorted(path);
    for (const Entry &page : pages) expect_page(page);
    // One helper made every page; nothing was decoded here, and the helper is gone after the
    // last page.
    EXPECT_EQ(starts(), 1u);
    EXPECT_EQ(archive().ExtractCalls(), 0u);
    EXPECT_EQ(reader().stream().pid, -1);
    EXPECT_TRUE(archtest::messages().empty());
}

TEST_F(SolidBook, JumpsBackAndForwardGiveTheRightPages) {
    std::vector<Entry> pages = book_pages(10, 5000);
    std::string path = seven(pages);
    open_sorted(path);
    struct Step {
        int page;
        uint64_t starts;   // helpers started so far
        uint64_t extracts; // extractions run in this process so far
    };
    const Step steps[] = {
        {0, 1, 0}, {5, 1, 0}, // forward past the pages between: the same stream
        {6, 1, 0}, {2, 2, 0}, // back: a new helper from there
        {3, 2, 0}, {9, 2, 0}, // far ahead within the stream
        {9, 2, 1},            // the last page again: nothing after it to stream
        {1, 3, 1}, {1, 4, 1}, // the same page twice: the stream had passed it
        {8, 4, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.page);
        expect_page(pages[static_cast<size_t>(s.page)]);
        EXPECT_EQ(starts(), s.starts);
        EXPECT_EQ(archive().ExtractCalls(), s.extracts);
    }
}

// Each entry on its own (non-solid 7z, tar) is extracted here, one pass per page, no helper;
// an encrypted solid book with its password streams like any other.
TEST_F(SolidBook, WhatIsStreamed) {
    std::vector<Entry> pages = book_pages(6, 3000);
    struct Case {
        const char *what;
        std::vector<std::string> options;
        const char *name;
        uint64_t starts;
    };
    const Case cases[] = {
        {"non-solid 7z", {"-ms=off"}, "book.cb7", 0},
        {"tar", {}, "book.cbt", 0},
        {"solid, encrypted", {"-pSecret"}, "book.cb7", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path;
        if (std::string(c.name) == "book.cbt") {
            std::vector<TarEntry> tar;
            for (const Entry &p : pages) tar.push_back({p.name, p.data, ""});
            path = dir_ + "/" + c.name;
            archtest::write_tar(path, tar);
        } else {
            path = seven(pages, c.options, c.name);
        }
        reader_ = make_archive_handler(ArchiveFormat::sevenzip);
        reader_->set_password("Secret");
        open_sorted(path);
        for (const Entry &page : pages) expect_page(page);
        EXPECT_EQ(starts(), c.starts);
        EXPECT_EQ(archive().ExtractCalls(), c.starts ? 0u : pages.size());
    }
}

TEST_F(SolidBook, EncryptedSolidBookKeepsItsPasswordSteps) {
    std::vector<Entry> pages = book_pages(4, 3000);
    std::vector<Entry> named = pages;
    named[0].name = "p1.jpg";
    std::string path = seven(named, {"-pTopSecret"});
    open_sorted(path);
    archtest::expect_password_steps(*reader_, opened_, "p1.jpg", "TopSecret", named[0].data);
    for (size_t i = 1; i < named.size(); ++i) expect_page(named[i]);
    // The wrong password's helper was stopped; the right one's made all the pages.
    EXPECT_EQ(starts(), 2u);
    EXPECT_EQ(archive().ExtractCalls(), 0u);
}

// A book far larger than the channel's buffer, so that the helper is caught in mid-stream.
TEST_F(SolidBook, HelperKilledMidStreamNeverGivesWrongBytes) {
    std::vector<Entry> pages = book_pages(10, 600000);
    std::string path = seven(pages, {"-mx=1"});
    open_sorted(path);
    expect_page(pages[0]);
    const pid_t helper = reader().stream().pid;
    ASSERT_GT(helper, 0);
    usleep(100 * 1000); // let it fill the channel and block in the middle of a page
    ASSERT_EQ(kill(helper, SIGKILL), 0);
    // The page the dead helper owed is extracted here; the next ones come from a new helper.
    for (size_t i = 1; i < pages.size(); ++i) expect_page(pages[i]);
    EXPECT_EQ(archive().ExtractCalls(), 1u);
    EXPECT_EQ(starts(), 2u);
    EXPECT_TRUE(archtest::messages().empty());
}

TEST_F(SolidBook, HelperKeepsItsOwnFilePositionAndLeavesNothingBehind) {
    std::vector<Entry> pages = book_pages(6, 400000);
    std::string path = seven(pages, {"-mx=1"});
    const int descriptors = open_descriptors();
    open_sorted(path);
    const long long position = position_of_open_file(path);
    ASSERT_GE(position, 0);
    expect_page(pages[0]);
    expect_page(pages[1]);
    const pid_t helper = reader().stream().pid;
    ASSERT_GT(helper, 0);
    usleep(50 * 1000);
    // The helper has read well into the archive, through a description of its own.
    EXPECT_EQ(position_of_open_file(path), position);
    reader_.reset();
    int status = 0;
    EXPECT_EQ(waitpid(helper, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a child is left";
    EXPECT_EQ(open_descriptors(), descriptors);
}

TEST_F(SolidBook, HelperOverItsTimeLimitIsStopped) {
    std::vector<Entry> pages = book_pages(4, 400000);
    std::string path = seven(pages, {"-mx=1"});
    C7ZipLibrary library;
    ASSERT_TRUE(library.Init());
    LmqInStream input(path);
    C7ZipArchive *archive = nullptr;
    ASSERT_TRUE(library.OpenArchive(&input, &archive));
    std::vector<unsigned int> entries = c7z_block_entries(*archive, 0);
    ASSERT_EQ(entries.size(), pages.size());
    C7zStream stream;
    ASSERT_TRUE(c7z_stream_start(stream, *archive, input, entries, 0));
    const pid_t helper = stream.pid;
    ASSERT_EQ(kill(helper, SIGSTOP), 0);
    MemoryOut out;
    EXPECT_EQ(c7z_stream_take(stream, 1, out, 300), C7zTake::timed_out);
    EXPECT_EQ(stream.pid, -1);
    EXPECT_EQ(stream.channel, -1);
    EXPECT_EQ(kill(helper, 0), -1) << "the stopped helper was not reaped";
    // A fresh helper answers.
    ASSERT_TRUE(c7z_stream_start(stream, *archive, input, entries, 0));
    EXPECT_EQ(c7z_stream_take(stream, 2, out, 10000), C7zTake::intact);
    EXPECT_EQ(out.bytes, pages[2].data);
    c7z_stream_stop(stream);
    delete archive;
}

uint64_t get_le64(const std::string &bytes, size_t at) {
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(k)]);
    return v;
}

TEST_F(SolidBook, EntryFailingItsCheckIsNotServed) {
    // One compressed block, headers uncompressed: the third page's recorded CRC is changed, so
    // that page alone fails its check while its bytes decode.
    std::vector<Entry> pages = book_pages(5, 2000);
    std::string path = seven(pages, {"-mx=1", "-mhc=off"});
    std::string bytes = lmqtest::read_file(path);
    const uint32_t crc = archtest::crc32_of(pages[2].data);
    const std::string crc_bytes = {static_cast<char>(crc), static_cast<char>(crc >> 8),
                                   static_cast<char>(crc >> 16), static_cast<char>(crc >> 24)};
    size_t at = bytes.rfind(crc_bytes);
    ASSERT_NE(at, std::string::npos);
    bytes[at] ^= 0x55;
    // The header's own check, then the start header's, so that the archive still opens.
    const size_t header = 32 + static_cast<size_t>(get_le64(bytes, 12));
    const size_t header_size = static_cast<size_t>(get_le64(bytes, 20));
    ASSERT_LT(at, header + header_size);
    ASSERT_GE(at, header);
    archtest::put_le32(bytes, 28, archtest::crc32_of(bytes.substr(header, header_size)));
    archtest::put_le32(bytes, 8, archtest::crc32_of(bytes.substr(12, 20)));
    lmqtest::write_file(path, bytes);
    open_sorted(path);

    expect_page(pages[0]);
    expect_page(pages[1]);
    ReadStatus status = ReadStatus::ok;
    EXPECT_EQ(page(pages[2].name, &status), std::nullopt);
    EXPECT_EQ(status, ReadStatus::damaged);
    EXPECT_TRUE(archtest::messages().empty());
    expect_page(pages[3]);
    expect_page(pages[4]);
    // The damaged page did not end the stream.
    EXPECT_EQ(starts(), 1u);
    EXPECT_EQ(archive().ExtractCalls(), 0u);
}

} // namespace

namespace {

// Entries that are not regular files are no pages, whatever their names: hard and symbolic
// links, devices and pipes, in a tar book and in a 7z book that keeps their POSIX types.
TEST_F(SevenZipReader, OnlyRegularFilesArePages) {
    const std::string bytes = archtest::jpeg_bytes("page");
    const std::vector<TarEntry> tar = {{"01.jpg", bytes, ""},
                                       {"hard.jpg", "", "01.jpg", '1'},
                                       {"soft.jpg", "", "01.jpg"},
                                       {"char.jpg", "", "", '3'},
                                       {"block.jpg", "", "", '4'},
                                       {"pipe.jpg", "", "", '6'},
                                       {"02.jpg", bytes, ""}};
    const std::string cbt = dir_ + "/special.cbt";
    archtest::write_tar(cbt, tar);
    EXPECT_EQ(open_sorted(cbt), (std::vector<std::string>{"01.jpg", "02.jpg"}));
    EXPECT_EQ(page("02.jpg"), archtest::jpeg_bytes("page"));

    // A 7z book that stores a symbolic link as a link.
    const std::string src = dir_ + "/special";
    archtest::write_tree(src, {{"01.jpg", bytes}});
    ASSERT_EQ(symlink("01.jpg", (src + "/soft.jpg").c_str()), 0);
    const std::string cb7 = dir_ + "/special.cb7";
    ASSERT_TRUE(archtest::run_tool({"7z", "a", "-bd", "-snl", cb7, "01.jpg", "soft.jpg"}, src));
    EXPECT_EQ(open_sorted(cb7), (std::vector<std::string>{"01.jpg"}));
    EXPECT_EQ(page("01.jpg"), bytes);
}

} // namespace
