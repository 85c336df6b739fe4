// LmqInStream, a stdio file behind the 7z client's stream interface, and MemoryOutStream, with
// a log line for every operation.
#include "archive/lmq_streams.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/types.h>
#include <unistd.h>

#include "platform/log.h"
#include "image/ibitmap.h"

// Feeds the 7z client from a stdio file and collects an extracted entry in a growing byte vector.
// The input stream measures the file once at construction, then serves sequential reads and seeks
// from that one FILE, whose position they share. The output stream is append-only: a refused write
// puts it in a failed state that lasts until it is cleared for another attempt.
std::wstring stream_extension(const std::string &path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return L"7z";
    std::wstring ext;
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would widen
    // to a negative value.
    for (size_t i = dot + 1; i < path.size(); ++i)
        ext += static_cast<wchar_t>(static_cast<unsigned char>(path[i]));
    return ext;
}

namespace {

// fseeko to the 64-bit offset; false when the offset does not fit off_t or the seek failed.
bool seek_file(FILE *file, int64_t offset, unsigned int origin, uint64_t *new_position) {
    static_assert(sizeof(off_t) == 8, "large-file support is required");
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    // An origin above 2 was mapped to SEEK_END just above, so it has to be rejected before the
    // seek uses it.
    if (origin > 2) return false;
    if (fseeko(file, static_cast<off_t>(offset), whence) != 0) return false;
    off_t pos = ftello(file);
    if (pos < 0) return false;
    if (new_position) *new_position = static_cast<uint64_t>(pos);
    return true;
}

long long position_before(const uint64_t *new_position) {
    return new_position ? static_cast<long long>(*new_position) : -1LL;
}

} // namespace

LmqInStream::LmqInStream(const std::string &path) : path_(path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        // A failed open with ENOENT (2) stores -2, which GetSize hands out as 0xFFFFFFFFFFFFFFFE.
        size_ = -static_cast<int64_t>(errno);
        return;
    }
    off_t end = -1;
    if (fseeko(file_, 0, SEEK_END) == 0) end = ftello(file_);
    // The rewind matters as much as the measurement: without it the first Read would start at the
    // end of the file.
    if (end < 0 || fseeko(file_, 0, SEEK_SET) != 0) {
        size_ = -static_cast<int64_t>(errno ? errno : EIO);
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    size_ = static_cast<int64_t>(end);
    extension_ = stream_extension(path);
}

LmqInStream::~LmqInStream() {
    if (file_) std::fclose(file_);
}

bool LmqInStream::reopen_private() {
    int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    if (file_) {
        // The shared description is first replaced under the old stream, so that nothing its
        // closing does (a position sync, say) reaches the other process.
        int old = fileno(file_);
        // After dup2 the old number refers to the new description, so fclose below closes only
        // that duplicate and fd stays open for fdopen.
        if (old >= 0) dup2(fd, old);
        std::fclose(file_);
        file_ = nullptr;
    }
    file_ = fdopen(fd, "rb");
    if (!file_) {
        ::close(fd);
        return false;
    }
    return true;
}

int LmqInStream::descriptor() const { return file_ ? fileno(file_) : -1; }

std::wstring LmqInStream::GetExt() const { return extension_; }

int LmqInStream::Read(void *data, unsigned int size, unsigned int *processed) {
    if (!file_) return 1;
    size_t count = std::fread(data, 1, size, file_);
    if (processed) *processed = static_cast<unsigned int>(count);
    log_printf("Read: size = %u, count = %u", size, static_cast<unsigned int>(count));
    // A short or zero count, as at the end of the file, still returns success; the caller has to
    // look at processed.
    return 0;
}

int LmqInStream::Seek(int64_t offset, unsigned int origin, uint64_t *new_position) {
    if (!file_) return 1;
    // Logged before the seek, so pos is what the caller's variable held on entry, or -1 for a null
    // pointer.
    log_printf("RSeek: offset = %lld, origin = %u, pos = %lld", static_cast<long long>(offset),
               origin, position_before(new_position));
    return seek_file(file_, offset, origin, new_position) ? 0 : 1;
}

int LmqInStream::GetSize(uint64_t *size) {
    if (size) *size = static_cast<uint64_t>(size_);
    return 0;
}

int MemoryOutStream::Write(const void *data, unsigned int size, unsigned int *processed) {
    if (processed) *processed = 0;
    if (failed_) return 1;
    // Comparing with the room left avoids a sum that could wrap; a write that exactly fills the
    // limit passes.
    if (size > kMaxImageBytes - bytes_.size()) {
        log_printf("Write: output over the page limit");
        failed_ = true;
        return 1;
    }
    const auto *p = static_cast<const uint8_t *>(data);
    try {
        bytes_.insert(bytes_.end(), p, p + size);
    } catch (const std::bad_alloc &) {
        log_printf("Write: no memory for %u bytes", size);
        failed_ = true;
        return 1;
    }
    if (processed) *processed = size;
    log_printf("Write: size = %u, count = %u", size, size);
    return 0;
}

// Bytes can only be appended, so repositioning is refused.
int MemoryOutStream::Seek(int64_t, unsigned int, uint64_t *) { return 1; }

// The announced size is accepted but reserves nothing; the vector grows with the actual writes.
int MemoryOutStream::SetSize(uint64_t) { return 0; }

void MemoryOutStream::clear() {
    // Swapping with an empty temporary gives the memory back, whereas vector::clear would keep the
    // capacity.
    std::vector<uint8_t>().swap(bytes_);
    failed_ = false;
}
