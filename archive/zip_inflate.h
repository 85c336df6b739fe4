// Inflating a plain deflated ZIP entry in one piece. Read through libzip, a deflated entry goes
// through zlib's streaming inflate in small steps; libdeflate decodes the whole entry from
// memory in well under half the time. It is used only where it gives exactly what the stream
// would: an entry without encryption whose compressed bytes decode to exactly its size. For
// anything else (bad data, another length, a method libdeflate does not know) the caller reads
// the entry through libzip's stream as before, so damaged entries are handled as they always were.
#pragma once

#include <cstdint>
#include <vector>
#include <zip.h>

struct libdeflate_decompressor;

// The decompressor and the buffer of compressed bytes, kept by the reader from one page to the
// next; a buffer grown past kKeptInflateBytes is given back after use.
struct WholeInflater {
    libdeflate_decompressor *decompressor = nullptr;
    std::vector<unsigned char> compressed;
};

// The largest entry inflated in one piece: its compressed bytes and the result are in memory
// together. Larger entries are read through the stream.
inline constexpr zip_uint64_t kWholeInflateBytes = zip_uint64_t{8} << 20;
// Buffers larger than this are not kept between pages.
inline constexpr size_t kKeptInflateBytes = size_t{2} << 20;

// Inflates the entry st (from zip_stat) into out, which then holds st.size bytes. False when the
// entry is not one it takes (encrypted, another method, empty, larger than kWholeInflateBytes)
// or when it could not (no memory, a read error, bad data, a result of another length): the
// entry is then to be read through the stream.
bool inflate_whole(WholeInflater &inflater, zip_t *archive, const zip_stat_t &st,
                   std::vector<uint8_t> &out);

// Gives back a buffer grown past kKeptInflateBytes.
void trim_whole_inflater(WholeInflater &inflater);

// Frees the decompressor and the buffer.
void release_whole_inflater(WholeInflater &inflater);
