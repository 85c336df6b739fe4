// The platform dictionary in Portuguese: the texts behind the "@" keys the viewer expects from
// the platform, in the order of the English table.
#include "desktop/inkview/dictionary/dictionary.h"

namespace lmqdesk {

namespace {

// Keeps one set of Portuguese texts and publishes it twice, under the codes "pt" and "pg", so an
// edit to a pair changes what both codes show. The wording follows Brazilian usage, for example
// "tela" for screen and "salva" for saved, and new texts should match it. The sizes "Média" and
// "Pequena" are feminine, in agreement with "borda", and would read wrongly if they were changed
// to the masculine form.
const DictionaryEntry kEntries[] = {
    {"@About_more", "Mais informações"},
    {"@Cant_create_dir", "Não foi possível criar a pasta"},
    {"@Close", "Fechar"},
    {"@Configuration", "Configuração"},
    {"@Contents", "Sumário"},
    {"@Copy_to_folder", "Copiar página para pasta"},
    {"@DeviceMemory", "Memória do dispositivo"},
    {"@Dictionary", "Dicionário"},
    {"@Exit", "Sair"},
    {"@Fit_width", "Ajustar largura"},
    {"@Goto_page", "Ir para a página"},
    {"@Gray", "Cinza"},
    {"@Help", "Ajuda"},
    {"@KA_dict", "Abrir dicionário"},
    {"@KA_mmnu", "Abrir menu principal"},
    {"@KA_pgdn", "Próxima página"},
    {"@KA_pgup", "Página anterior"},
    {"@KA_zmin", "Aumentar zoom"},
    {"@KA_zout", "Diminuir zoom"},
    {"@Key_back", "Voltar"},
    {"@Key_down", "Baixo"},
    {"@Key_down_h", "Baixo, segurar"},
    {"@Key_left", "Esquerda"},
    {"@Key_left_h", "Esquerda, segurar"},
    {"@Key_menu", "Menu"},
    {"@Key_minus", "Menos"},
    {"@Key_next", "Próximo"},
    {"@Key_next_h", "Próximo, segurar"},
    {"@Key_ok", "OK"},
    {"@Key_ok_h", "OK, segurar"},
    {"@Key_plus", "Mais"},
    {"@Key_prev", "Anterior"},
    {"@Key_prev_h", "Anterior, segurar"},
    {"@Key_right", "Direita"},
    {"@Key_right_h", "Direita, segurar"},
    {"@Key_up", "Cima"},
    {"@Key_up_h", "Cima, segurar"},
    {"@Key_zoomin", "Aumentar zoom"},
    {"@Key_zoomout", "Diminuir zoom"},
    {"@LeftToRight", "Da esquerda para a direita"},
    {"@Menu", "Menu"},
    {"@No", "Não"},
    {"@None", "Nenhum"},
    {"@Nothing_found", "Nada encontrado"},
    {"@Off", "Desligado"},
    {"@On", "Ligado"},
    {"@Page", "Página"},
    {"@Password", "Senha"},
    {"@PasswordNotMatch", "Senha incorreta"},
    {"@Read", "Direção de leitura"},
    {"@RightToLeft", "Da direita para a esquerda"},
    {"@Rotate_0", "0°"},
    {"@Rotate_180", "180°"},
    {"@Rotate_270", "270°"},
    {"@Rotate_90", "90°"},
    {"@Rotate_dir", "Girar"},
    {"@SDcard", "Cartão SD"},
    {"@Scrn_saved", "Página salva"},
    {"@Unk_book_type", "Tipo de livro desconhecido"},
    {"@White", "Branco"},
    {"@Yes", "Sim"},
    {"@Zoom", "Zoom"},
    {"@border_large", "Grande"},
    {"@border_medium", "Média"},
    {"@border_small", "Pequena"},
    {"@snapshot_info", "Capturando a tela"},
};

} // namespace

// Both codes the platform uses for Portuguese share the texts.
const DictionaryTable kDictionaryPt = {"pt", kEntries, sizeof kEntries / sizeof kEntries[0]};
// Differs from the table above in its code alone: it refers to the same entries and computes the
// same count of 66, so the two cannot drift apart when a pair is added. Giving one code its own
// wording would take a second array, with both the entries and the sizeof expression in that table
// switched to it; changing just one of them could make the count disagree with the array.
const DictionaryTable kDictionaryPg = {"pg", kEntries, sizeof kEntries / sizeof kEntries[0]};

} // namespace lmqdesk
