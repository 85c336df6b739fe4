// Fuzz target: a RAR book of arbitrary bytes is listed (by name or, when the first byte is odd,
// by content) and its first page extracted.
#include "fuzz/archive/archive_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    archfuzz::list_and_extract_first(ArchiveFormat::rar, "book.cbr", data + 1, size - 1,
                                     data[0] & 1);
    return 0;
}
