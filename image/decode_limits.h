// The check every loader makes before it decodes: can a picture of the size its header gives be
// held in one buffer (the 16-bit header, the memory limit)? Refusals are logged in one line.
#pragma once

#include <cstdint>

// True when a width x height picture at depth fits; otherwise logs
// "[<loader>] File <path>: <w>x<h> pixels at depth <d> is <reason>" and gives false.
bool decode_size_ok(const char *loader, const char *path, uint64_t width, uint64_t height,
                    int depth);

// Logs "[<loader>] File <path>: cannot allocate a <w>x<h> image of depth <d>".
void log_allocation_failure(const char *loader, const char *path, int width, int height, int depth);
