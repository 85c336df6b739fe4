// The streaming helper of the 7z reader: fork, socket pair, the helper's one extraction over the
// rest of a solid block, and the parent's reading of it under a deadline. Every message of the
// helper is a frame of three 32-bit words (kind, archive index, value), a data frame followed
// by value bytes. Only complete frames count: a helper killed in mid-write never delivers part
// of a verdict, and an entry counts as intact only when its verdict came. The parent never
// writes to the channel; the helper writes with MSG_NOSIGNAL and ends when the parent is gone.
#include "archive/c7z_stream.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/log.h"
#include "archive/helper_process.h"
#include "archive/sevenzip/com.h"
#include "archive/wide_names.h"
#include "image/image_type.h"

namespace {

enum FrameKind : uint32_t {
    kData = 1,   // value bytes of the entry follow
    kJudged = 2, // the plug-in's verdict on the entry: value is a Verdict
    kEnd = 3,    // the extraction is over; nothing follows
};

enum Verdict : uint32_t { kIntact = 0, kDamaged = 1, kWrongPassword = 2 };

// The longest data frame; a longer write of the plug-in goes out as several frames. The parent
// holds one frame at a time.
constexpr uint32_t kMaxChunk = 4u << 20;

// How long a helper that reported its end may take to exit before it is killed.
constexpr int kEndGraceMs = 1000;

// The channel's buffer: what the helper may have sent before the viewer reads it. It is all
// the helper runs ahead by; it keeps nothing itself.
constexpr uint32_t kChannelBytes = 1u << 20;

struct Frame {
    uint32_t kind = 0;
    uint32_t index = 0;
    uint32_t value = 0;
};

bool send_frame(int fd, uint32_t kind, uint32_t index, uint32_t value) {
    const uint32_t words[3] = {kind, index, value};
    return fd_send_all(fd, words, sizeof words);
}

// ------------------------------------------------------------------------------ the helper

// An entry's output in the helper: every write goes to the channel as data frames.
class ChannelOutStream : public C7ZipOutStream {
public:
    ChannelOutStream(int channel, unsigned int index) : channel_(channel), index_(index) {}
    int Write(const void *data, unsigned int size, unsigned int *processed) override {
        if (processed) *processed = 0;
        const char *p = static_cast<const char *>(data);
        unsigned int left = size;
        while (left > 0) {
            const uint32_t n = left < kMaxChunk ? left : kMaxChunk;
            if (!send_frame(channel_, kData, index_, n) || !fd_send_all(channel_, p, n)) return 1;
            p += n;
            left -= n;
        }
        if (processed) *processed = size;
        return 0;
    }
    int Seek(int64_t, unsigned int, uint64_t *) override { return 1; }
    int SetSize(uint64_t) override { return 0; }

private:
    int channel_;
    unsigned int index_;
};

struct HelperPass {
    int channel;
    C7ZipArchive *archive;
};

// The verdict as the in-process extraction reads it: a wrong key shows as bad data, a CRC
// mismatch, an unsupported method or the password code itself.
bool send_verdict(void *context, unsigned int index, bool streamed, int op_result) {
    auto *pass = static_cast<HelperPass *>(context);
    uint32_t verdict = kDamaged;
    C7ZipArchiveItem *item = nullptr;
    if (op_result == lmq7z::kOpOk && streamed) {
        verdict = kIntact;
    } else if (pass->archive->GetItemInfo(index, &item) && item->IsEncrypted() &&
               (op_result == lmq7z::kOpDataError || op_result == lmq7z::kOpCrcError ||
                op_result == lmq7z::kOpWrongPassword ||
                op_result == lmq7z::kOpUnsupportedMethod)) {
        verdict = kWrongPassword;
    }
    return send_frame(pass->channel, kJudged, index, verdict);
}

[[noreturn]] void run_helper(int channel, C7ZipArchive &archive, LmqInStream &input,
                             const std::vector<unsigned int> &entries) {
    helper_default_fault_signals();
    // Reading through the viewer's description would move its file position.
    if (!input.reopen_private()) _exit(1);
    helper_close_inherited_files(channel, input.descriptor());
    C7ZipArchiveItem *first = nullptr;
    if (!archive.GetItemInfo(entries[0], &first)) _exit(1);
    std::vector<std::unique_ptr<ChannelOutStream>> outs;
    std::vector<C7ZipExtraOutput> extras;
    outs.reserve(entries.size());
    extras.reserve(entries.size());
    for (unsigned int index : entries) {
        outs.push_back(std::make_unique<ChannelOutStream>(channel, index));
        if (outs.size() == 1) continue;
        C7ZipExtraOutput extra;
        extra.index = index;
        extra.out = outs.back().get();
        extras.push_back(extra);
    }
    HelperPass pass{channel, &archive};
    archive.Extract(first, outs[0].get(), extras, send_verdict, &pass);
    send_frame(channel, kEnd, 0, 0);
    _exit(0);
}

// ------------------------------------------------------------------------------ the parent

using Clock = std::chrono::steady_clock;

enum class Got { data, closed, timed_out };

// Reads exactly size bytes before the deadline.
Got read_exact(int fd, void *data, size_t size, Clock::time_point deadline) {
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const HelperWait wait = helper_wait_readable(fd, deadline);
        if (wait == HelperWait::timed_out) return Got::timed_out;
        if (wait == HelperWait::failed) return Got::closed;
        ssize_t n = read(fd, p, size);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return Got::closed;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return Got::data;
}

// Reads and forgets size bytes.
Got drop_bytes(int fd, size_t size, Clock::time_point deadline) {
    char scratch[16384];
    while (size > 0) {
        const size_t n = size < sizeof scratch ? size : sizeof scratch;
        Got got = read_exact(fd, scratch, n, deadline);
        if (got != Got::data) return got;
        size -= n;
    }
    return Got::data;
}

C7zTake failed(C7zStream &stream, Got got) {
    c7z_stream_stop(stream);
    if (got == Got::timed_out) {
        log_printf("7z reader: helper stopped after its time limit");
        return C7zTake::timed_out;
    }
    return C7zTake::broken;
}

} // namespace

