// Every entry a request decodes is held to the decoder memory limit: a RAR entry's dictionary,
// the dictionaries of the entries a solid RAR archive decodes on the way to the wanted one, a
// 7z entry's dictionary. The books are small; their headers ask for a gigabyte or more. Each
// request runs in a child whose address space has only a few hundred megabytes of room left,
// so that a decoder that set the memory aside would fail there instead of passing by luck.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/archive_handler.h"
#include "archive/sevenzip/lib7zip.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/test_support.h"

namespace {

constexpr uint64_t kRoomBytes = uint64_t{512} << 20;

// The process's address space now, in bytes (from /proc/self/status).
uint64_t address_space_bytes() {
    const std::string status = lmqtest::read_file("/proc/self/status");
    const size_t at = status.find("VmSize:");
    if (at == std::string::npos) return 0;
    return std::strtoull(status.c_str() + at + 7, nullptr, 10) * 1024;
}

// Runs body in a child with kRoomBytes of address space beyond what it has at the fork; the
// child's exit status, or -1 when it did not exit normally.
int run_with_little_room(const std::function<int()> &body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const rlim_t room = static_cast<rlim_t>(address_space_bytes() + kRoomBytes);
        const rlimit limit = {room, room};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(90);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In the child: 0 when the entry listed under name is refused, else 1 + its status.
int refused_code(ArchiveFormat format, const std::string &book, const std::string &name) {
    auto reader = make_archive_handler(format);
    OpenResult opened = reader->open(book);
    if (opened.status != ReadStatus::ok) return 20;
    for (const ArchiveEntry &e : opened.entries)
        if (e.name == name) {
            const ReadStatus status = reader->extract(e).status;
            return status == ReadStatus::refused ? 0 : 1 + static_cast<int>(status);
        }
    return 21;
}

uint64_t read_vint(const std::string &b, size_t &at) {
    uint64_t v = 0;
    for (unsigned shift = 0; at < b.size(); shift += 7) {
        const unsigned char c = static_cast<unsigned char>(b[at++]);
        v |= uint64_t{c & 0x7Fu} << shift;
        if (!(c & 0x80)) break;
    }
    return v;
}

// Sets the dictionary of the RAR5 file header of entry `name` to 128 KiB << exponent, with the
// header's CRC made right again.
void set_rar_dictionary(std::string &book, const std::string &name, unsigned exponent) {
    size_t at = 8; // the signature
    while (at + 4 < book.size()) {
        const size_t crc_at = at;
        size_t p = at + 4;
        const size_t size_at = p;
        const uint64_t header_size = read_vint(book, p);
        const size_t body = p, end = p + header_size;
        ASSERT_LE(end, book.size());
        const uint64_t type = read_vint(book, p);
        const uint64_t flags = read_vint(book, p);
        if (flags & 1) read_vint(book, p);
        const uint64_t data_size = (flags & 2) ? read_vint(book, p) : 0;
        if (type == 2) {
            const uint64_t file_flags = read_vint(book, p);
            read_vint(book, p); // unpacked size
            read_vint(book, p); // attributes
            if (file_flags & 2) p += 4;
            if (file_flags & 4) p += 4;
            const size_t info_at = p;
            const uint64_t info = read_vint(book, p);
            const size_t info_len = p - info_at;
            read_vint(book, p); // host system
            const uint64_t name_len = read_vint(book, p);
            if (book.compare(p, name_len, name) == 0) {
                ASSERT_EQ(info_len, 2u) << "a compressed entry's information takes two bytes";
                const uint64_t changed = (info & ~(uint64_t{0xF} << 10)) | (uint64_t{exponent} << 10);
                book[info_at] = static_cast<char>(0x80 | (changed & 0x7F));
                book[info_at + 1] = static_cast<char>((changed >> 7) & 0x7F);
                archtest::put_le32(book, crc_at, archtest::crc32_of(book.substr(size_at, end - size_at)));
                return;
            }
        }
        (void)body;
        at = end + data_size;
    }
    FAIL() << "no header for " << name;
}

std::string text_page(int n) {
    std::string tail;
    for (int i = 0; tail.size() < 40000; ++i)
        tail += "page " + std::to_string(n) + " row " + std::to_string(i * 7919 % 10007) + "\n";
    return archtest::jpeg_bytes(tail);
}

TEST(DecoderMemory, RarEntriesOverTheLimitAreRefusedAlsoOnTheWayInASolidArchive) {
    archtest::prepare_process();
    const std::string dir = lmqtest::make_temp_dir("lmq-rar-dict");
    const std::vector<archtest::Entry> pages = {
        {"01.jpg", text_page(1)}, {"02.jpg", text_page(2)}, {"03.jpg", text_page(3)}};
    for (bool solid : {true, false}) {
        SCOPED_TRACE(solid ? "solid" : "not solid");
        // No quick-open copy of the headers: the patched header is the only one.
        std::vector<std::string> options = {"-m1", "-md128k", "-ma5", "-qo-"};
        if (solid) options.push_back("-s");
        const std::string path = archtest::pack_rar(dir, pages, options);
        std::string book = lmqtest::read_file(path);
        set_rar_dictionary(book, "02.jpg", 13); // 1 GiB
        lmqtest::write_file(path, book);

        // The entry itself; and in a solid archive the one behind it, which decoding it
        // would reach only through it.
        EXPECT_EQ(run_with_little_room([&] { return refused_code(ArchiveFormat::rar, path, "02.jpg"); }), 0);
        if (solid) {
            EXPECT_EQ(run_with_little_room([&] { return refused_code(ArchiveFormat::rar, path, "03.jpg"); }), 0);
        }
        // The entry before it, and in an archive that is not solid the one after it, read.
        auto reader = make_archive_handler(ArchiveFormat::rar);
        OpenResult opened = reader->open(path);
        EXPECT_EQ(archtest::extract_named(*reader, opened, "01.jpg"), pages[0].data);
        if (!solid) {
            EXPECT_EQ(archtest::extract_named(*reader, opened, "03.jpg"), pages[2].data);
        }
    }
}

uint64_t get_le64(const std::string &bytes, size_t at) {
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(k)]);
    return v;
}

