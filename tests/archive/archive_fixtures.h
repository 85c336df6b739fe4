// Fixtures for the archive reader tests: archives written with libzip, a minimal tar writer,
// the rar and 7z tools run without a shell, and the messages the readers show (read from the
// desktop platform's transcript).
#pragma once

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

// A ustar archive; entries whose name ends in "/" are folders; link_target makes a symlink.
struct TarEntry {
    std::string name;
    std::string data;
    std::string link_target;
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

// The steps of extracting an encrypted entry: with no password and with a wrong one it fails
// (1, no path, no file in output_folder; only the wrong one is shown, as "@PasswordNotMatch"),
// then the right one, typed after the wrong one, extracts page. Messages are counted from the
// caller's last begin_messages().
void expect_password_steps(ArchiveHandler &reader, const std::string &output_folder,
                           const std::string &entry, const std::string &password,
                           const std::string &page);

// A symbolic link to a file in scratch_folder, planted under entry's name in output_folder,
// is replaced by the extracted page (a regular file holding page), never written through.
void expect_planted_link_not_followed(ArchiveHandler &reader, const std::string &scratch_folder,
                                      const std::string &output_folder, const std::string &entry,
                                      const std::string &page);

// Readers write into this folder (with the trailing slash); made fresh per call.
std::string fresh_output_folder();

// Prepares the process: a fresh device root, untranslated platform texts, the transcript.
void prepare_process();

} // namespace archtest
