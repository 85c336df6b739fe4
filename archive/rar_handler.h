// The reader of RAR and CBR books over the UnRAR library. The viewer itself keeps no archive
// open: a listing by name opens the archive, walks its headers and closes it. The calls that
// decode entry data run in one helper process that the reader keeps for its life and that sends
// the entries' bytes back over its channel; between the extractions of a book without a
// password the helper keeps the archive open where the last page ended, so that paging forward
// does not walk the headers from the start for every page, and decompresses the next entry into
// its memory while the viewer decodes the page it got. An entry's index is the ordinal of its
// header in the archive.
#pragma once

#include "archive/archive_handler.h"
#include "archive/rar_child.h"

class RarHandler : public ArchiveHandler {
public:
    // list_by_content: entries are listed by their first bytes (a test extraction in the
    // helper) rather than by their names.
    explicit RarHandler(bool list_by_content = false) : list_by_content_(list_by_content) {}
    ~RarHandler() override;

    OpenResult open(const std::string &archive_path) override;
    ExtractResult extract(const ArchiveEntry &entry) override;

    // The helper's process id, or -1 while there is none (for tests and diagnostics).
    pid_t helper_pid() const { return helper_.pid; }
    // How many extractions the helper answered from the entry it had read ahead.
    unsigned long long read_ahead_answers() const { return read_ahead_answers_; }

private:
    bool list_by_content_;
    std::string archive_path_;
    RarHelper helper_;
    unsigned long long read_ahead_answers_ = 0;
};

// The listing probe handed to the library: for UCM_PROCESSDATA it keeps the first (up to 8)
// bytes of the data in the 8-byte buffer at user_data, for any other message it clears the
// buffer; it always cancels (-1).
int rar_probe_callback(unsigned int message, long user_data, long p1, long p2);
