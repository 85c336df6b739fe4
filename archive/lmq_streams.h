// The streams through which the 7z client reads an archive (a stdio file) and writes an entry
// (into memory). Every read, write and seek goes to the diagnostic log. Sizes and offsets are 64-bit on every
// target, so archives beyond 2 GiB open on the 32-bit readers too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/sevenzip/lib7zip.h"

class LmqInStream : public C7ZipInStream {
public:
    explicit LmqInStream(const std::string &path);
    ~LmqInStream() override;
    LmqInStream(const LmqInStream &) = delete;
    LmqInStream &operator=(const LmqInStream &) = delete;

    std::wstring GetExt() const override;
    int Read(void *data, unsigned int size, unsigned int *processed) override;
    int Seek(int64_t offset, unsigned int origin, uint64_t *new_position) override;
    // The length, or minus the system error number as a two's-complement value when the file
    // could not be opened; always 0.
    int GetSize(uint64_t *size) override;

    // Gives the stream an open file description of its own on the same file: a forked process
    // calls this before it reads, so that it never moves the file position it shared with the
    // process it was forked from. False when the file cannot be opened again: the stream is then
    // left as it was and must not be read from in the forked process.
    bool reopen_private();
    // The descriptor under the stream's file; -1 without one.
    int descriptor() const;

private:
    FILE *file_ = nullptr;
    std::string path_;
    std::wstring extension_ = L"7z";
    int64_t size_ = 0;
};

// An entry's bytes, kept in memory up to the page limit: a longer entry fails its write, so
// that a bomb cannot exhaust the memory.
class MemoryOutStream : public C7ZipOutStream {
public:
    int Write(const void *data, unsigned int size, unsigned int *processed) override;
    int Seek(int64_t offset, unsigned int origin, uint64_t *new_position) override;
    int SetSize(uint64_t size) override;

    std::vector<uint8_t> &bytes() { return bytes_; }
    bool failed() const { return failed_; }
    // Drops what was written, for a fresh attempt.
    void clear();

private:
    std::vector<uint8_t> bytes_;
    bool failed_ = false;
};

// The part of path after its last ".", each byte widened; "7z" without any ".".
std::wstring stream_extension(const std::string &path);
