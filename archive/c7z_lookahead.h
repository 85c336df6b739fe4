// The 7z reader's look-ahead: when a page of a solid block is extracted, the pages that follow
// it in the same block are decoded in the same pass and kept here, so that reading forward
// does not decode the block from its start for every page. Small by design: a byte budget and
// a few entries; encrypted items are never kept, and nothing is kept from a pass that failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/sevenzip/lib7zip.h"

// What the look-ahead may hold at once: the bytes of the entries as stored (compressed picture
// files, not decoded bitmaps), and how many entries.
inline constexpr size_t kLookaheadBudgetBytes = size_t{8} << 20;
inline constexpr size_t kLookaheadMaxEntries = 4;

// A stream into memory for an entry of known size. The buffer is reserved once at that size;
// an entry that turns out longer or shorter than it said is marked bad and its bytes dropped.
// Writes never fail, so an extra entry can never fail the wanted one's pass.
class MemoryOutStream : public C7ZipOutStream {
public:
    explicit MemoryOutStream(size_t expected);
    int Write(const void *data, unsigned int size, unsigned int *processed) override;
    int Seek(int64_t offset, unsigned int origin, uint64_t *new_position) override;
    int SetSize(uint64_t size) override;
    // True when exactly the expected bytes arrived.
    bool complete() const { return !bad_ && bytes_.size() == expected_; }
    std::string take() { return std::move(bytes_); }

private:
    size_t expected_;
    std::string bytes_;
    bool bad_ = false;
};

struct LookaheadEntry {
    unsigned int index = 0; // archive index
    std::string bytes;
};

struct LookaheadCache {
    std::vector<LookaheadEntry> entries;
};

// The items after `wanted` worth decoding in its pass: picture entries of the same solid
// block, in archive order, stopping at the block's end, at an encrypted item, at the entry
// count or when the next entry would pass the byte budget. None for an encrypted wanted item,
// for items of non-solid archives and for tar.
std::vector<const C7ZipArchiveItem *> choose_lookahead(C7ZipArchive &archive,
                                                       const C7ZipArchiveItem &wanted);

// Moves the entry's bytes out of the cache; false when it is not there.
bool take_cached(LookaheadCache &cache, unsigned int index, std::string &bytes);

// Frees every entry.
void clear_cache(LookaheadCache &cache);

// Bytes held.
size_t cached_bytes(const LookaheadCache &cache);
