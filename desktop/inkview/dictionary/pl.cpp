// The platform dictionary in Polish: the texts behind the "@" keys the viewer expects from
// the platform, in the order of the English table.
#include "desktop/inkview/dictionary/dictionary.h"

namespace lmqdesk {

namespace {

// Supplies the Polish wording and publishes it under the code "pl", with the entries kept private
// behind that table. The texts are ordinary narrow strings containing letters beyond ASCII, so the
// bytes a reader gets depend on the encoding the source is saved and compiled in. In UTF-8 a
// letter such as ł takes two bytes: "Wł." is three characters but four bytes, so byte length must
// not be taken for character count. Some texts occur under two keys, such as "Powiększ" for
// @KA_zmin and @Key_zoomin, and have to be edited in both places to stay alike.
const DictionaryEntry kEntries[] = {
    {"@About_more", "Więcej informacji"},
    {"@Cant_create_dir", "Nie można utworzyć folderu"},
    {"@Close", "Zamknij"},
    {"@Configuration", "Konfiguracja"},
    {"@Contents", "Spis treści"},
    {"@Copy_to_folder", "Kopiuj stronę do folderu"},
    {"@DeviceMemory", "Pamięć urządzenia"},
    {"@Dictionary", "Słownik"},
    {"@Exit", "Wyjście"},
    {"@Fit_width", "Pełna szerokość"},
    {"@Goto_page", "Przejdź do strony"},
    {"@Gray", "Szary"},
    {"@Help", "Pomoc"},
    {"@KA_dict", "Otwórz słownik"},
    {"@KA_mmnu", "Otwórz menu główne"},
    {"@KA_pgdn", "Następna strona"},
    {"@KA_pgup", "Poprzednia strona"},
    {"@KA_zmin", "Powiększ"},
    {"@KA_zout", "Pomniejsz"},
    {"@Key_back", "Wstecz"},
    {"@Key_down", "W dół"},
    {"@Key_down_h", "W dół, przytrzymanie"},
    {"@Key_left", "W lewo"},
    {"@Key_left_h", "W lewo, przytrzymanie"},
    {"@Key_menu", "Menu"},
    {"@Key_minus", "Minus"},
    {"@Key_next", "Dalej"},
    {"@Key_next_h", "Dalej, przytrzymanie"},
    {"@Key_ok", "OK"},
    {"@Key_ok_h", "OK, przytrzymanie"},
    {"@Key_plus", "Plus"},
    {"@Key_prev", "Poprzedni"},
    {"@Key_prev_h", "Poprzedni, przytrzymanie"},
    {"@Key_right", "W prawo"},
    {"@Key_right_h", "W prawo, przytrzymanie"},
    {"@Key_up", "W górę"},
    {"@Key_up_h", "W górę, przytrzymanie"},
    {"@Key_zoomin", "Powiększ"},
    {"@Key_zoomout", "Pomniejsz"},
    {"@LeftToRight", "Od lewej do prawej"},
    {"@Menu", "Menu"},
    {"@No", "Nie"},
    {"@None", "Brak"},
    {"@Nothing_found", "Nic nie znaleziono"},
    {"@Off", "Wył."},
    {"@On", "Wł."},
    {"@Page", "Strona"},
    {"@Password", "Hasło"},
    {"@PasswordNotMatch", "Nieprawidłowe hasło"},
    {"@Read", "Kierunek czytania"},
    {"@RightToLeft", "Od prawej do lewej"},
    {"@Rotate_0", "0°"},
    {"@Rotate_180", "180°"},
    {"@Rotate_270", "270°"},
    {"@Rotate_90", "90°"},
    {"@Rotate_dir", "Obróć"},
    {"@SDcard", "Karta SD"},
    {"@Scrn_saved", "Strona zapisana"},
    {"@Unk_book_type", "Nieznany typ książki"},
    {"@White", "Biały"},
    {"@Yes", "Tak"},
    {"@Zoom", "Powiększenie"},
    {"@border_large", "Duży"},
    {"@border_medium", "Średni"},
    {"@border_small", "Mały"},
    {"@snapshot_info", "Wykonywanie zrzutu ekranu"},
};

} // namespace

// The array has static storage duration, so its entries exist for the whole run of the program and
// the table can refer to them without anyone having to free them. The language code comes first,
// then the entries, then their number; the number has to travel along because the array has no
// closing marker entry.
const DictionaryTable kDictionaryPl = {"pl", kEntries, sizeof kEntries / sizeof kEntries[0]};

} // namespace lmqdesk
