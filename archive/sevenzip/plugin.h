// Loading the 7-Zip codec plug-in and the few exported functions the client uses: creating a
// format handler, the format table, the string helpers whose memory the plug-in owns.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/sevenzip/com.h"

namespace lmq7z {

struct Plugin {
    void *handle = nullptr;
    std::string file; // the file that was loaded
    HRESULT (*CreateObject)(const GUID *clsid, const GUID *iid, void **out) = nullptr;
    HRESULT (*GetNumberOfFormats)(uint32_t *count) = nullptr;
    HRESULT (*GetHandlerProperty2)(uint32_t format, PROPID id, PROPVARIANT *value) = nullptr;
    HRESULT (*GetIsArc)(uint32_t format, uint32_t (**is_arc)(const uint8_t *, size_t)) = nullptr;
    wchar_t *(*SysAllocStringLen)(const wchar_t *text, uint32_t length) = nullptr;
    uint32_t (*SysStringLen)(const wchar_t *text) = nullptr;
    uint32_t (*SysStringByteLen)(const wchar_t *text) = nullptr;
    void (*SysFreeString)(wchar_t *text) = nullptr;
    HRESULT (*VariantClear)(PROPVARIANT *value) = nullptr;
};

// The folders searched after the bare file name (the system's own library search).
std::vector<std::string> plugin_search_folders();

// Loads the first plug-in of the search list that has the exports and the interface layout
// this client is written for. False, with nothing loaded, when none does.
bool load_plugin(Plugin &plugin);
void unload_plugin(Plugin &plugin);

// A BSTR as a wide string (UTF-16 code units); none for another type or an absurd length.
std::optional<std::wstring> bstr_text(const Plugin &plugin, const PROPVARIANT &value);

// A format handler's index by its name ("7z", "tar") or by one of its extensions.
std::optional<uint32_t> find_format_by_name(const Plugin &plugin, const std::wstring &name);
std::optional<uint32_t> find_format_by_extension(const Plugin &plugin, const std::wstring &ext);
std::optional<GUID> format_class_id(const Plugin &plugin, uint32_t format);

} // namespace lmq7z
