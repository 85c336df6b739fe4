// Reading, parsing and atomically saving the platform's key=value configuration files.
#include "desktop/inkview/config_file.h"

#include <climits>

#include "desktop/common/host_files.h"

namespace lmqdesk {

namespace {

// Converts between key=value text and an iconfig's sorted map, and ties both directions to a file.
// Opening allocates the iconfig, reads the file within the size limit and parses it; saving
// renders the whole map again and replaces the file. config_text escapes nothing, so a key or
// value put into the map by other means than parsing has to pass valid_config_key and
// storable_config_value first, or it will not read back as it was.
std::string trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

} // namespace

void parse_config_text(iconfig &cfg, const std::string &text) {
    cfg.values.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find('\0') != std::string::npos) continue;
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // The first '=' splits the line, so "a = b=c" gives the key "a" and the value " b=c".
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trim(line.substr(0, eq));
        if (!valid_config_key(key)) continue;
        cfg.values[key] = line.substr(eq + 1);
    }
}

std::string config_text(const iconfig &cfg) {
    std::string out;
    for (const auto &[k, v] : cfg.values) {
        out += k;
        out += '=';
        out += v;
        out += '\n';
    }
    return out;
}

bool valid_config_key(const std::string &key) {
    // Parsing trims keys, so a key with outer blanks would come back under a different name.
    if (trim(key).empty() || trim(key) != key) return false;
    if (key[0] == '#') return false;
    // The explicit length 4 keeps the NUL in the set; built from the bare literal, the string
    // would end before it.
    return key.find_first_of(std::string("=\n\r\0", 4)) == std::string::npos;
}

std::string storable_config_value(const std::string &value) {
    std::string v = value;
    for (char &c : v)
        if (c == '\n' || c == '\r' || c == '\0') c = ' ';
    return v;
}

int leading_int(const char *text, int deflt) {
    if (!text) return deflt;
    const char *p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    if (*p < '0' || *p > '9') return deflt;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // Clamping after each digit keeps a long run of digits from overflowing v. The bound is
        // INT_MAX + 1 so that "-2147483648" stays exact, while "2147483648" is cut to 2147483647
        // below.
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (neg) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<int>(v);
}

// The result is never null: an empty path or a failed read leaves the values empty. The caller
// owns the object, which is made with new.
iconfig *open_config_file(const std::string &path) {
    auto *cfg = new iconfig;
    cfg->path = path;
    if (!path.empty()) clear_stale_atomic_writes(path);
    std::string text;
    if (!path.empty() && read_small_file(path, &text, kMaxConfigFileBytes))
        parse_config_text(*cfg, text);
    return cfg;
}

bool save_config_file(const iconfig &cfg) {
    if (cfg.path.empty()) return false;
    return write_file_atomically(cfg.path, config_text(cfg));
}

} // namespace lmqdesk
