// The platform's configuration files: plain text, one key=value a line, '#' lines ignored,
// written back sorted by key and atomically. An iconfig is the open file: its path and its
// values. A missing or malformed file reads as empty, so every read gives the caller's default.
#pragma once

#include <map>
#include <string>

#include "platform/inkview.h"

struct iconfig_s {
    std::string path;
    // Sorted, so saving is stable; map nodes never move, so a ReadString pointer stays valid
    // until that key is written or the configuration is closed.
    std::map<std::string, std::string> values;
};

namespace lmqdesk {

// Files larger than this are not configuration files: they read as empty.
inline constexpr size_t kMaxConfigFileBytes = size_t{4} << 20;

// Replaces cfg's values with the key=value lines of text. Lines without '=', with an empty
// key or with a NUL byte are skipped; a repeated key keeps its last value; the key loses its
// surrounding blanks, the value is kept as written (without a trailing CR).
void parse_config_text(iconfig &cfg, const std::string &text);
// The file's text: "key=value\n" per value, in key order.
std::string config_text(const iconfig &cfg);

// Whether a key can be stored: not empty, no '=', no line break, no NUL.
bool valid_config_key(const std::string &key);
// A value as stored: line breaks become spaces (a value is one line of the file).
std::string storable_config_value(const std::string &value);

// The leading decimal integer (blanks, optional sign, digits; saturated to int) or deflt.
int leading_int(const char *text, int deflt);

iconfig *open_config_file(const std::string &path);
bool save_config_file(const iconfig &cfg);

} // namespace lmqdesk
