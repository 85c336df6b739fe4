// The platform dictionary in English: the texts behind the "@" keys the viewer expects from
// the platform.
#include "desktop/inkview/dictionary/dictionary.h"

namespace lmqdesk {

namespace {

// Supplies the English texts, which also back up the other languages: platform_text turns to this
// table when the language is null or unknown, or when its table has no row for the key. A key
// missing here is therefore found only in languages that have it, and elsewhere the caller gets
// null. New keys belong here first, then in the translations. Note that "@KA_zmin" means zooming
// in, with the same text as "@Key_zoomin", and "@KA_zout" pairs with "@Key_zoomout".
const DictionaryEntry kEntries[] = {
    {"@About_more", "More information"},
    {"@Cant_create_dir", "Cannot create the folder"},
    {"@Close", "Close"},
    {"@Configuration", "Configuration"},
    {"@Contents", "Contents"},
    {"@Copy_to_folder", "Copy page to folder"},
    {"@DeviceMemory", "Device memory"},
    {"@Dictionary", "Dictionary"},
    {"@Exit", "Exit"},
    {"@Fit_width", "Fit width"},
    {"@Goto_page", "Go to page"},
    {"@Gray", "Gray"},
    {"@Help", "Help"},
    {"@KA_dict", "Open dictionary"},
    {"@KA_mmnu", "Open main menu"},
    {"@KA_pgdn", "Next page"},
    {"@KA_pgup", "Previous page"},
    {"@KA_zmin", "Zoom in"},
    {"@KA_zout", "Zoom out"},
    {"@Key_back", "Back"},
    {"@Key_down", "Down"},
    {"@Key_down_h", "Down, hold"},
    {"@Key_left", "Left"},
    {"@Key_left_h", "Left, hold"},
    {"@Key_menu", "Menu"},
    {"@Key_minus", "Minus"},
    {"@Key_next", "Next"},
    {"@Key_next_h", "Next, hold"},
    {"@Key_ok", "OK"},
    {"@Key_ok_h", "OK, hold"},
    {"@Key_plus", "Plus"},
    {"@Key_prev", "Previous"},
    {"@Key_prev_h", "Previous, hold"},
    {"@Key_right", "Right"},
    {"@Key_right_h", "Right, hold"},
    {"@Key_up", "Up"},
    {"@Key_up_h", "Up, hold"},
    {"@Key_zoomin", "Zoom in"},
    {"@Key_zoomout", "Zoom out"},
    {"@LeftToRight", "Left to right"},
    {"@Menu", "Menu"},
    {"@No", "No"},
    {"@None", "None"},
    {"@Nothing_found", "Nothing found"},
    {"@Off", "Off"},
    {"@On", "On"},
    {"@Page", "Page"},
    {"@Password", "Password"},
    {"@PasswordNotMatch", "Wrong password"},
    {"@Read", "Reading direction"},
    {"@RightToLeft", "Right to left"},
    {"@Rotate_0", "0°"},
    {"@Rotate_180", "180°"},
    {"@Rotate_270", "270°"},
    {"@Rotate_90", "90°"},
    {"@Rotate_dir", "Rotate"},
    {"@SDcard", "SD card"},
    {"@Scrn_saved", "Page saved"},
    {"@Unk_book_type", "Unknown book type"},
    {"@White", "White"},
    {"@Yes", "Yes"},
    {"@Zoom", "Zoom"},
    {"@border_large", "Large"},
    {"@border_medium", "Medium"},
    {"@border_small", "Small"},
    {"@snapshot_info", "Taking a snapshot"},
};

} // namespace

// Made of addresses and a compile-time size, so it is ready before any code runs and can be used
// from other files' initialisers. platform_text names this table directly for its last search,
// besides reaching it through the list under "en".
const DictionaryTable kDictionaryEn = {"en", kEntries, sizeof kEntries / sizeof kEntries[0]};

} // namespace lmqdesk
