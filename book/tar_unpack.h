// Compressed TAR books (.tar.gz, .tgz, .tar.bz2, .tbz2): unpacked whole into a folder of their
// own and paged like a folder book. The outcome is answered, never shown: the caller shows the
// message of a failure and decides what follows.
#pragma once

#include <string>

enum class UnpackStatus {
    ok,
    unknown_kind,         // the book is no compressed TAR archive
    cannot_create_folder, // no unpack folder could be made
    failed,               // the archive is damaged, tar failed, or the storage ran short
};

struct UnpackResult {
    UnpackStatus status = UnpackStatus::failed;
    std::string folder; // ok: the unpack folder, ending with "/"
    // Otherwise the message for the reader: the translation key, the text shown after it and
    // ": ", and for how long.
    const char *message_key = nullptr;
    std::string detail;
    int show_ms = 0;
};

// folder (ending with "/") and name locate the archive; the book's kind and unpack_in_tmp say
// how it is unpacked and where.
UnpackResult unpack_archive(const std::string &folder, const std::string &name);
// At exit: removes the folder this run unpacked into, when it still carries the mark; nothing
// unless the book was opened as an archive.
void remove_unpack_folder(bool book_is_archive);
