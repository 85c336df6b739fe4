// The platform dictionary in Bulgarian: the texts behind the "@" keys the viewer expects from
// the platform, in the order of the English table.
#include "desktop/inkview/dictionary/dictionary.h"

namespace lmqdesk {

namespace {

// Supplies the Bulgarian texts that platform_text finds when asked for the language "bg". The
// search goes from the top and compares keys only: "@Close" fails against the first two rows,
// matches the third and gives "Затваряне". A key without a row here is answered from the English
// table, so a forgotten translation shows up as English text and not as an error. The rows stand
// in byte order of their keys, capitals before small letters, but the search does not depend on
// that.
const DictionaryEntry kEntries[] = {
    {"@About_more", "Повече информация"},
    {"@Cant_create_dir", "Папката не може да бъде създадена"},
    {"@Close", "Затваряне"},
    {"@Configuration", "Настройки"},
    {"@Contents", "Съдържание"},
    {"@Copy_to_folder", "Копиране на страницата в папка"},
    {"@DeviceMemory", "Памет на устройството"},
    {"@Dictionary", "Речник"},
    {"@Exit", "Изход"},
    {"@Fit_width", "Цяла ширина"},
    {"@Goto_page", "Към страница"},
    {"@Gray", "Сиво"},
    {"@Help", "Помощ"},
    {"@KA_dict", "Отваряне на речника"},
    {"@KA_mmnu", "Отваряне на главното меню"},
    {"@KA_pgdn", "Следваща страница"},
    {"@KA_pgup", "Предишна страница"},
    {"@KA_zmin", "Увеличаване"},
    {"@KA_zout", "Намаляване"},
    {"@Key_back", "Назад"},
    {"@Key_down", "Надолу"},
    {"@Key_down_h", "Надолу, задържане"},
    {"@Key_left", "Наляво"},
    {"@Key_left_h", "Наляво, задържане"},
    {"@Key_menu", "Меню"},
    {"@Key_minus", "Минус"},
    {"@Key_next", "Напред"},
    {"@Key_next_h", "Напред, задържане"},
    {"@Key_ok", "OK"},
    {"@Key_ok_h", "OK, задържане"},
    {"@Key_plus", "Плюс"},
    {"@Key_prev", "Предишен"},
    {"@Key_prev_h", "Предишен, задържане"},
    {"@Key_right", "Надясно"},
    {"@Key_right_h", "Надясно, задържане"},
    {"@Key_up", "Нагоре"},
    {"@Key_up_h", "Нагоре, задържане"},
    {"@Key_zoomin", "Увеличаване"},
    {"@Key_zoomout", "Намаляване"},
    {"@LeftToRight", "Отляво надясно"},
    {"@Menu", "Меню"},
    {"@No", "Не"},
    {"@None", "Няма"},
    {"@Nothing_found", "Нищо не е намерено"},
    {"@Off", "Изкл."},
    {"@On", "Вкл."},
    {"@Page", "Страница"},
    {"@Password", "Парола"},
    {"@PasswordNotMatch", "Грешна парола"},
    {"@Read", "Посока на четене"},
    {"@RightToLeft", "Отдясно наляво"},
    {"@Rotate_0", "0°"},
    {"@Rotate_180", "180°"},
    {"@Rotate_270", "270°"},
    {"@Rotate_90", "90°"},
    {"@Rotate_dir", "Завъртане"},
    {"@SDcard", "SD карта"},
    {"@Scrn_saved", "Страницата е запазена"},
    {"@Unk_book_type", "Неизвестен тип книга"},
    {"@White", "Бяло"},
    {"@Yes", "Да"},
    {"@Zoom", "Мащаб"},
    {"@border_large", "Голям"},
    {"@border_medium", "Среден"},
    {"@border_small", "Малък"},
    {"@snapshot_info", "Снимка на екрана"},
};

} // namespace

// The extern declaration in dictionary.h gives this constant external linkage; without that
// include it would be private to this file and the list in dictionary.cpp could not link to it.
// The count comes from the array's size, so a new row needs no other change.
const DictionaryTable kDictionaryBg = {"bg", kEntries, sizeof kEntries / sizeof kEntries[0]};

} // namespace lmqdesk
