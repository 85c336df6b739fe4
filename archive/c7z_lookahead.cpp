// Choosing the pages to decode ahead in a solid 7z block, the memory streams they are written
// to, and the small cache that holds them until they are asked for.
#include "archive/c7z_lookahead.h"

#include <cstring>

#include "archive/wide_names.h"
#include "image/image_type.h"

MemoryOutStream::MemoryOutStream(size_t expected) : expected_(expected) {
    bytes_.reserve(expected);
}

int MemoryOutStream::Write(const void *data, unsigned int size, unsigned int *processed) {
    if (processed) *processed = size;
    if (bad_) return 0;
    if (size > expected_ - bytes_.size()) {
        bad_ = true;
        std::string().swap(bytes_);
        return 0;
    }
    bytes_.append(static_cast<const char *>(data), size);
    return 0;
}

int MemoryOutStream::Seek(int64_t, unsigned int, uint64_t *) { return 1; }

int MemoryOutStream::SetSize(uint64_t) { return 0; }

std::vector<const C7ZipArchiveItem *> choose_lookahead(C7ZipArchive &archive,
                                                       const C7ZipArchiveItem &wanted) {
    std::vector<const C7ZipArchiveItem *> chosen;
    if (wanted.IsEncrypted()) return chosen;
    unsigned int count = 0;
    if (!archive.GetItemCount(&count)) return chosen;
    size_t budget = kLookaheadBudgetBytes;
    for (unsigned int i = wanted.GetArchiveIndex() + 1;
         i < count && chosen.size() < kLookaheadMaxEntries; ++i) {
        C7ZipArchiveItem *item = nullptr;
        if (!archive.GetItemInfo(i, &item)) break;
        // Folders and empty files hold no data and sit outside the blocks.
        if (item->IsDir() || item->GetSize() == 0) continue;
        if (!item->ContinuesBlock() || item->IsEncrypted()) break;
        // Later items cost decoding through this one: past the budget, stop.
        if (item->GetSize() > budget) break;
        std::optional<std::string> name = utf16_units_to_utf8(item->GetFullPath());
        if (!name || item->IsSymLink() || !has_image_extension(*name)) continue;
        budget -= static_cast<size_t>(item->GetSize());
        chosen.push_back(item);
    }
    return chosen;
}

bool take_cached(LookaheadCache &cache, unsigned int index, std::string &bytes) {
    for (size_t i = 0; i < cache.entries.size(); ++i) {
        if (cache.entries[i].index != index) continue;
        bytes = std::move(cache.entries[i].bytes);
        cache.entries.erase(cache.entries.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

void clear_cache(LookaheadCache &cache) { std::vector<LookaheadEntry>().swap(cache.entries); }

size_t cached_bytes(const LookaheadCache &cache) {
    size_t total = 0;
    for (const LookaheadEntry &e : cache.entries) total += e.bytes.size();
    return total;
}
