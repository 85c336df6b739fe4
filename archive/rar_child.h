// Runs the UnRAR calls that touch entry data (the listing's content probe, the extraction) in
// a forked child process, so that a fault of the library on a damaged or hostile archive ends
// the child and never the viewer. The child streams framed messages through a pipe and ends
// with _exit; the parent reads them while it runs and then reaps it with waitpid. A child
// that dies before it sent its result (a signal, an abort) or that overruns the time limit
// sends no result: the caller treats the entry as damaged.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What came back from one child.
struct RarChildOutcome {
    bool finished = false;            // the child sent its result code
    int code = 0;                     // that result code
    std::vector<std::string> frames;  // the complete data frames, in the order sent
};

// The work done in the child. It may send data frames through channel with
// rar_child_send; its return value is the result code.
using RarChildWork = int (*)(void *context, int channel);

// Sends one data frame from the child; false when the parent is gone.
bool rar_child_send(int channel, const void *data, size_t size);

// Forks, runs work(context, channel) in the child and collects what it sent. A child that is
// still running after timeout_ms is killed. A fork that fails gives an unfinished outcome
// (logged).
RarChildOutcome run_rar_child(RarChildWork work, void *context, int timeout_ms);
