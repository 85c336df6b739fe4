// The platform dictionary in German: the texts behind the "@" keys the viewer expects from
// the platform, in the order of the English table.
#include "desktop/inkview/dictionary/dictionary.h"

namespace lmqdesk {

namespace {

// Supplies the German texts, reached through kDictionaryDe when the language code is exactly "de".
// Keys have to match the viewer's spelling to the letter, since they are compared byte by byte;
// the texts are never compared and can be reworded freely. A key ending in "_h" is the held form
// of the key before it and repeats its text with ", gehalten" added, as in "Links" and "Links,
// gehalten", so a change to one belongs in the other as well.
const DictionaryEntry kEntries[] = {
    {"@About_more", "Weitere Informationen"},
    {"@Cant_create_dir", "Der Ordner kann nicht angelegt werden"},
    {"@Close", "Schließen"},
    {"@Configuration", "Einstellungen"},
    {"@Contents", "Inhalt"},
    {"@Copy_to_folder", "Seite in Ordner kopieren"},
    {"@DeviceMemory", "Gerätespeicher"},
    {"@Dictionary", "Wörterbuch"},
    {"@Exit", "Beenden"},
    {"@Fit_width", "Volle Breite"},
    {"@Goto_page", "Gehe zu Seite"},
    {"@Gray", "Grau"},
    {"@Help", "Hilfe"},
    {"@KA_dict", "Wörterbuch öffnen"},
    {"@KA_mmnu", "Hauptmenü öffnen"},
    {"@KA_pgdn", "Nächste Seite"},
    {"@KA_pgup", "Vorherige Seite"},
    {"@KA_zmin", "Vergrößern"},
    {"@KA_zout", "Verkleinern"},
    {"@Key_back", "Zurück"},
    {"@Key_down", "Unten"},
    {"@Key_down_h", "Unten, gehalten"},
    {"@Key_left", "Links"},
    {"@Key_left_h", "Links, gehalten"},
    {"@Key_menu", "Menü"},
    {"@Key_minus", "Minus"},
    {"@Key_next", "Weiter"},
    {"@Key_next_h", "Weiter, gehalten"},
    {"@Key_ok", "OK"},
    {"@Key_ok_h", "OK, gehalten"},
    {"@Key_plus", "Plus"},
    {"@Key_prev", "Rückwärts"},
    {"@Key_prev_h", "Rückwärts, gehalten"},
    {"@Key_right", "Rechts"},
    {"@Key_right_h", "Rechts, gehalten"},
    {"@Key_up", "Oben"},
    {"@Key_up_h", "Oben, gehalten"},
    {"@Key_zoomin", "Vergrößern"},
    {"@Key_zoomout", "Verkleinern"},
    {"@LeftToRight", "Von links nach rechts"},
    {"@Menu", "Menü"},
    {"@No", "Nein"},
    {"@None", "Keine"},
    {"@Nothing_found", "Nichts gefunden"},
    {"@Off", "Aus"},
    {"@On", "Ein"},
    {"@Page", "Seite"},
    {"@Password", "Passwort"},
    {"@PasswordNotMatch", "Falsches Passwort"},
    {"@Read", "Leserichtung"},
    {"@RightToLeft", "Von rechts nach links"},
    {"@Rotate_0", "0°"},
    {"@Rotate_180", "180°"},
    {"@Rotate_270", "270°"},
    {"@Rotate_90", "90°"},
    {"@Rotate_dir", "Drehen"},
    {"@SDcard", "SD-Karte"},
    {"@Scrn_saved", "Seite gespeichert"},
    {"@Unk_book_type", "Unbekannter Buchtyp"},
    {"@White", "Weiß"},
    {"@Yes", "Ja"},
    {"@Zoom", "Zoom"},
    {"@border_large", "Groß"},
    {"@border_medium", "Mittel"},
    {"@border_small", "Klein"},
    {"@snapshot_info", "Bildschirmfoto wird erstellt"},
};

} // namespace

// Only this table is visible outside; kEntries sits in an unnamed namespace, which lets the other
// language files use the same name. The language string is what platform_text compares, so "de-AT"
// would not select this table and would get English.
const DictionaryTable kDictionaryDe = {"de", kEntries, sizeof kEntries / sizeof kEntries[0]};

} // namespace lmqdesk
