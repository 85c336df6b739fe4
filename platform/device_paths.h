// Every fixed path of the device, in one place. On the reader the paths are used as they are;
// on a desktop the folder named by LMQ_ROOT stands in for the device's file-system root, so
// that runs with different roots never touch each other's files.
#pragma once

#include <string>

// device_path("/mnt/ext1/x") is "/mnt/ext1/x" on the reader and "$LMQ_ROOT/mnt/ext1/x" where
// LMQ_ROOT is set. Paths given by the user (the command line) are host paths: never pass them
// through here.
std::string device_path(const std::string &fixed_path);
// The way back, for every path the viewer shows: "$LMQ_ROOT/mnt/ext1/x" is "/mnt/ext1/x" where
// LMQ_ROOT is set; a path outside the root (given on the command line) is shown as it is, and
// on the reader every path already is its device path.
std::string path_on_device(const std::string &host_path);

namespace paths {
inline constexpr const char *kInternalStorage = "/mnt/ext1";
inline constexpr const char *kCardStorage = "/mnt/ext2";
inline constexpr const char *kSystemFolder = "/mnt/ext1/system";
inline constexpr const char *kGlobalConfig = "/mnt/ext1/system/config/lumaquire.cfg";
inline constexpr const char *kCapsOverrideFolder = "/share/lmq/"; // under kSystemFolder
inline constexpr const char *kDefaultSaveDir = "/mnt/ext1/lmq-saved-images";
inline constexpr const char *kCoverPicture = "/mnt/ext1/system/logo/bookcover";
inline constexpr const char *kCoverLink = "/mnt/ext1/system/logo/bookcover.lnk";
inline constexpr const char *kTmp = "/tmp/";
inline constexpr const char *kDisplayConfig = "/tmp/dispcfg";
inline constexpr const char *kPreviousArchive = "/tmp/lumaquire_last_archive_path";
inline constexpr const char *kGestureLog = "/tmp/lumaquire.out";
inline constexpr const char *kLogName = "/lmq.log";
inline constexpr const char *kDeviceBinFolder = "/mnt/ext1/system/bin";
} // namespace paths
