// Runs the UnRAR calls that touch entry data (the listing's content probe, the extraction) in
// a helper process, so that a fault of the library on a damaged or hostile archive ends the
// helper and never the viewer. The helper is forked once, while the viewer is still small, and
// then answers one request after another over a socket pair: the parent sends a request (a
// framed list of fields), the helper runs the work on it, streams data frames back and ends the
// answer with a result code. A helper that dies before it sent its result (a signal, an abort)
// or that overruns the time limit gives no result: the caller treats the entry as damaged, and
// the next request forks a new helper. The helper ends when its owner stops it (the channel
// closes; the owner reaps it) or when the viewer exits (the channel closes with it).
// After each answer the helper may do work of its own for the next request (read the next
// page ahead, say) and then sends an idle mark; the parent tells by that mark whether a helper
// that died or overran its time did so in that work, which is never the request's fault: such
// a request is sent once more to a new helper.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// What came back for one request.
struct RarChildOutcome {
    bool finished = false;           // the helper sent its result code
    int code = 0;                    // that result code
    std::vector<std::string> frames; // the complete data frames, in the order sent
};

// A request: fields of bytes, each a 32-bit length and that many bytes. It may hold a password;
// rar_request_wipe clears every byte it ever held before it is dropped.
struct RarRequest {
    std::vector<char> bytes;
};

// Appends one field. When the bytes outgrow their buffer the old one is wiped before it is
// freed, so that no copy of a password is left behind in the heap.
void rar_request_add(RarRequest &request, std::string_view field);
// Reads the next field of bytes[0, size) from pos on; false at the end or on a broken field.
bool rar_request_next(const char *bytes, size_t size, size_t &pos, std::string_view &field);
// Overwrites the request's bytes with zeros (in a way the compiler keeps) and empties it.
void rar_request_wipe(RarRequest &request);
// Overwrites size bytes at data with zeros, in a way the compiler keeps.
void rar_wipe(void *data, size_t size);

// What a helper keeps from one request to the next (an archive left open, say): one slot the
// work may fill, and the routine that releases it when the helper ends. Lives in the helper.
// The work may also set idle: it runs in the helper after each answer has been sent and
// before the next request is read (and so delays that request's answer by as long as it runs).
struct RarChildSession {
    void *data = nullptr;
    void (*release)(void *data) = nullptr;
    void (*idle)(void *data) = nullptr;
};

// The work done in the helper for one request: it may send data frames through channel with
// rar_child_send; its return value is the result code. The request's bytes are wiped after it
// returns. The session is the same for every request this helper serves.
using RarChildWork = int (*)(RarChildSession &session, const char *request, size_t size,
                             int channel);

// Sends one data frame from the helper; false when the parent is gone.
bool rar_child_send(int channel, const void *data, size_t size);
// Sends one data frame of the tag byte followed by size bytes at data, without copying them.
bool rar_child_send_tagged(int channel, char tag, const void *data, size_t size);
// The largest size rar_child_send_tagged takes.
inline constexpr size_t kMaxTaggedFrameBytes = (size_t{1} << 20) - 2;

// One helper process and the parent's end of its channel. Plain data owned by one reader,
// which sends one request at a time (the viewer has one thread) and calls rar_helper_stop
// before it is dropped.
struct RarHelper {
    pid_t pid = -1;
    int channel = -1;
    RarChildWork work = nullptr;
    bool idle_pending = false; // an answer came whose idle mark has not come yet
    std::string carry;         // bytes of that idle mark read with the answer
};

// Forks the helper unless it runs already; every request on this helper is served by work.
// False (logged) when no helper could be started.
bool rar_helper_start(RarHelper &helper, RarChildWork work);

// Sends the request to the helper (started first if there is none), collects what it sends
// back and returns at its result. A helper still working after timeout_ms is killed. A helper
// that died (or was killed) during the request is reaped and gives an unfinished outcome with
// the complete frames it sent; the next call starts a new one.
RarChildOutcome rar_helper_call(RarHelper &helper, RarChildWork work, const RarRequest &request,
                                int timeout_ms);

// Closes the channel, which ends the helper, and reaps it. Nothing when there is none.
void rar_helper_stop(RarHelper &helper);