TEST(DecoderMemory, SevenZipEntryWithAHugeDictionaryIsRefusedBeforeDecoding) {
    archtest::prepare_process();
    const std::string dir = lmqtest::make_temp_dir("lmq-7z-dict");
    const std::vector<archtest::Entry> pages = {{"01.jpg", text_page(1)}, {"02.jpg", text_page(2)}};
    archtest::write_tree(dir + "/src", pages);
    for (bool solid : {true, false}) {
        SCOPED_TRACE(solid ? "solid" : "not solid");
        const std::string path = dir + (solid ? "/solid.cb7" : "/plain.cb7");
        ASSERT_TRUE(archtest::run_tool({"7z", "a", "-bd", "-m0=LZMA:d=64k", "-mhc=off",
                                        solid ? "-ms=on" : "-ms=off", path, "01.jpg", "02.jpg"},
                                       dir + "/src"));
        std::string book = lmqtest::read_file(path);
        // Every LZMA coder's properties: the method id, five bytes of properties, the
        // dictionary size in the last four; it becomes 2 GiB.
        const std::string lzma("\x03\x01\x01\x05", 4);
        int patched = 0;
        for (size_t at = book.find(lzma); at != std::string::npos; at = book.find(lzma, at + 1)) {
            archtest::put_le32(book, at + 5, 0x80000000u);
            ++patched;
        }
        ASSERT_GT(patched, 0);
        const size_t header = 32 + static_cast<size_t>(get_le64(book, 12));
        const size_t header_size = static_cast<size_t>(get_le64(book, 20));
        archtest::put_le32(book, 28, archtest::crc32_of(book.substr(header, header_size)));
        archtest::put_le32(book, 8, archtest::crc32_of(book.substr(12, 20)));
        lmqtest::write_file(path, book);

        for (const char *name : {"01.jpg", "02.jpg"})
            EXPECT_EQ(run_with_little_room([&] { return refused_code(ArchiveFormat::sevenzip, path, name); }), 0)
                << name;
    }
}

// A number of a 7z header at `at`: the first byte's leading ones count the bytes that follow.
uint64_t read_7z_number(const std::string &b, size_t &at) {
    const unsigned char first = static_cast<unsigned char>(b.at(at++));
    uint64_t v = 0;
    int extra = 0;
    while (extra < 8 && (first & (0x80u >> extra))) ++extra;
    for (int k = 0; k < extra; ++k) v |= uint64_t{static_cast<unsigned char>(b.at(at++))} << (8 * k);
    if (extra < 8) v |= uint64_t{first & ((0x80u >> extra) - 1u)} << (8 * extra);
    return v;
}

