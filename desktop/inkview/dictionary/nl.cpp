// The platform dictionary in Dutch: the texts behind the "@" keys the viewer expects from
// the platform, in the order of the English table.
#include "desktop/inkview/dictionary/dictionary.h"

namespace lmqdesk {

namespace {

// Holds the Dutch wording for the same keys, in the same sequence, as the Japanese, Polish and
// Portuguese tables, and publishes it under the code "nl". Only the right-hand string of a pair is
// translated; the left one is an identifier and has to stay exactly as it is in the other
// languages. Each key ending in _h follows its plain form and repeats that text with "vasthouden"
// added, so a reworded key name has to be changed in both entries, as with "Omlaag" and "Omlaag,
// vasthouden".
const DictionaryEntry kEntries[] = {
    {"@About_more", "Meer informatie"},
    {"@Cant_create_dir", "Kan de map niet aanmaken"},
    {"@Close", "Sluiten"},
    {"@Configuration", "Configuratie"},
    {"@Contents", "Inhoud"},
    {"@Copy_to_folder", "Pagina naar map kopiëren"},
    {"@DeviceMemory", "Apparaatgeheugen"},
    {"@Dictionary", "Woordenboek"},
    {"@Exit", "Afsluiten"},
    {"@Fit_width", "Volle breedte"},
    {"@Goto_page", "Ga naar pagina"},
    {"@Gray", "Grijs"},
    {"@Help", "Help"},
    {"@KA_dict", "Woordenboek openen"},
    {"@KA_mmnu", "Hoofdmenu openen"},
    {"@KA_pgdn", "Volgende pagina"},
    {"@KA_pgup", "Vorige pagina"},
    {"@KA_zmin", "Inzoomen"},
    {"@KA_zout", "Uitzoomen"},
    {"@Key_back", "Terug"},
    {"@Key_down", "Omlaag"},
    {"@Key_down_h", "Omlaag, vasthouden"},
    {"@Key_left", "Links"},
    {"@Key_left_h", "Links, vasthouden"},
    {"@Key_menu", "Menu"},
    {"@Key_minus", "Min"},
    {"@Key_next", "Volgende"},
    {"@Key_next_h", "Volgende, vasthouden"},
    {"@Key_ok", "OK"},
    {"@Key_ok_h", "OK, vasthouden"},
    {"@Key_plus", "Plus"},
    {"@Key_prev", "Vorige"},
    {"@Key_prev_h", "Vorige, vasthouden"},
    {"@Key_right", "Rechts"},
    {"@Key_right_h", "Rechts, vasthouden"},
    {"@Key_up", "Omhoog"},
    {"@Key_up_h", "Omhoog, vasthouden"},
    {"@Key_zoomin", "Inzoomen"},
    {"@Key_zoomout", "Uitzoomen"},
    {"@LeftToRight", "Van links naar rechts"},
    {"@Menu", "Menu"},
    {"@No", "Nee"},
    {"@None", "Geen"},
    {"@Nothing_found", "Niets gevonden"},
    {"@Off", "Uit"},
    {"@On", "Aan"},
    {"@Page", "Pagina"},
    {"@Password", "Wachtwoord"},
    {"@PasswordNotMatch", "Onjuist wachtwoord"},
    {"@Read", "Leesrichting"},
    {"@RightToLeft", "Van rechts naar links"},
    {"@Rotate_0", "0°"},
    {"@Rotate_180", "180°"},
    {"@Rotate_270", "270°"},
    {"@Rotate_90", "90°"},
    {"@Rotate_dir", "Draaien"},
    {"@SDcard", "SD-kaart"},
    {"@Scrn_saved", "Pagina opgeslagen"},
    {"@Unk_book_type", "Onbekend boektype"},
    {"@White", "Wit"},
    {"@Yes", "Ja"},
    {"@Zoom", "Zoom"},
    {"@border_large", "Groot"},
    {"@border_medium", "Middel"},
    {"@border_small", "Klein"},
    {"@snapshot_info", "Schermafbeelding maken"},
};

} // namespace

// In C++ a const object at namespace scope is visible only inside its own source file unless an
// earlier declaration makes it extern, so the name here must match its declaration in the
// dictionary header for other files to link to it. The array needs no such declaration, because it
// is reached through this table.
const DictionaryTable kDictionaryNl = {"nl", kEntries, sizeof kEntries / sizeof kEntries[0]};

} // namespace lmqdesk
