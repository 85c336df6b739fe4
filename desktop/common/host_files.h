// Host-side file helpers of the desktop stand-in libraries: where the emulated device's root
// lies, making folders, writing a file atomically, and the per-book file names derived from a
// 64-bit hash of the book's path. Used by libinkview.so and libbookstate.so alike; never by
// the viewer.
#pragma once

#include <cstdint>
#include <string>

namespace lmqdesk {

// The folder standing in for the device's file-system root: $LMQ_ROOT, or else the per-user
// folder ($XDG_DATA_HOME/lumaquire/device or ~/.local/share/lumaquire/device). No trailing
// slash. Empty only when no home folder can be found at all.
std::string device_root_from_environment();

// root + fixed ("/mnt/ext1/..."): a path inside the emulated device.
std::string under_root(const std::string &root, const std::string &fixed);

// mkdir -p; true when the folder exists afterwards.
bool make_folders(const std::string &path);
// Makes the folder that holds path.
bool make_parent_folders(const std::string &path);

// Writes bytes to a new file beside path, flushes it to disk and renames it over path, so a
// reader sees either the old or the new contents. Creates missing parent folders.
bool write_file_atomically(const std::string &path, const std::string &bytes);
// Removes the new files ("<path>.new.<pid>") that write_file_atomically left beside path in
// processes that were killed before their rename: only those whose process no longer runs.
void clear_stale_atomic_writes(const std::string &path);

// Reads a whole file of at most max_bytes; false when missing, unreadable or larger.
bool read_small_file(const std::string &path, std::string *bytes, size_t max_bytes);

// FNV-1a over the bytes: stable across runs and platforms.
uint64_t hash64(const std::string &text);
// The last path component with everything but letters, digits, '.', '-' and '_' replaced by
// '_', at most 64 bytes, never "." or "..".
std::string sanitised_base_name(const std::string &path);
// "<16 hex digits of hash64(path)>_<sanitised base name>": distinct for distinct paths.
std::string per_book_file_name(const std::string &path);

} // namespace lmqdesk
