// The per-book settings reader over arbitrary bytes: it must never read outside the input and
// must accept only files that begin with the magic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "settings/book_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    BookSettingsRecord r = parse_book_settings(data, size);
    bool magic = size >= 20 && data[0] == 0x51 && data[1] == 0x97 && data[2] == 0 && data[3] == 0;
    if (r.valid != magic) std::abort();
    return 0;
}