std::vector<unsigned int> c7z_block_entries(C7ZipArchive &archive, unsigned int first) {
    std::vector<unsigned int> entries = {first};
    unsigned int count = 0;
    C7ZipArchiveItem *item = nullptr;
    if (!archive.GetItemCount(&count) || !archive.GetItemInfo(first, &item)) return entries;
    for (unsigned int i = first + 1; i < count; ++i) {
        if (!archive.GetItemInfo(i, &item)) break;
        if (item->IsDir() || item->GetSize() == 0) continue;
        if (!item->ContinuesBlock()) break;
        std::optional<std::string> name = utf16_units_to_utf8(item->GetFullPath());
        if (!name || !item->IsRegularFile() || !has_image_extension(*name)) continue;
        entries.push_back(i);
    }
    return entries;
}

bool c7z_stream_start(C7zStream &stream, C7ZipArchive &archive, LmqInStream &input,
                      std::vector<unsigned int> entries, uint64_t password_generation) {
    if (stream.pid > 0 || entries.empty()) return false;
    int channel = -1;
    pid_t pid = helper_fork("7z reader", channel);
    if (pid < 0) return false;
    if (pid == 0) {
        // Room in the channel for a few pages' bytes, so that the helper decodes the next
        // pages while the viewer decodes and shows this one (the system may grant less).
        const int room = static_cast<int>(kChannelBytes);
        setsockopt(channel, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
        run_helper(channel, archive, input, entries);
    }
    stream.pid = pid;
    stream.channel = channel;
    stream.entries = std::move(entries);
    stream.next = 0;
    stream.password_generation = password_generation;
    ++stream.starts;
    return true;
}

bool c7z_stream_delivers(const C7zStream &stream, unsigned int index) {
    if (stream.pid <= 0 || stream.next >= stream.entries.size()) return false;
    auto from = stream.entries.begin() + static_cast<std::ptrdiff_t>(stream.next);
    return std::binary_search(from, stream.entries.end(), index);
}

C7zTake c7z_stream_take(C7zStream &stream, unsigned int index, C7ZipOutStream &out,
                        int timeout_ms) {
    if (!c7z_stream_delivers(stream, index)) return C7zTake::broken;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::vector<char> chunk;
    for (;;) {
        Frame f;
        uint32_t words[3];
        Got got = read_exact(stream.channel, words, sizeof words, deadline);
        if (got != Got::data) return failed(stream, got);
        f.kind = words[0];
        f.index = words[1];
        f.value = words[2];
        // The helper sends its entries in order: anything past the wanted one means it went by.
        if ((f.kind != kData && f.kind != kJudged) || f.index > index) break;
        if (f.kind == kData) {
            if (f.value > kMaxChunk) break;
            if (f.index < index) {
                got = drop_bytes(stream.channel, f.value, deadline);
                if (got != Got::data) return failed(stream, got);
                continue;
            }
            chunk.resize(f.value);
            got = read_exact(stream.channel, chunk.data(), chunk.size(), deadline);
            if (got != Got::data) return failed(stream, got);
            unsigned int done = 0;
            if (out.Write(chunk.data(), f.value, &done) != 0 || done != f.value) {
                c7z_stream_stop(stream);
                return C7zTake::output_failed;
            }
            continue;
        }
        if (f.index < index) continue;
        // The verdict on the wanted entry.
        auto at = std::lower_bound(stream.entries.begin(), stream.entries.end(), index);
        stream.next = static_cast<size_t>(at - stream.entries.begin()) + 1;
        C7zTake result = f.value == kIntact          ? C7zTake::intact
                         : f.value == kWrongPassword ? C7zTake::need_password
                                                     : C7zTake::damaged;
        if (result == C7zTake::need_password) {
            // What follows a wrong key is noise.
            c7z_stream_stop(stream);
        } else if (stream.next >= stream.entries.size()) {
            // After the last entry the helper only reports the end and exits: it is let go
            // in its own time (briefly), so that it ends as a finished process.
            uint32_t tail[3];
            if (read_exact(stream.channel, tail, sizeof tail, deadline) == Got::data &&
                tail[0] == kEnd)
                helper_wait_exit(stream.pid, kEndGraceMs);
            c7z_stream_stop(stream);
        }
        return result;
    }
    // An end before the entry, an unknown frame or an oversized one: the stream is not usable.
    c7z_stream_stop(stream);
    return C7zTake::broken;
}

void c7z_stream_stop(C7zStream &stream) {
    helper_stop(stream.pid, stream.channel, 0);
    stream.entries.clear();
    stream.next = 0;
}
