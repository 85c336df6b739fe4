// Reading a compressed TAR archive member by member in this process: the headers say which
// members are regular files, and the data of the ones wanted can be read. Unpacking hands only
// those on to tar, in a stream of its own making, so tar never sees a link, a device, an owner
// or a mode of the archive's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum class TarCompression { gzip, bzip2 };

struct TarMember {
    std::string name; // as stored (long and extended names resolved)
    bool regular = false;
    uint64_t size = 0; // bytes of data (0 for anything but a regular file)
};

class TarMemberReader {
  public:
    // The stream is read from archive_path.
    TarMemberReader(const std::string &archive_path, TarCompression compression);
    ~TarMemberReader();
    TarMemberReader(const TarMemberReader &) = delete;
    TarMemberReader &operator=(const TarMemberReader &) = delete;

    // damaged: the file cannot be read or decompressed, a header is broken, or a member is
    // laid out in a way not read here (sparse, continued, data behind a link or a device).
    enum class Next { member, end, damaged };
    // Moves to the next member; the unread data of the one before is skipped.
    Next next(TarMember &member);
    // Reads exactly size bytes of the current member's data; false when damaged or past it.
    bool read_data(unsigned char *out, size_t size);
    // How much of the archive file was read so far (compressed bytes), for progress.
    uint64_t archive_bytes_read() const;

    class Stream; // the decompressor

  private:
    bool skip(uint64_t size);
    std::unique_ptr<Stream> stream_;
    uint64_t data_left_ = 0;
    uint64_t padding_left_ = 0;
    bool failed_ = false;
};