// Declares the packed header of the 7z book at path to unpack to `size` bytes, with the
// start header's size and checksums made right again.
void set_packed_header_size(const std::string &path, uint64_t size) {
    std::string book = lmqtest::read_file(path);
    const size_t header = 32 + static_cast<size_t>(get_le64(book, 12));
    std::string h = book.substr(header, static_cast<size_t>(get_le64(book, 20)));
    // The packed header's streams: kEncodedHeader, kPackInfo (position, count, kSize, size,
    // kEnd), kUnpackInfo, kFolder with one folder of one coder, then kCodersUnpackSize.
    size_t at = 0;
    ASSERT_EQ(h.substr(0, 2), std::string("\x17\x06", 2));
    at = 2;
    read_7z_number(h, at);
    ASSERT_EQ(read_7z_number(h, at), 1u);
    ASSERT_EQ(h[at++], '\x09');
    read_7z_number(h, at);
    ASSERT_EQ(h.substr(at, 3), std::string("\x00\x07\x0b", 3));
    at += 3;
    ASSERT_EQ(read_7z_number(h, at), 1u); // folders
    ASSERT_EQ(h[at++], '\x00');          // not external
    ASSERT_EQ(read_7z_number(h, at), 1u); // coders
    const unsigned char flags = static_cast<unsigned char>(h[at++]);
    at += flags & 0x0Fu;
    if (flags & 0x20u) {
        const uint64_t props = read_7z_number(h, at);
        at += static_cast<size_t>(props);
    }
    ASSERT_EQ(h[at++], '\x0c');
    const size_t number_at = at;
    read_7z_number(h, at);
    std::string number(9, '\xFF');
    for (int k = 0; k < 8; ++k) number[static_cast<size_t>(k) + 1] = static_cast<char>(size >> (8 * k));
    h = h.substr(0, number_at) + number + h.substr(at);
    book = book.substr(0, header) + h;
    for (int k = 0; k < 8; ++k) book[20 + static_cast<size_t>(k)] = static_cast<char>(uint64_t{h.size()} >> (8 * k));
    archtest::put_le32(book, 28, archtest::crc32_of(h));
    archtest::put_le32(book, 8, archtest::crc32_of(book.substr(12, 20)));
    lmqtest::write_file(path, book);
}

// The plug-in sets aside the unpacked size a packed header declares while it opens the book,
// before it finds the bytes missing: the listing must be refused, not take the memory (nor, for
// a size beyond any allocator, end the viewer).
TEST(DecoderMemory, SevenZipBookWhoseHeaderDeclaresHugeSizesIsRefusedOnOpening) {
    archtest::prepare_process();
    const std::string dir = lmqtest::make_temp_dir("lmq-7z-header");
    const std::vector<archtest::Entry> pages = {
        {"01.jpg", text_page(1)}, {"02.jpg", text_page(2)}, {"03.jpg", text_page(3)}};
    archtest::write_tree(dir + "/src", pages);
    const std::string path = dir + "/book.cb7";
    ASSERT_TRUE(archtest::run_tool({"7z", "a", "-bd", "-m0=LZMA:d=64k", "-mhc=on", path, "01.jpg",
                                    "02.jpg", "03.jpg"},
                                   dir + "/src"));
    const std::string intact = lmqtest::read_file(path);
    for (uint64_t declared : {uint64_t{1} << 59, uint64_t{0x90000000}}) {
        SCOPED_TRACE(declared);
        lmqtest::write_file(path, intact);
        set_packed_header_size(path, declared);
        // Where the address space cannot hold the claimed size at all (a 32-bit reader), the
        // plug-in's own allocation fails and it reports the book as unreadable; elsewhere the
        // listing helper runs out of its room. Either way the book does not open and the
        // viewer keeps its memory.
        EXPECT_EQ(run_with_little_room([&] {
                      auto reader = make_archive_handler(ArchiveFormat::sevenzip);
                      const ReadStatus status = reader->open(path).status;
                      return status == ReadStatus::refused || status == ReadStatus::damaged ? 0 : 1;
                  }),
                  0);
    }
    // The same book as made lists within the same room.
    lmqtest::write_file(path, intact);
    EXPECT_EQ(run_with_little_room([&] {
                  auto reader = make_archive_handler(ArchiveFormat::sevenzip);
                  return reader->open(path).entries.size() == pages.size() ? 0 : 1;
              }),
              0);
}

TEST(DecoderMemory, MethodListsNameTheirMemory) {
    const struct {
        const wchar_t *methods;
        uint64_t memory;
    } cases[] = {
        {L"LZMA2:24 BCJ", uint64_t{16} << 20},
        {L"BCJ2 LZMA:26 LZMA:20 LZMA:20", uint64_t{64} << 20},
        {L"LZMA:1536m", uint64_t{1536} << 20},
        {L"LZMA2:3k", uint64_t{3} << 10},
        {L"7zAES:19 LZMA:20", uint64_t{1} << 20}, // the key's cycles are no memory
        {L"PPMD:o6:mem24", uint64_t{16} << 20},
        {L"LZMA:31", uint64_t{2} << 30},
        {L"LZMA:99", UINT64_MAX},
        {L"Copy", 0},
        {L"BZip2", 0},
        {L"", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(method_decoder_memory(c.methods), c.memory);
}

} // namespace
