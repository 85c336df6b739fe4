// Fuzz target: a ZIP book of arbitrary bytes is listed and its first page extracted.
#include "fuzz/archive/archive_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    archfuzz::list_and_extract_first(ArchiveFormat::zip, "book.cbz", data, size);
    return 0;
}
