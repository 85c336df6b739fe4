#include "platform/device_paths.h"

#include <cstdlib>

namespace {

// LMQ_ROOT without its trailing "/"; empty when unset.
std::string root_prefix() {
    const char *root = std::getenv("LMQ_ROOT");
    if (!root || !*root) return {};
    std::string prefix(root);
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    return prefix;
}

} // namespace

std::string device_path(const std::string &fixed_path) { return root_prefix() + fixed_path; }

std::string path_on_device(const std::string &host_path) {
    const std::string prefix = root_prefix();
    // A root of "/" is the device's own file system: nothing to take off.
    if (prefix.empty() || prefix == "/") return host_path;
    if (host_path == prefix) return "/";
    if (host_path.size() > prefix.size() && host_path.compare(0, prefix.size(), prefix) == 0 &&
        host_path[prefix.size()] == '/')
        return host_path.substr(prefix.size());
    return host_path;
}
