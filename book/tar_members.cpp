// The stream is decompressed here with zlib or libbz2. Anything whose layout could be read
// more than one way (sparse members, data behind a link or a device, sparse fields of an
// extended header) makes the archive damaged rather than guessed at.
#include "book/tar_members.h"

#include <bzlib.h>
#include <cstdio>
#include <cstring>
#include <zlib.h>

// A decompressed byte stream; read answers the count read, 0 at the end, -1 on damage.
class TarMemberReader::Stream {
  public:
    explicit Stream(FILE *file) : file_(file) {}
    virtual ~Stream() {
        if (file_) std::fclose(file_);
    }
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;
    virtual long read(unsigned char *out, size_t size) = 0;
    // How many bytes of the archive file were taken in so far.
    uint64_t consumed() const { return consumed_; }

  protected:
    // Refills the input buffer when it is empty; false at the end of the file.
    bool fill(const unsigned char *&next, size_t &avail) {
        // Unread input is left where it is: in_ is overwritten only once avail is 0, because next
        // points into it.
        if (avail > 0) return true;
        if (!file_) return false;
        const size_t got = std::fread(in_, 1, sizeof in_, file_);
        next = in_;
        avail = got;
        consumed_ += got;
        return got > 0;
    }
    FILE *file_;
    uint64_t consumed_ = 0;
    unsigned char in_[64 * 1024];
};

namespace {

using Decompressor = TarMemberReader::Stream;

constexpr size_t kBlock = 512;
constexpr uint64_t kMaxMetaBytes = 1u << 20; // one long name or extended header

class GzipStream : public Decompressor {
  public:
    explicit GzipStream(FILE *file) : Decompressor(file) {
        // 15 is the largest window and 16 makes zlib expect a gzip header. A null file leaves ok_
        // false, so zlib is not set up and every read answers -1.
        ok_ = file && inflateInit2(&z_, 15 + 16) == Z_OK;
    }
    ~GzipStream() override {
        if (ok_) inflateEnd(&z_);
    }
    // Loops until out is full, so a count below size means the data ended. Damage answers -1 even
    // when some bytes were already written to out.
    long read(unsigned char *out, size_t size) override {
        if (!ok_) return -1;
        if (ended_) return 0;
        z_.next_out = out;
        z_.avail_out = static_cast<uInt>(size);
        while (z_.avail_out > 0) {
            const unsigned char *next = z_.next_in;
            size_t avail = z_.avail_in;
            if (!fill(next, avail)) {
                if (!started_) return -1; // an empty file is no gzip stream
                if (!member_done_) return -1; // cut short
                ended_ = true;
                break;
            }
            z_.next_in = const_cast<unsigned char *>(next);
            z_.avail_in = static_cast<uInt>(avail);
            if (member_done_) {
                // gzip members may follow each other; anything else after the end is ignored,
                // as gzip does.
                if (z_.avail_in < 2 && !fill_two()) { ended_ = true; break; }
                if (z_.next_in[0] != 0x1f || z_.next_in[1] != 0x8b) { ended_ = true; break; }
                // inflateReset keeps the input and output positions, so the next member's data
                // lands in out right behind the last one's.
                if (inflateReset(&z_) != Z_OK) return -1;
                member_done_ = false;
            }
            started_ = true;
            // Z_BUF_ERROR only says that no progress was possible this time; the next turn refills
            // the input and goes on.
            const int r = inflate(&z_, Z_NO_FLUSH);
            if (r == Z_STREAM_END) member_done_ = true;
            else if (r != Z_OK && r != Z_BUF_ERROR) return -1;
        }
        return static_cast<long>(size - z_.avail_out);
    }

