// The platform dictionary in Japanese: the texts behind the "@" keys the viewer expects from
// the platform, in the order of the English table.
#include "desktop/inkview/dictionary/dictionary.h"

namespace lmqdesk {

namespace {

// Pairs each lookup key with its Japanese text and hands the list out as one table under the code
// "ja". The array is private to its namespace, so other code reaches the texts through the table
// at the end. Keys stand in ascending byte order, which puts @Rotate_180 before @Rotate_90 and the
// lowercase @border_ keys after @Zoom; a new entry should keep that order.
const DictionaryEntry kEntries[] = {
    {"@About_more", "詳細情報"},
    {"@Cant_create_dir", "フォルダーを作成できません"},
    {"@Close", "閉じる"},
    {"@Configuration", "設定"},
    {"@Contents", "目次"},
    {"@Copy_to_folder", "ページをフォルダーにコピー"},
    {"@DeviceMemory", "本体メモリ"},
    {"@Dictionary", "辞書"},
    {"@Exit", "終了"},
    {"@Fit_width", "幅に合わせる"},
    {"@Goto_page", "ページへ移動"},
    {"@Gray", "グレー"},
    {"@Help", "ヘルプ"},
    {"@KA_dict", "辞書を開く"},
    {"@KA_mmnu", "メインメニューを開く"},
    {"@KA_pgdn", "次のページ"},
    {"@KA_pgup", "前のページ"},
    {"@KA_zmin", "拡大"},
    {"@KA_zout", "縮小"},
    {"@Key_back", "戻る"},
    {"@Key_down", "下"},
    {"@Key_down_h", "下 (長押し)"},
    {"@Key_left", "左"},
    {"@Key_left_h", "左 (長押し)"},
    {"@Key_menu", "メニュー"},
    {"@Key_minus", "マイナス"},
    {"@Key_next", "次へ"},
    {"@Key_next_h", "次へ (長押し)"},
    {"@Key_ok", "OK"},
    {"@Key_ok_h", "OK (長押し)"},
    {"@Key_plus", "プラス"},
    {"@Key_prev", "前へ"},
    {"@Key_prev_h", "前へ (長押し)"},
    {"@Key_right", "右"},
    {"@Key_right_h", "右 (長押し)"},
    {"@Key_up", "上"},
    {"@Key_up_h", "上 (長押し)"},
    {"@Key_zoomin", "拡大"},
    {"@Key_zoomout", "縮小"},
    {"@LeftToRight", "左から右"},
    {"@Menu", "メニュー"},
    {"@No", "いいえ"},
    {"@None", "なし"},
    {"@Nothing_found", "見つかりません"},
    {"@Off", "オフ"},
    {"@On", "オン"},
    {"@Page", "ページ"},
    {"@Password", "パスワード"},
    {"@PasswordNotMatch", "パスワードが違います"},
    {"@Read", "読む方向"},
    {"@RightToLeft", "右から左"},
    {"@Rotate_0", "0°"},
    {"@Rotate_180", "180°"},
    {"@Rotate_270", "270°"},
    {"@Rotate_90", "90°"},
    {"@Rotate_dir", "回転"},
    {"@SDcard", "SD カード"},
    {"@Scrn_saved", "ページを保存しました"},
    {"@Unk_book_type", "不明な本の形式"},
    {"@White", "白"},
    {"@Yes", "はい"},
    {"@Zoom", "ズーム"},
    {"@border_large", "大"},
    {"@border_medium", "中"},
    {"@border_small", "小"},
    {"@snapshot_info", "スナップショットを撮影中"},
};

} // namespace

// The count is computed here, where kEntries is still an array with a known size: total bytes
// divided by the bytes of one entry gives 66 for the 66 pairs above. Adding or removing a pair
// therefore needs no change on this line.
const DictionaryTable kDictionaryJa = {"ja", kEntries, sizeof kEntries / sizeof kEntries[0]};

} // namespace lmqdesk
