#include "platform/device_paths.h"

#include <cstdlib>

std::string device_path(const std::string &fixed_path) {
    const char *root = std::getenv("LMQ_ROOT");
    if (!root || !*root) return fixed_path;
    std::string prefix(root);
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    return prefix + fixed_path;
}