  private:
    // The first two bytes of the next member, which may straddle a refill.
    bool fill_two() {
        // The lone byte is saved before fread overwrites the buffer, then put at in_[0] in front
        // of the new bytes. With 0x1f left over and 0x8b read next, the two magic bytes stand side
        // by side again. When nothing follows the lone byte, the caller ends the stream.
        unsigned char first = z_.avail_in == 1 ? z_.next_in[0] : 0;
        const bool had_one = z_.avail_in == 1;
        const size_t got = std::fread(in_ + 1, 1, sizeof in_ - 1, file_);
        if (got == 0) return false;
        if (had_one) {
            in_[0] = first;
            z_.next_in = in_;
            z_.avail_in = static_cast<uInt>(got + 1);
        } else {
            z_.next_in = in_ + 1;
            z_.avail_in = static_cast<uInt>(got);
        }
        return z_.avail_in >= 2;
    }
    z_stream z_{};
    bool ok_ = false;
    bool started_ = false;
    bool member_done_ = false;
    bool ended_ = false;
};

class Bzip2Stream : public Decompressor {
  public:
    explicit Bzip2Stream(FILE *file) : Decompressor(file) {
        ok_ = file && BZ2_bzDecompressInit(&bz_, 0, 0) == BZ_OK;
    }
    ~Bzip2Stream() override {
        if (ok_) BZ2_bzDecompressEnd(&bz_);
    }
    long read(unsigned char *out, size_t size) override {
        if (!ok_) return -1;
        if (ended_) return 0;
        bz_.next_out = reinterpret_cast<char *>(out);
        bz_.avail_out = static_cast<unsigned>(size);
        while (bz_.avail_out > 0) {
            const unsigned char *next = reinterpret_cast<const unsigned char *>(bz_.next_in);
            size_t avail = bz_.avail_in;
            if (!fill(next, avail)) {
                if (!started_ || !stream_done_) return -1;
                ended_ = true;
                break;
            }
            bz_.next_in = reinterpret_cast<char *>(const_cast<unsigned char *>(next));
            bz_.avail_in = static_cast<unsigned>(avail);
            if (stream_done_) {
                // bzip2 streams may follow each other (pbzip2 writes them).
                if (bz_.avail_in < 1 || bz_.next_in[0] != 'B') { ended_ = true; break; }
                // libbz2 has no reset, so the decompressor is ended and made anew. Its struct is
                // cleared on the way, hence the positions in the input and in out are kept aside
                // and put back; without them the rest of the buffered input would be lost.
                char *keep_in = bz_.next_in;
                const unsigned keep_avail = bz_.avail_in;
                char *keep_out = bz_.next_out;
                const unsigned keep_out_avail = bz_.avail_out;
                BZ2_bzDecompressEnd(&bz_);
                bz_ = bz_stream{};
                ok_ = BZ2_bzDecompressInit(&bz_, 0, 0) == BZ_OK;
                if (!ok_) return -1;
                bz_.next_in = keep_in;
                bz_.avail_in = keep_avail;
                bz_.next_out = keep_out;
                bz_.avail_out = keep_out_avail;
                stream_done_ = false;
            }
            started_ = true;
            const int r = BZ2_bzDecompress(&bz_);
            if (r == BZ_STREAM_END) stream_done_ = true;
            else if (r != BZ_OK) return -1;
        }
        return static_cast<long>(size - bz_.avail_out);
    }

