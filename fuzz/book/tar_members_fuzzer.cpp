// The member reader of compressed TAR books over any bytes: the input is a tar stream, gzipped
// here (the reader decompresses before it parses), written to a private folder under TMPDIR,
// and read member by member with the data of every regular one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "book/tar_members.h"

namespace {

std::string &archive_path() {
    static std::string path;
    return path;
}

void remove_archive() {
    const std::string &path = archive_path();
    if (path.empty()) return;
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
}

const std::string &archive() {
    std::string &path = archive_path();
    if (path.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lmq-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern + "/book.tgz";
        std::atexit(remove_archive);
    }
    return path;
}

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string packed = gzipped(data, size);
    FILE *f = std::fopen(archive().c_str(), "wb");
    if (!f) std::abort();
    if (std::fwrite(packed.data(), 1, packed.size(), f) != packed.size()) std::abort();
    std::fclose(f);

    TarMemberReader reader(archive(), TarCompression::gzip);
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
    return 0;
}
