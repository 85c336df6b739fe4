// The folders compressed TAR books are unpacked into, "<archive name>.dir/", marked as the
// viewer's own by a file inside that names the book. A folder of that name without the mark is
// someone else's: it is never used or removed, and another name is taken. A marked folder is
// reused only for the very same book, complete; any other marked one is replaced.
#pragma once

#include <string>

// What a mark names: the archive's path, size and modification time.
struct BookIdentity {
    std::string path;
    long long size = 0;
    long long mtime_seconds = 0;
    long long mtime_nanoseconds = 0;
    bool operator==(const BookIdentity &) const = default;
};

// false when the archive cannot be looked at.
bool identify_book(const std::string &archive_path, BookIdentity &identity);

struct UnpackFolder {
    enum class Status { fresh, reused, cannot_create };
    Status status = Status::cannot_create;
    std::string folder; // ending with "/"; for cannot_create, the folder that could not be made
};

// Finds the folder to unpack into for stem ("<folder of the unpack>/<archive name>"): a
// complete marked folder of the same book is reused; otherwise a new one is made (only this
// process can enter it until mark_unpack_complete) and marked as being unpacked.
UnpackFolder claim_unpack_folder(const std::string &stem, const BookIdentity &book);
// Marks folder as holding the whole of book and opens it to others as any folder is.
bool mark_unpack_complete(const std::string &folder, const BookIdentity &book);
// Whether folder carries this viewer's mark (complete or not).
bool is_marked_unpack_folder(const std::string &folder);
// The mark's file name inside an unpack folder; no member of a book may take it.
inline constexpr const char *kUnpackMarkName = ".lumaquire-unpack";
