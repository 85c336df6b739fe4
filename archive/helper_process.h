// The plumbing the archive readers' helper processes share: whole-buffer transfers over a
// descriptor (resumed after interruptions and partial transfers), the socket pair and fork that
// start a helper, the child's set-up after the fork, waiting for a channel under a deadline and
// stopping a helper (a grace wait, then kill, and always the reap). Plain free functions over
// descriptors and process ids; the protocols spoken over the channels are the readers' own.
#pragma once

#include <chrono>
#include <cstddef>
#include <sys/types.h>

// Writes size bytes with write(2); false on an error or when nothing more can be written.
bool fd_write_all(int fd, const void *data, size_t size);
// Sends size bytes over a socket with MSG_NOSIGNAL, so that a peer that is gone never raises
// SIGPIPE; false on an error or when nothing more can be sent.
bool fd_send_all(int fd, const void *data, size_t size);
// Reads exactly size bytes, blocking; false on an error or at the end of the stream.
bool fd_read_all(int fd, void *data, size_t size);

// Opens a socket pair (close-on-exec) and forks. In the parent: the helper's pid, and channel
// is the parent's end (the child's end is closed). In the helper: 0, and channel is the
// helper's end (the parent's end is closed). -1 when no helper could be started, logged as
// "<label>: no channel for the helper: <errno>" or "<label>: fork failed: <errno>".
pid_t helper_fork(const char *label, int &channel);

// In the helper: a fault ends the process as it would end a plain program, without a handler
// inherited from the viewer (a crash reporter, a sanitizer, a fuzzing driver's death callback)
// taking it for the viewer's own; writes to a closed channel fail instead of raising SIGPIPE.
void helper_default_fault_signals();

// In the helper: closes every descriptor inherited from the viewer but the standard ones and
// keep_a, keep_b (-1 for none). The helper holds none of the viewer's files and none of the
// channels of other helpers, which would otherwise never see their channel close.
void helper_close_inherited_files(int keep_a, int keep_b = -1);

// What waiting for a channel gave.
enum class HelperWait { readable, timed_out, failed };

// Waits until fd has something to read (data or its end) or the deadline passes.
HelperWait helper_wait_readable(int fd, std::chrono::steady_clock::time_point deadline);

// Gives the helper pid up to grace_ms to exit on its own and reaps it; true (and pid -1) once
// it is gone, false while it still runs.
bool helper_wait_exit(pid_t &pid, int grace_ms);

// Closes the channel (which tells the helper to end), waits up to grace_ms for it to exit on
// its own, then kills it; the helper is reaped either way. pid and channel are -1 afterwards;
// nothing is done for the ones that are already -1.
void helper_stop(pid_t &pid, int &channel, int grace_ms);
