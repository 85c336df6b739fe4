// Opening a 7z or TAR book first in a helper process whose address space is held to a fixed
// room, so that a header declaring huge sizes (a packed header of petabytes, a table of
// gigabytes) costs the helper its life instead of exhausting the viewer's memory. The plug-in
// sets aside whatever the header declares before it finds out that the bytes are not there;
// only a book the helper could list within the room is then opened in the viewer itself.
#pragma once

#include <cstdint>
#include <string>

#include "archive/sevenzip/lib7zip.h"

// What opening the book in the helper gave.
enum class C7zProbe {
    listed,      // the plug-in answered within the room; error tells how
    over_memory, // the helper ran out of room or died while listing the book
    timed_out,   // the helper took longer than the time limit; it was stopped
    no_helper,   // no helper could be started (logged)
};

struct C7zProbeResult {
    C7zProbe outcome = C7zProbe::no_helper;
    int error = 0; // when listed: the library's last error, 0 when the book opened
};

// The address space a listing may take beyond what the viewer holds at the fork.
inline constexpr uint64_t kListingRoomBytes = uint64_t{256} << 20;

// Opens the book at path as library.OpenArchive would (by_signature and password alike), in a
// helper held to room_bytes of address space beyond the viewer's own, and tells how it went.
C7zProbeResult c7z_probe_open(C7ZipLibrary &library, const std::string &path, bool by_signature,
                              const std::wstring *password, uint64_t room_bytes, int timeout_ms);
