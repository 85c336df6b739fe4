// The platform dictionary in Hungarian: the texts behind the "@" keys the viewer expects from
// the platform, in the order of the English table.
#include "desktop/inkview/dictionary/dictionary.h"

namespace lmqdesk {

namespace {

// Supplies the Hungarian texts, reached through kDictionaryHu for the language code "hu". Every
// row needs a key, because the search passes it to strcmp, which does not accept null; a null text
// would count as not found and lead to the English one. "Nagyítás" serves three keys, "@KA_zmin",
// "@Key_zoomin" and "@Zoom", so rewording the zoom setting and rewording the zoom-in action are
// separate edits. The held keys add ", nyomva tartva" to the plain key's text.
const DictionaryEntry kEntries[] = {
    {"@About_more", "További információ"},
    {"@Cant_create_dir", "A mappa nem hozható létre"},
    {"@Close", "Bezárás"},
    {"@Configuration", "Beállítások"},
    {"@Contents", "Tartalom"},
    {"@Copy_to_folder", "Oldal másolása mappába"},
    {"@DeviceMemory", "Eszközmemória"},
    {"@Dictionary", "Szótár"},
    {"@Exit", "Kilépés"},
    {"@Fit_width", "Teljes szélesség"},
    {"@Goto_page", "Ugrás oldalra"},
    {"@Gray", "Szürke"},
    {"@Help", "Súgó"},
    {"@KA_dict", "Szótár megnyitása"},
    {"@KA_mmnu", "Főmenü megnyitása"},
    {"@KA_pgdn", "Következő oldal"},
    {"@KA_pgup", "Előző oldal"},
    {"@KA_zmin", "Nagyítás"},
    {"@KA_zout", "Kicsinyítés"},
    {"@Key_back", "Vissza"},
    {"@Key_down", "Le"},
    {"@Key_down_h", "Le, nyomva tartva"},
    {"@Key_left", "Balra"},
    {"@Key_left_h", "Balra, nyomva tartva"},
    {"@Key_menu", "Menü"},
    {"@Key_minus", "Mínusz"},
    {"@Key_next", "Következő"},
    {"@Key_next_h", "Következő, nyomva tartva"},
    {"@Key_ok", "OK"},
    {"@Key_ok_h", "OK, nyomva tartva"},
    {"@Key_plus", "Plusz"},
    {"@Key_prev", "Előző"},
    {"@Key_prev_h", "Előző, nyomva tartva"},
    {"@Key_right", "Jobbra"},
    {"@Key_right_h", "Jobbra, nyomva tartva"},
    {"@Key_up", "Fel"},
    {"@Key_up_h", "Fel, nyomva tartva"},
    {"@Key_zoomin", "Nagyítás"},
    {"@Key_zoomout", "Kicsinyítés"},
    {"@LeftToRight", "Balról jobbra"},
    {"@Menu", "Menü"},
    {"@No", "Nem"},
    {"@None", "Nincs"},
    {"@Nothing_found", "Nincs találat"},
    {"@Off", "Ki"},
    {"@On", "Be"},
    {"@Page", "Oldal"},
    {"@Password", "Jelszó"},
    {"@PasswordNotMatch", "Hibás jelszó"},
    {"@Read", "Olvasási irány"},
    {"@RightToLeft", "Jobbról balra"},
    {"@Rotate_0", "0°"},
    {"@Rotate_180", "180°"},
    {"@Rotate_270", "270°"},
    {"@Rotate_90", "90°"},
    {"@Rotate_dir", "Forgatás"},
    {"@SDcard", "SD-kártya"},
    {"@Scrn_saved", "Oldal mentve"},
    {"@Unk_book_type", "Ismeretlen könyvtípus"},
    {"@White", "Fehér"},
    {"@Yes", "Igen"},
    {"@Zoom", "Nagyítás"},
    {"@border_large", "Nagy"},
    {"@border_medium", "Közepes"},
    {"@border_small", "Kicsi"},
    {"@snapshot_info", "Képernyőkép készítése"},
};

} // namespace

// The table points at kEntries and copies nothing, which holds because both last for the whole
// run. Defining it is not enough to make Hungarian selectable: platform_text sees only the tables
// listed in dictionary.cpp, where this one is entered by address.
const DictionaryTable kDictionaryHu = {"hu", kEntries, sizeof kEntries / sizeof kEntries[0]};

} // namespace lmqdesk
