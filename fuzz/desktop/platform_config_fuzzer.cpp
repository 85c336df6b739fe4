// Fuzzes the platform's configuration-file parser: any bytes must parse without fault, every
// stored key must be one that can be written back, and writing the text back and parsing it
// again must give the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "desktop/inkview/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    iconfig cfg;
    lmqdesk::parse_config_text(cfg, text);
    for (const auto &[key, value] : cfg.values) {
        if (!lmqdesk::valid_config_key(key)) std::abort();
        (void)lmqdesk::leading_int(value.c_str(), 0);
    }
    iconfig again;
    lmqdesk::parse_config_text(again, lmqdesk::config_text(cfg));
    if (again.values != cfg.values) std::abort();
    return 0;
}
