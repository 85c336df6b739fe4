#include "archive/zip_inflate.h"

#include <libdeflate.h>
#include <limits>
#include <new>

namespace {

// A deflate stream of n bytes is at most a little longer than n (stored blocks: 5 bytes per
// 65535). Compressed sizes beyond this bound are left to the stream rather than allocated.
constexpr zip_uint64_t longest_deflate_stream(zip_uint64_t n) { return n + n / 8 + 1024; }
static_assert(longest_deflate_stream(kWholeInflateBytes) < std::numeric_limits<size_t>::max() / 2);

// Grows buf to at least n bytes; false when there is no memory for it.
template <typename Byte> bool grow(std::vector<Byte> &buf, size_t n) {
    if (buf.size() >= n) return true;
    try {
        buf.resize(n);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

void trim(std::vector<unsigned char> &buf) {
    if (buf.capacity() > kKeptInflateBytes) std::vector<unsigned char>().swap(buf);
}

bool can_inflate_whole(const zip_stat_t &st) {
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                                ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
    return (st.valid & needed) == needed && st.comp_method == ZIP_CM_DEFLATE &&
           st.encryption_method == ZIP_EM_NONE && st.size > 0 && st.size <= kWholeInflateBytes &&
           st.comp_size > 0 && st.comp_size <= longest_deflate_stream(st.size);
}

} // namespace

bool inflate_whole(WholeInflater &inflater, zip_t *archive, const zip_stat_t &st,
                   std::vector<uint8_t> &out) {
    if (!can_inflate_whole(st)) return false;
    const size_t size = static_cast<size_t>(st.size);
    const size_t comp_size = static_cast<size_t>(st.comp_size);
    if (!inflater.decompressor) inflater.decompressor = libdeflate_alloc_decompressor();
    if (!inflater.decompressor || !grow(inflater.compressed, comp_size)) return false;

    // The raw deflate stream, as it lies in the archive.
    zip_file_t *raw = zip_fopen_index(archive, st.index, ZIP_FL_COMPRESSED);
    if (!raw) return false;
    size_t got = 0;
    while (got < comp_size) {
        const zip_int64_t n = zip_fread(raw, inflater.compressed.data() + got, comp_size - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    zip_fclose(raw);
    if (got != comp_size || !grow(out, size)) return false;
    out.resize(size);
    // With no length to report, libdeflate accepts only a stream that decodes to exactly size.
    if (libdeflate_deflate_decompress(inflater.decompressor, inflater.compressed.data(),
                                      comp_size, out.data(), size,
                                      nullptr) == LIBDEFLATE_SUCCESS &&
        libdeflate_crc32(0, out.data(), size) == st.crc)
        return true;
    // A stream that decodes but fails its CRC is damaged: libzip's stream says so.
    out.clear();
    return false;
}

void trim_whole_inflater(WholeInflater &inflater) {
    trim(inflater.compressed);
}

void release_whole_inflater(WholeInflater &inflater) {
    if (inflater.decompressor) libdeflate_free_decompressor(inflater.decompressor);
    inflater.decompressor = nullptr;
    std::vector<unsigned char>().swap(inflater.compressed);
}
