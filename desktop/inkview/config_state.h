// Fixed paths of the platform's own files inside the device, and forgetting the platform's
// configuration state (tests).
#pragma once

namespace lmqdesk {

inline constexpr const char *kGlobalConfigFile = "/mnt/ext1/system/config/global.cfg";
inline constexpr const char *kAssociatedFolder = "/mnt/ext1/system/books";

void reset_config_state();

} // namespace lmqdesk