  private:
    bz_stream bz_{};
    bool ok_ = false;
    bool started_ = false;
    bool stream_done_ = false;
    bool ended_ = false;
};

// Rounds up to whole blocks: 0 stays 0, 1 and 512 give 512, 513 gives 1024.
uint64_t padded(uint64_t size) { return (size + kBlock - 1) / kBlock * kBlock; }

// An octal field (blanks and NULs around the digits) or GNU's base-256 form; false when it is
// neither or too large.
bool parse_number(const unsigned char *field, size_t width, uint64_t &value) {
    value = 0;
    if (field[0] & 0x80) {
        if (field[0] != 0x80) return false; // negative, or beyond 64 bits
        for (size_t i = 1; i < width; ++i) {
            if (value >> 56) return false;
            value = value << 8 | field[i];
        }
        return true;
    }
    size_t i = 0;
    while (i < width && field[i] == ' ') ++i;
    bool digits = false;
    for (; i < width && field[i] >= '0' && field[i] <= '7'; ++i) {
        // Below 2^60 there is room for three more bits, so the shift cannot lose any. The digits
        // "0000644" give 6, then 52, then 420.
        if (value >> 60) return false;
        value = value << 3 | static_cast<uint64_t>(field[i] - '0');
        digits = true;
    }
    for (; i < width; ++i)
        if (field[i] != ' ' && field[i] != '\0') return false;
    // Without a digit only a field that starts with NUL counts, as 0; one of blanks alone is
    // refused.
    return digits || field[0] == '\0';
}

bool checksum_matches(const unsigned char *h) {
    uint64_t stored = 0;
    if (!parse_number(h + 148, 8, stored)) return false;
    unsigned long unsigned_sum = 0;
    long signed_sum = 0;
    for (size_t i = 0; i < kBlock; ++i) {
        // The checksum field itself is summed as eight blanks, since the sum cannot include its
        // own digits. Both sums are tried because some old tars added signed chars: a byte 0xE9
        // counts 233 in one and -23 in the other.
        const unsigned char c = (i >= 148 && i < 156) ? ' ' : h[i];
        unsigned_sum += c;
        signed_sum += static_cast<signed char>(c);
    }
    return stored == unsigned_sum || static_cast<long>(stored) == signed_sum;
}

std::string field_text(const unsigned char *field, size_t width) {
    const void *nul = std::memchr(field, 0, width);
    const size_t n = nul ? static_cast<size_t>(static_cast<const unsigned char *>(nul) - field) : width;
    return std::string(reinterpret_cast<const char *>(field), n);
}

// The fields of an extended header that concern the next member; false for a malformed
// record or for fields that change how the member's data is laid out.
bool parse_pax(const std::string &records, std::string &path, bool &has_size, uint64_t &size) {
    // Each record is "length key=value" and a newline, and length counts the whole record, its own
    // digits included. In "12 path=a.b" plus newline, space is 2 and length 12, so the 8
    // characters from index 3 on are the record. Keys not tested below are passed over; of a
    // repeated key the last value holds.
    size_t pos = 0;
    while (pos < records.size()) {
        size_t space = records.find(' ', pos);
        if (space == std::string::npos) return false;
        uint64_t length = 0;
        for (size_t i = pos; i < space; ++i) {
            if (records[i] < '0' || records[i] > '9' || length > records.size()) return false;
            length = length * 10 + static_cast<uint64_t>(records[i] - '0');
        }
        // A length that ends at or before its own blank would make the substr count below wrap
        // around; one past the end would read outside records.
        if (length <= space - pos + 1 || pos + length > records.size() ||
            records[pos + length - 1] != '\n')
            return false;
        const std::string record = records.substr(space + 1, pos + length - space - 2);
        pos += length;
        const size_t eq = record.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = record.substr(0, eq), value = record.substr(eq + 1);
        if (key == "path") {
            path = value;
        } else if (key == "size") {
            size = 0;
            if (value.empty() || value.size() > 18) return false;
            for (char c : value) {
                if (c < '0' || c > '9') return false;
                size = size * 10 + static_cast<uint64_t>(c - '0');
            }
            has_size = true;
        } else if (key.rfind("GNU.sparse", 0) == 0) {
            return false;
        }
    }
    return true;
}


// Reads exactly size bytes; false when the stream ends or is damaged first.
bool read_exact(Decompressor &in, unsigned char *out, size_t size) {
    while (size > 0) {
        const long got = in.read(out, size);
        if (got <= 0) return false;
        out += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// A compressed stream cannot seek, so skipped bytes are decompressed like any others and dropped,
// 16 KiB at a time.
bool skip_exact(Decompressor &in, uint64_t size) {
    unsigned char sink[16 * 1024];
    while (size > 0) {
        const size_t part = size < sizeof sink ? static_cast<size_t>(size) : sizeof sink;
        if (!read_exact(in, sink, part)) return false;
        size -= part;
    }
    return true;
}

bool read_meta(Decompressor &in, uint64_t size, std::string &out) {
    // The size comes from the header, so it is checked before memory is set aside for it.
    if (size > kMaxMetaBytes) return false;
    out.assign(static_cast<size_t>(size), '\0');
    if (size && !read_exact(in, reinterpret_cast<unsigned char *>(out.data()), out.size()))
        return false;
    // The padding is taken too, which leaves the stream at the next header.
    return skip_exact(in, padded(size) - size);
}

} // namespace

// A file that cannot be opened is not reported here: the stream gets a null file, its first read
// answers -1, and the first call of next answers damaged.
TarMemberReader::TarMemberReader(const std::string &archive_path, TarCompression compression) {
    FILE *file = std::fopen(archive_path.c_str(), "rb");
    if (compression == TarCompression::gzip) stream_ = std::make_unique<GzipStream>(file);
    else stream_ = std::make_unique<Bzip2Stream>(file);
}

// Defined here, where Stream is a complete type, because unique_ptr needs that to delete it.
TarMemberReader::~TarMemberReader() = default;

bool TarMemberReader::skip(uint64_t size) { return skip_exact(*stream_, size); }

bool TarMemberReader::read_data(unsigned char *out, size_t size) {
    // Asking for more than is left fails without moving the stream. A failed read sets failed_ for
    // good, as the position in the archive is then unknown.
    if (failed_ || size > data_left_) return false;
    if (!read_exact(*stream_, out, size)) {
        failed_ = true;
        return false;
    }
    data_left_ -= size;
    return true;
}

// Each turn of the loop reads one header. Long-name and extended headers only fill the locals; the
// next header of another type takes them up and is returned, with regular false when it is no
// file. Once damaged was answered, every later call answers it too.
TarMemberReader::Next TarMemberReader::next(TarMember &member) {
    // With 600 bytes of a 1000-byte member read, 400 of data and 24 of padding are passed over
    // here; otherwise file data would be taken for a header.
    if (failed_ || !skip(data_left_ + padding_left_)) {
        failed_ = true;
        return Next::damaged;
    }
    data_left_ = padding_left_ = 0;
    std::string long_name, pax_path;
    bool pax_has_size = false;
    uint64_t pax_size = 0;
    for (;;) {
        unsigned char h[kBlock];
        const long got = stream_->read(h, kBlock);
        if (got == 0) return Next::end; // no end blocks: tar takes that too
        if (got < 0 || (static_cast<size_t>(got) < kBlock &&
                        !read_exact(*stream_, h + got, kBlock - static_cast<size_t>(got)))) {
            failed_ = true;
            return Next::damaged;
        }
        // This comes before the checksum test, which a zero block would fail: its stored sum is 0,
        // but the eight blanks alone give 256. One such block ends the archive; a second is not
        // looked for.
        bool zero = true;
        for (unsigned char c : h) zero = zero && c == 0;
        if (zero) return Next::end;

        uint64_t size = 0;
        bool ok = checksum_matches(h) && parse_number(h + 124, 12, size);
        const char type = static_cast<char>(h[156]);
        if (ok && (type == 'L' || type == 'K' || type == 'x' || type == 'g')) {
            std::string data;
            // The data is read for all four types so that the stream reaches the next header; that
            // of 'K' (a long link target) and 'g' (a global header) is then dropped.
            ok = read_meta(*stream_, size, data);
            if (ok && type == 'L')
                long_name = field_text(reinterpret_cast<const unsigned char *>(data.data()),
                                       data.size());
            if (ok && type == 'x') ok = parse_pax(data, pax_path, pax_has_size, pax_size);
            if (ok) continue;
        }
        // Replaces the header's size before the checks and counters below use it, since it decides
        // where the next header lies.
        if (pax_has_size) size = pax_size;
        const bool regular_type = type == '0' || type == '\0' || type == '7';
        // Sparse and continued members have layouts of their own; a link, a device or a
        // folder has no data, and one that claims some is read differently by different tars.
        if (type == 'S' || type == 'M' || (!regular_type && type >= '1' && type <= '6' && size))
            ok = false;
        if (!ok) {
            failed_ = true;
            return Next::damaged;
        }

        std::string name;
        if (!pax_path.empty()) {
            name = pax_path;
        } else if (!long_name.empty()) {
            name = long_name;
        } else {
            name = field_text(h, 100);
            // GNU tar's own format has a blank after "ustar" and uses the bytes from 345 on for
            // other things, so the prefix counts only with the POSIX magic: "a/b" and "c.jpg" give
            // "a/b/c.jpg".
            const bool posix = std::memcmp(h + 257, "ustar\0", 6) == 0;
            if (posix && h[345] != 0) name = field_text(h + 345, 155) + "/" + name;
        }
        member.name = std::move(name);
        // Old archives store a folder with the type of a regular file and a name ending in "/".
        member.regular = regular_type && !member.name.empty() && member.name.back() != '/';
        member.size = member.regular ? size : 0;
        // The stored size, not member.size: a member reported as not regular can still have data,
        // which the next call must skip.
        data_left_ = size;
        padding_left_ = padded(size) - size;
        return Next::member;
    }
}

uint64_t TarMemberReader::archive_bytes_read() const { return stream_ ? stream_->consumed() : 0; }
