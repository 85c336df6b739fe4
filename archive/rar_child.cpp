// The helper process of the RAR reader: one fork, a socket pair, framed requests and answers,
// a deadline per request, waitpid. Frames are a 32-bit length and that many bytes; the result
// is the length kResultFrame followed by the 32-bit result code. Only complete frames count,
// so a helper killed in mid-write never delivers half a name or a result. The parent writes
// with MSG_NOSIGNAL, so a helper that died never raises SIGPIPE in the viewer. After every
// result the helper runs the session's idle work and then sends the idle mark, the length
// kIdleFrame alone; the parent reads it at the start of the next answer (or with this one).
#include "archive/rar_child.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <unistd.h>

#include "platform/log.h"
#include "archive/helper_process.h"

namespace {

constexpr uint32_t kResultFrame = 0xFFFFFFFFu;
constexpr uint32_t kIdleFrame = 0xFFFFFFFEu;
// No frame or request the RAR reader sends comes near this; a longer length means a broken
// stream.
constexpr uint32_t kMaxFrame = 1u << 20;
// How long a stopped helper may take to see its channel close and end before it is killed.
constexpr int kStopGraceMs = 1000;

uint32_t get_u32(const char *at) {
    uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Takes the complete frames at the front of bytes into out; true once the result frame came.
// What is taken is removed from bytes.
bool take_frames(std::string &bytes, RarChildOutcome &out) {
    size_t pos = 0;
    bool done = false;
    while (bytes.size() - pos >= 4) {
        uint32_t len = get_u32(bytes.data() + pos);
        if (len == kResultFrame) {
            if (bytes.size() - pos < 8) break;
            out.code = static_cast<int32_t>(get_u32(bytes.data() + pos + 4));
            out.finished = true;
            pos += 8;
            done = true;
            break;
        }
        if (len > kMaxFrame || bytes.size() - pos - 4 < len) break;
        out.frames.push_back(bytes.substr(pos + 4, len));
        pos += 4 + len;
    }
    bytes.erase(0, pos);
    return done;
}

// In the helper: releases what the work kept and ends the process.
[[noreturn]] void end_helper(RarChildSession &session) {
    if (session.release) session.release(session.data);
    _exit(0);
}

// In the helper: answers requests until the channel closes.
[[noreturn]] void serve(int channel, RarChildWork work) {
    RarChildSession session;
    for (;;) {
        uint32_t len = 0;
        if (!fd_read_all(channel, &len, sizeof len) || len > kMaxFrame) end_helper(session);
        std::vector<char> request(len);
        if (!fd_read_all(channel, request.data(), request.size())) end_helper(session);
        int32_t code = work(session, request.data(), request.size(), channel);
        rar_wipe(request.data(), request.size());
        uint32_t frame[2] = {kResultFrame, static_cast<uint32_t>(code)};
        if (!fd_send_all(channel, frame, sizeof frame)) end_helper(session);
        if (session.idle) session.idle(session.data);
        if (!fd_send_all(channel, &kIdleFrame, sizeof kIdleFrame)) end_helper(session);
    }
}

// Kills the helper and reaps it; the helper is gone afterwards.
void reap(RarHelper &helper) {
    helper_stop(helper.pid, helper.channel, 0);
    helper.idle_pending = false;
    helper.carry.clear();
}

bool send_request(int channel, const RarRequest &request) {
    if (request.bytes.size() > kMaxFrame) return false;
    uint32_t len = static_cast<uint32_t>(request.bytes.size());
    return fd_send_all(channel, &len, sizeof len) &&
           fd_send_all(channel, request.bytes.data(), request.bytes.size());
}

} // namespace

void rar_wipe(void *data, size_t size) {
    volatile unsigned char *p = static_cast<volatile unsigned char *>(data);
    for (size_t i = 0; i < size; ++i) p[i] = 0;
}

void rar_request_add(RarRequest &request, std::string_view field) {
    std::vector<char> &b = request.bytes;
    const size_t need = b.size() + 4 + field.size();
    if (need > b.capacity()) {
        std::vector<char> grown;
        grown.reserve(need * 2);
        grown.assign(b.begin(), b.end());
        rar_wipe(b.data(), b.size());
        b.swap(grown);
    }
    uint32_t len = field.size() > kMaxFrame ? kMaxFrame : static_cast<uint32_t>(field.size());
    const char *l = reinterpret_cast<const char *>(&len);
    b.insert(b.end(), l, l + sizeof len);
    b.insert(b.end(), field.data(), field.data() + len);
}

bool rar_request_next(const char *bytes, size_t size, size_t &pos, std::string_view &field) {
    if (pos > size || size - pos < 4) return false;
    uint32_t len = get_u32(bytes + pos);
    if (size - pos - 4 < len) return false;
    field = std::string_view(bytes + pos + 4, len);
    pos += 4 + len;
    return true;
}

void rar_request_wipe(RarRequest &request) {
    rar_wipe(request.bytes.data(), request.bytes.size());
    request.bytes.clear();
}

bool rar_child_send(int channel, const void *data, size_t size) {
    if (size >= kMaxFrame) return false;
    uint32_t len = static_cast<uint32_t>(size);
    return fd_send_all(channel, &len, sizeof len) && fd_send_all(channel, data, size);
}

bool rar_child_send_tagged(int channel, char tag, const void *data, size_t size) {
    if (size > kMaxTaggedFrameBytes) return false;
    const uint32_t len = static_cast<uint32_t>(size + 1);
    return fd_send_all(channel, &len, sizeof len) && fd_send_all(channel, &tag, 1) &&
           fd_send_all(channel, data, size);
}

bool rar_helper_start(RarHelper &helper, RarChildWork work) {
    if (helper.pid > 0) return true;
    int channel = -1;
    pid_t pid = helper_fork("RAR reader", channel);
    if (pid < 0) return false;
    if (pid == 0) {
        helper_default_fault_signals();
        helper_close_inherited_files(channel);
        serve(channel, work);
    }
    helper.pid = pid;
    helper.channel = channel;
    helper.work = work;
    helper.idle_pending = false;
    helper.carry.clear();
    return true;
}

namespace {

// True when bytes (fewer than four) are the start of the idle mark.
bool starts_idle_mark(const std::string &bytes) {
    return bytes.size() < sizeof kIdleFrame &&
           std::memcmp(bytes.data(), &kIdleFrame, bytes.size()) == 0;
}

// One request to the helper. idle_work_died tells, for an unfinished outcome, that the helper
// was still in its idle work after the previous answer (its idle mark never came).
RarChildOutcome call_once(RarHelper &helper, RarChildWork work, const RarRequest &request,
                          int timeout_ms, bool &idle_work_died) {
    RarChildOutcome out;
    idle_work_died = false;
    // A helper that died while it waited (killed from outside, say) never got the request:
    // one more helper gets it, and nothing counts as damaged.
    for (int attempt = 0;; ++attempt) {
        if (!rar_helper_start(helper, work)) return out;
        if (send_request(helper.channel, request)) break;
        reap(helper);
        if (attempt > 0) {
            log_printf("RAR reader: the helper takes no request");
            return out;
        }
    }

    std::string bytes = std::move(helper.carry);
    helper.carry.clear();
    bool idle_pending = helper.idle_pending;
    helper.idle_pending = false;
    // The time limit counts from the request, or from the idle mark when that comes later.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const HelperWait wait = helper_wait_readable(helper.channel, deadline);
        if (wait == HelperWait::timed_out) {
            if (!idle_pending) log_printf("RAR reader: helper stopped after %d ms", timeout_ms);
            break;
        }
        if (wait == HelperWait::failed) break;
        char buffer[64 * 1024];
        ssize_t n = read(helper.channel, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // the helper has ended
        bytes.append(buffer, static_cast<size_t>(n));
        if (idle_pending) {
            if (bytes.size() < sizeof kIdleFrame) continue;
            if (get_u32(bytes.data()) != kIdleFrame) break; // out of step
            bytes.erase(0, sizeof kIdleFrame);
            idle_pending = false;
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        }
        if (take_frames(bytes, out)) {
            // What may follow the result is this answer's idle mark, or its first bytes.
            if (bytes.size() == sizeof kIdleFrame && get_u32(bytes.data()) == kIdleFrame)
                return out;
            if (starts_idle_mark(bytes)) {
                helper.idle_pending = true;
                helper.carry = bytes;
                return out;
            }
            break; // more than one answer: the helper is out of step, start afresh
        }
        if (bytes.size() >= 4 && get_u32(bytes.data()) > kMaxFrame &&
            get_u32(bytes.data()) != kResultFrame)
            break; // a frame longer than any the helper sends: a broken stream
    }
    // The helper died, overran its time or broke the stream: no answer to this request.
    idle_work_died = idle_pending;
    reap(helper);
    out.finished = false;
    return out;
}

} // namespace

RarChildOutcome rar_helper_call(RarHelper &helper, RarChildWork work, const RarRequest &request,
                                int timeout_ms) {
    bool idle_work_died = false;
    RarChildOutcome out = call_once(helper, work, request, timeout_ms, idle_work_died);
    // A helper lost in the work it did for itself after the last answer never began this
    // request: a new helper, which has done no such work yet, answers it.
    if (!out.finished && idle_work_died)
        out = call_once(helper, work, request, timeout_ms, idle_work_died);
    return out;
}

void rar_helper_stop(RarHelper &helper) {
    // An idle helper ends as soon as its channel closes; one that does not is killed.
    helper_stop(helper.pid, helper.channel, kStopGraceMs);
    helper.idle_pending = false;
    helper.carry.clear();
}
