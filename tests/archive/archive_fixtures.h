// Fixtures for the archive reader tests: archives written with libzip, a minimal tar writer,
// the rar and 7z tools run without a shell, and the messages the readers show (read from the
// desktop platform's transcript).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_handler.h"

namespace archtest {

struct Entry {
    std::string name;
    std::string data;
    bool encrypted = false; // zip: traditional PKWARE with the archive's password
};

// A ZIP at path (stored entries, so that fixtures are byte-exact); password for encrypted ones.
void write_zip(const std::string &path, const std::vector<Entry> &entries,
               const std::string &password = "");

// A ustar archive; entries whose name ends in "/" are folders; link_target makes a symlink,
// or with type '1' a hard link; type '3', '4' or '6' makes a character device, a block device
// or a pipe.
struct TarEntry {
    std::string name;
    std::string data;
    std::string link_target;
    char type = 0;
};
void write_tar(const std::string &path, const std::vector<TarEntry> &entries);

// Runs a program (no shell) in folder with LC_ALL=C.UTF-8; true when it exits with 0.
bool run_tool(const std::vector<std::string> &argv, const std::string &folder = "");

// Writes the entries as files below folder (creating subfolders).
void write_tree(const std::string &folder, const std::vector<Entry> &entries);

// Packs the entries (paths kept, stored unless options say otherwise: "-m3", "-s", "-pPASS")
// with the rar tool into a new book below folder; its path. Each call uses a fresh name.
std::string pack_rar(const std::string &folder, const std::vector<Entry> &entries,
                     const std::vector<std::string> &options = {});

// Flips one byte in the middle of the first occurrence of marker in the file: damages the
// stored entry whose data holds marker.
void damage_at_marker(const std::string &path, const std::string &marker);

// Bytes that the picture test takes as JPEG / PNG, and a real small JPEG file's bytes.
std::string jpeg_bytes(const std::string &tail = "page");
std::string png_bytes(const std::string &tail = "page");
std::string real_jpeg();

// Messages shown since the last call of begin_messages(), as their texts.
void begin_messages();
std::vector<std::string> messages();

// The names of the entries listed, in the archive's order.
std::vector<std::string> names_of(const OpenResult &opened);
// The entry listed under name (the first of that name); fails the test when there is none.
ArchiveEntry entry_named(const OpenResult &opened, const std::string &name);
// The bytes of an extraction as text.
std::string text_of(const ExtractResult &result);
// Extracts the entry listed under name; the bytes when ok, none otherwise (with the status in
// status when given).
std::optional<std::string> extract_named(ArchiveHandler &reader, const OpenResult &opened,
                                         const std::string &name,
                                         ReadStatus *status = nullptr);

// The steps of extracting an encrypted entry: with no password and with a wrong one it needs
// a password, then the right one, set after the wrong one, gives page. Readers never show a
// message of their own.
void expect_password_steps(ArchiveHandler &reader, const OpenResult &opened,
                           const std::string &entry, const std::string &password,
                           const std::string &page);

// The CRC-32 that ZIP and 7z headers carry, and a little-endian 32-bit write into bytes: for
// tests that patch an archive's headers and keep them consistent.
uint32_t crc32_of(const std::string &data);
void put_le32(std::string &bytes, size_t at, uint32_t v);

// Prepares the process: a fresh device root, untranslated platform texts, the transcript.
void prepare_process();

} // namespace archtest
