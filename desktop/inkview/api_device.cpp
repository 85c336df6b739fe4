// Texts, device identity and orientation.
#include <map>
#include <memory>
#include <string>

#include "desktop/inkview/device.h"
#include "desktop/inkview/dictionary/dictionary.h"
#include "desktop/inkview/env.h"
#include "desktop/inkview/texts.h"
#include "desktop/inkview/transcript.h"

using namespace lmqdesk;

namespace lmqdesk {

namespace {
// Texts the viewer registered: they win over the platform's dictionary.
std::unique_ptr<std::map<std::string, std::string>> g_registered;
} // namespace

void reset_texts() { g_registered.reset(); }

// Searches the registered texts first, then the platform's dictionary. The result may point into
// g_registered or be the key itself, so it is good only until that text is registered again,
// reset_texts runs or the caller's key goes away.
const char *translate(const char *key) {
    if (!key) return "";
    if (g_registered) {
        auto it = g_registered->find(key);
        if (it != g_registered->end()) return it->second.c_str();
    }
    // The dictionary is skipped here and the key shows as it is; a registered text has already won
    // above.
    if (key[0] == '@' && env().platform_texts_keys) return key;
    const char *language = ReadString(GetGlobalConfig(), "language", "en");
    const char *text = platform_text(language, key);
    // A key without an entry is its own text, so the result is never null.
    return text ? text : key;
}

// Only a leading '@' marks a key: "Page" comes back unchanged, "@Page" goes through translate.
std::string shown_text(const std::string &text) {
    if (text.empty() || text[0] != '@') return text;
    return translate(text.c_str());
}

} // namespace lmqdesk

extern "C" {

// A null text is stored as an empty one, which still counts as registered and hides the
// platform's.
void AddTranslation(const char *key, const char *text) {
    if (!key) return;
    if (!g_registered) g_registered = std::make_unique<std::map<std::string, std::string>>();
    (*g_registered)[key] = text ? text : "";
}

const char *GetLangText(const char *key) { return translate(key); }

const char *GetDeviceModel(void) { return env().device_model.c_str(); }
const char *GetSoftwareVersion(void) { return env().software_version.c_str(); }

int GetOrientation(void) { return device().orientation; }

void SetOrientation(int n) {
    transcript_printf("SetOrientation %d", n);
    set_device_orientation(n);
}

int GetGlobalOrientation(void) { return env().global_orientation; }
int QueryGSensor(void) { return env().gsensor ? 1 : 0; }

} // extern "C"
