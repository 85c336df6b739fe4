// Fuzz target: a 7z or TAR book of arbitrary bytes is listed and its first page extracted.
// The first byte picks the name: odd gives book.cbt (format by extension), even book.cb7
// (format by signature).
#include "fuzz/archive/archive_fuzz_common.h"

#include "archive/sevenzip/plugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    // One reference held for the whole run, so the plug-in is not loaded anew per input.
    static lmq7z::Plugin held;
    static const bool loaded = lmq7z::load_plugin(held);
    (void)loaded;
    archfuzz::list_and_extract_first(ArchiveFormat::sevenzip,
                                     (data[0] & 1) ? "book.cbt" : "book.cb7", data + 1, size - 1);
    return 0;
}
