// The platform dictionary in French: the texts behind the "@" keys the viewer expects from
// the platform, in the order of the English table.
#include "desktop/inkview/dictionary/dictionary.h"

namespace lmqdesk {

namespace {

// Supplies the French texts, reached through kDictionaryFr for the language code "fr". Each row
// stands alone: one left out falls back to English for that key only, while the rest stay French.
// Several keys share a text, such as "@KA_zmin" and "@Key_zoomin" with "Zoom avant", so a text
// cannot be traced back to a single key. The three border sizes are in the feminine, "Grande",
// "Moyenne" and "Petite", and have to agree with each other if one is changed.
const DictionaryEntry kEntries[] = {
    {"@About_more", "Plus d'informations"},
    {"@Cant_create_dir", "Impossible de créer le dossier"},
    {"@Close", "Fermer"},
    {"@Configuration", "Configuration"},
    {"@Contents", "Table des matières"},
    {"@Copy_to_folder", "Copier la page dans un dossier"},
    {"@DeviceMemory", "Mémoire de l'appareil"},
    {"@Dictionary", "Dictionnaire"},
    {"@Exit", "Quitter"},
    {"@Fit_width", "Pleine largeur"},
    {"@Goto_page", "Aller à la page"},
    {"@Gray", "Gris"},
    {"@Help", "Aide"},
    {"@KA_dict", "Ouvrir le dictionnaire"},
    {"@KA_mmnu", "Ouvrir le menu principal"},
    {"@KA_pgdn", "Page suivante"},
    {"@KA_pgup", "Page précédente"},
    {"@KA_zmin", "Zoom avant"},
    {"@KA_zout", "Zoom arrière"},
    {"@Key_back", "Retour"},
    {"@Key_down", "Bas"},
    {"@Key_down_h", "Bas, maintenu"},
    {"@Key_left", "Gauche"},
    {"@Key_left_h", "Gauche, maintenu"},
    {"@Key_menu", "Menu"},
    {"@Key_minus", "Moins"},
    {"@Key_next", "Suivant"},
    {"@Key_next_h", "Suivant, maintenu"},
    {"@Key_ok", "OK"},
    {"@Key_ok_h", "OK, maintenu"},
    {"@Key_plus", "Plus"},
    {"@Key_prev", "Précédent"},
    {"@Key_prev_h", "Précédent, maintenu"},
    {"@Key_right", "Droite"},
    {"@Key_right_h", "Droite, maintenu"},
    {"@Key_up", "Haut"},
    {"@Key_up_h", "Haut, maintenu"},
    {"@Key_zoomin", "Zoom avant"},
    {"@Key_zoomout", "Zoom arrière"},
    {"@LeftToRight", "De gauche à droite"},
    {"@Menu", "Menu"},
    {"@No", "Non"},
    {"@None", "Aucun"},
    {"@Nothing_found", "Rien n'a été trouvé"},
    {"@Off", "Désactivé"},
    {"@On", "Activé"},
    {"@Page", "Page"},
    {"@Password", "Mot de passe"},
    {"@PasswordNotMatch", "Mot de passe incorrect"},
    {"@Read", "Sens de lecture"},
    {"@RightToLeft", "De droite à gauche"},
    {"@Rotate_0", "0°"},
    {"@Rotate_180", "180°"},
    {"@Rotate_270", "270°"},
    {"@Rotate_90", "90°"},
    {"@Rotate_dir", "Rotation"},
    {"@SDcard", "Carte SD"},
    {"@Scrn_saved", "Page enregistrée"},
    {"@Unk_book_type", "Type de livre inconnu"},
    {"@White", "Blanc"},
    {"@Yes", "Oui"},
    {"@Zoom", "Zoom"},
    {"@border_large", "Grande"},
    {"@border_medium", "Moyenne"},
    {"@border_small", "Petite"},
    {"@snapshot_info", "Capture d'écran en cours"},
};

} // namespace

// The fields are filled by position: code, rows, number of rows. Dividing the array's bytes by
// those of one row gives the number of rows, which is the search's only limit, as the array has no
// end marker.
const DictionaryTable kDictionaryFr = {"fr", kEntries, sizeof kEntries / sizeof kEntries[0]};

} // namespace lmqdesk
