// The platform's configuration operations, its own global configuration and the per-book
// file names.
#include <memory>
#include <string>

#include "desktop/common/host_files.h"
#include "desktop/inkview/config_file.h"
#include "desktop/inkview/config_state.h"
#include "desktop/inkview/env.h"
#include "desktop/inkview/windows.h"

using namespace lmqdesk;

namespace lmqdesk {

namespace {
// The platform's configuration lives for the whole run.
iconfig *g_global = nullptr;
// Backs the pointer GetAssociatedFile returns, so each call replaces the previous result; callers
// that need it longer must copy it.
std::string g_associated;
} // namespace

// Configuration pointers from GetGlobalConfig and names from GetAssociatedFile must not be used
// after this; the null pointer makes the next GetGlobalConfig open the file again.
void reset_config_state() {
    delete g_global;
    g_global = nullptr;
    g_associated.clear();
}

} // namespace lmqdesk

extern "C" {

iconfig *GetGlobalConfig(void) {
    if (!g_global) {
        g_global = open_config_file(device_file(kGlobalConfigFile));
        const DesktopEnv &e = env();
        // A language set in the environment overrides the stored one; otherwise the environment's
        // value only fills in a missing entry. The change is in memory until the configuration is
        // saved.
        if (e.language_set || !g_global->values.count("language"))
            g_global->values["language"] = e.language;
    }
    return g_global;
}

iconfig *OpenConfig(const char *path, void *items) {
    (void)items; // the item table only matters to the editor
    return open_config_file(path ? path : "");
}

int ReadInt(iconfig *cfg, const char *key, int deflt) {
    if (!cfg || !key) return deflt;
    auto it = cfg->values.find(key);
    if (it == cfg->values.end()) return deflt;
    return leading_int(it->second.c_str(), deflt);
}

const char *ReadString(iconfig *cfg, const char *key, const char *deflt) {
    if (!cfg || !key) return deflt;
    auto it = cfg->values.find(key);
    // The pointer leads into the stored entry, so it lasts only until that key is written again or
    // the configuration is closed.
    return it == cfg->values.end() ? deflt : it->second.c_str();
}

void WriteString(iconfig *cfg, const char *key, const char *value) {
    if (!cfg || !key || !valid_config_key(key)) return;
    cfg->values[key] = storable_config_value(value ? value : "");
}

void WriteInt(iconfig *cfg, const char *key, int value) {
    WriteString(cfg, key, std::to_string(value).c_str());
}

int SaveConfig(iconfig *cfg) { return cfg && save_config_file(*cfg) ? 1 : 0; }

void CloseConfig(iconfig *cfg) {
    // The global configuration is shared by all callers of GetGlobalConfig, so closing it is
    // ignored.
    if (!cfg || cfg == g_global) return;
    // Must come before the delete, while the pointer still refers to a live object.
    forget_config(cfg);
    delete cfg;
}

const char *GetAssociatedFile(const char *path, int index) {
    if (!path) return nullptr;
    std::string name = per_book_file_name(path);
    // Index 0 is the plain per-book name; index 2 appends ".2".
    if (index != 0) {
        name += '.';
        name += std::to_string(index);
    }
    g_associated = device_file(kAssociatedFolder) + "/" + name;
    make_parent_folders(g_associated);
    return g_associated.c_str();
}

} // extern "C"
