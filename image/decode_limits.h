// How much memory one decoded page may take, and the check every decoder makes before it
// allocates: can a picture of the size its header gives be held in one buffer? Refusals are
// logged in one line.
#pragma once

#include <cstdint>
#include <string>

// The page limit follows the machine's memory: a tenth of it, between kMinPageBytes and
// kMaxImageBytes. A reader has 256 MB to 1 GB, shared with its firmware. At the peak of a page
// turn the viewer holds the three cached pages, the spare block kept for the next page and
// the page being decoded, five page buffers in all, so pages at the limit keep the viewer at
// about half of the memory; the three cached pages alone stay under three tenths. A 256 MB
// reader gets 25.6 MB pages (a 4000 x 6000 grey scan), a 1 GB one 102 MB, a desktop 256 MiB.
inline constexpr uint64_t kMinPageBytes = uint64_t{16} << 20;
inline constexpr uint64_t kPageMemoryShare = 10; // the limit is memory / kPageMemoryShare
uint64_t page_limit_for_memory(uint64_t physical_bytes);

// The limit of this machine: page_limit_for_memory of its physical memory, read once at the
// first call (kMinPageBytes when the system does not say).
uint64_t page_byte_limit();

// Empty when a width x height picture at depth fits one page buffer; otherwise logs
// "[<loader>] <w>x<h> pixels at depth <d> is <problem>" and gives that text without the tag.
std::string decode_size_problem(const char *loader, uint64_t width, uint64_t height, int depth);

// Logs and gives "[<loader>] cannot allocate a <w>x<h> image of depth <d>" (without the tag).
std::string allocation_failure(const char *loader, int width, int height, int depth);
