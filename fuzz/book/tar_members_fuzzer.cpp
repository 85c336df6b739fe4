// The member reader of compressed TAR books over any bytes: the input is a tar stream, gzipped
// here (the reader decompresses before it parses), written to the folder of this process under
// TMPDIR (fuzz/temp_folder.h), and read member by member with the data of every regular one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include <zlib.h>

#include "book/tar_members.h"
#include "fuzz/temp_folder.h"

namespace {

std::string gzipped(const uint8_t *data, size_t size) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    std::string out(deflateBound(&z, static_cast<uLong>(size)), '\0');
    z.next_in = const_cast<Bytef *>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Reads every member header and the data of every regular member.
void read_every_member(const std::string &path) {
    TarMemberReader reader(path, TarCompression::gzip);
    TarMember member;
    std::vector<unsigned char> buffer(4096);
    while (reader.next(member) == TarMemberReader::Next::member) {
        if (!member.regular) continue;
        for (uint64_t left = member.size; left > 0;) {
            const size_t part = left < buffer.size() ? static_cast<size_t>(left) : buffer.size();
            if (!reader.read_data(buffer.data(), part)) break;
            left -= part;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string packed = gzipped(data, size);
    read_every_member(fuzztemp::write_input("book.tgz", packed.data(), packed.size()));
    fuzztemp::remove_process_folder();
    return 0;
}
