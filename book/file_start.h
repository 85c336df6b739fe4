// Reading the first bytes of a file without ever blocking: FIFOs, devices and sockets are
// opened non-blocking and never read, only regular files (also through a link) are.
#pragma once

#include <cstddef>
#include <string>

// Reads up to size bytes from the start of path into buffer. The count read, or -1 when the
// path cannot be opened or is not a regular file.
long read_file_start(const std::string &path, unsigned char *buffer, size_t size);
// Whether path names a FIFO, socket or device (through a link too): a file whose open or read
// can wait for ever, which no archive program or reader is given.
bool is_special_file(const std::string &path);
