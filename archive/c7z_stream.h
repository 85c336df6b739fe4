// Reading forward through a solid 7z block at the cost of one decode of the block. The plug-in's
// extraction is driven by its callbacks and cannot be paused, so it runs in a helper process:
// forked when a page of the block is asked for, the helper runs one extraction over that entry
// and every later picture entry of the block, in archive order, and streams their bytes over a
// socket pair, entry after entry, each followed by the plug-in's verdict on it. The socket's
// buffer holds the helper back: it decodes only a little ahead of what the viewer has read and
// keeps no pages. The viewer reads the entries it asks for and drops those it passes over.
// The helper reads the archive through a file description of its own, and ends when its
// channel closes; its owner kills and reaps it when the stream is no longer wanted.
#pragma once

#include <cstdint>
#include <sys/types.h>
#include <vector>

#include "archive/lmq_streams.h"
#include "archive/sevenzip/lib7zip.h"

// One helper and the parent's end of its channel. Plain data owned by one reader, which calls
// c7z_stream_stop before it is dropped.
struct C7zStream {
    pid_t pid = -1;
    int channel = -1;
    std::vector<unsigned int> entries; // archive indexes the helper sends, ascending
    size_t next = 0;                   // entries[next] is the first one not read yet
    uint64_t password_generation = 0;  // the owner's count of passwords given, at the start
    uint64_t starts = 0;               // helpers started over the stream's life
};

// What reading one entry from the helper gave.
enum class C7zTake {
    intact,        // the entry's bytes went to the output and the plug-in found them intact
    damaged,       // the plug-in judged the entry bad (what reached the output is not valid)
    need_password, // the entry is encrypted and the password does not open it
    output_failed, // the output refused the bytes; the helper was stopped
    broken,        // the helper died, broke the stream or ended before the entry; stopped
    timed_out,     // the helper took longer than the time limit; it was stopped
};

// The entries a helper started at first would send: first itself, then every later picture
// entry of the same solid block (folders and empty files, which lie outside the blocks, are
// passed over; the first item that begins a block ends the list). Only first for tar and for
// the items of non-solid archives.
std::vector<unsigned int> c7z_block_entries(C7ZipArchive &archive, unsigned int first);

// Forks a helper that sends entries (ascending, not empty) of the open archive read through
// input. False (logged) when no helper could be started. The stream must be stopped before.
bool c7z_stream_start(C7zStream &stream, C7ZipArchive &archive, LmqInStream &input,
                      std::vector<unsigned int> entries, uint64_t password_generation);

// True when a helper is running whose stream is still to send the entry.
bool c7z_stream_delivers(const C7zStream &stream, unsigned int index);

// Reads from the helper up to the entry (which c7z_stream_delivers must accept), dropping the
// entries before it, writes its bytes to out and returns the verdict. timeout_ms bounds the
// whole call. Once the last entry has been read the helper is reaped.
C7zTake c7z_stream_take(C7zStream &stream, unsigned int index, C7ZipOutStream &out,
                        int timeout_ms);

// Kills the helper and reaps it; nothing when there is none.
void c7z_stream_stop(C7zStream &stream);
