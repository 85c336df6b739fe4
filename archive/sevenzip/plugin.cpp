// Finds and loads 7z.so. The plug-in is loaded with local symbols only: it calls its own
// exported helpers through the PLT, so nothing of ours may be able to stand in for them, and
// nothing of its may leak into the program's symbol scope.
#include "archive/sevenzip/plugin.h"

#include <dlfcn.h>

#include "platform/device_paths.h"
#include "platform/log.h"

namespace lmq7z {

namespace {

constexpr const char *kPluginFile = "7z.so";
// The system folders where the plug-in is installed, in the order tried. The working folder
// is never searched: a book's folder must not be able to supply code.
constexpr const char *kSystemFolders[] = {"/usr/local/lib", "/usr/lib", "/usr/lib/p7zip",
                                          "/usr/local/lib/p7zip"};
// A BSTR longer than this is not a name or format text of any real archive.
constexpr uint32_t kMaxBstrUnits = 64 * 1024;
// GetModuleProp: property 0 is the interface layout, 0 meaning IUnknown without destructor.
constexpr PROPID kModuleInterfaceType = 0;

template <typename F> bool bind(void *handle, const char *name, F &target) {
    target = reinterpret_cast<F>(dlsym(handle, name));
    return target != nullptr;
}

bool try_load(const std::string &file, Plugin &plugin) {
    void *handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return false;
    Plugin p;
    p.handle = handle;
    p.file = file;
    HRESULT (*get_module_prop)(PROPID, PROPVARIANT *) = nullptr;
    bool ok = bind(handle, "CreateObject", p.CreateObject) &&
              bind(handle, "GetNumberOfFormats", p.GetNumberOfFormats) &&
              bind(handle, "GetHandlerProperty2", p.GetHandlerProperty2) &&
              bind(handle, "SysAllocStringLen", p.SysAllocStringLen) &&
              bind(handle, "SysStringLen", p.SysStringLen) &&
              bind(handle, "SysStringByteLen", p.SysStringByteLen) &&
              bind(handle, "SysFreeString", p.SysFreeString) &&
              bind(handle, "VariantClear", p.VariantClear) &&
              bind(handle, "GetModuleProp", get_module_prop);
    bind(handle, "GetIsArc", p.GetIsArc); // optional
    if (ok) {
        PROPVARIANT v{};
        ok = get_module_prop(kModuleInterfaceType, &v) == kS_OK && v.vt == kVT_UI4 && v.ulVal == 0;
        p.VariantClear(&v);
    }
    if (!ok) {
        log_printf("7z plug-in %s has another interface, not used", file.c_str());
        dlclose(handle);
        return false;
    }
    plugin = p;
    return true;
}

// The format's property as text, or none.
std::optional<std::wstring> handler_text(const Plugin &plugin, uint32_t format, PROPID id) {
    PROPVARIANT v{};
    std::optional<std::wstring> text;
    if (plugin.GetHandlerProperty2(format, id, &v) == kS_OK) text = bstr_text(plugin, v);
    plugin.VariantClear(&v);
    return text;
}

uint32_t format_count(const Plugin &plugin) {
    uint32_t count = 0;
    if (plugin.GetNumberOfFormats(&count) != kS_OK) return 0;
    return count;
}

} // namespace

std::vector<std::string> plugin_search_folders() {
    std::vector<std::string> folders(std::begin(kSystemFolders), std::end(kSystemFolders));
    folders.push_back(device_path(paths::kDeviceBinFolder));
    return folders;
}

bool load_plugin(Plugin &plugin) {
    if (try_load(kPluginFile, plugin)) return true;
    for (const std::string &folder : plugin_search_folders())
        if (try_load(folder + "/" + kPluginFile, plugin)) return true;
    return false;
}

void unload_plugin(Plugin &plugin) {
    if (plugin.handle) dlclose(plugin.handle);
    plugin = Plugin{};
}

std::optional<std::wstring> bstr_text(const Plugin &plugin, const PROPVARIANT &value) {
    if (value.vt != kVT_BSTR) return std::nullopt;
    if (!value.bstrVal) return std::wstring();
    uint32_t len = plugin.SysStringLen(value.bstrVal);
    if (len > kMaxBstrUnits) return std::nullopt;
    return std::wstring(value.bstrVal, len);
}

std::optional<uint32_t> find_format_by_name(const Plugin &plugin, const std::wstring &name) {
    uint32_t count = format_count(plugin);
    for (uint32_t i = 0; i < count; ++i)
        if (handler_text(plugin, i, kHandlerName) == name) return i;
    return std::nullopt;
}

std::optional<uint32_t> find_format_by_extension(const Plugin &plugin, const std::wstring &ext) {
    if (ext.empty()) return std::nullopt;
    uint32_t count = format_count(plugin);
    for (uint32_t i = 0; i < count; ++i) {
        std::optional<std::wstring> list = handler_text(plugin, i, kHandlerExtension);
        if (!list) continue;
        size_t start = 0;
        while (start <= list->size()) {
            size_t end = list->find(L' ', start);
            if (end == std::wstring::npos) end = list->size();
            if (list->compare(start, end - start, ext) == 0) return i;
            start = end + 1;
        }
    }
    return std::nullopt;
}

std::optional<GUID> format_class_id(const Plugin &plugin, uint32_t format) {
    PROPVARIANT v{};
    std::optional<GUID> id;
    if (plugin.GetHandlerProperty2(format, kHandlerClassID, &v) == kS_OK && v.vt == kVT_BSTR &&
        v.bstrVal && plugin.SysStringByteLen(v.bstrVal) == sizeof(GUID)) {
        GUID g;
        std::memcpy(&g, v.bstrVal, sizeof g);
        id = g;
    }
    plugin.VariantClear(&v);
    return id;
}

} // namespace lmq7z
