// The short page-information message: page, zoom and the markers of the active modes, in a
// 64-byte text cut to fit.
#include "app/app_state.h"
#include "platform/devcaps.h"
#include "book/book.h"
#include "platform/inkview.h"
#include "ui/dialogs.h"
#include "ui/text_buffer.h"
#include "view/page_view.h"

namespace {
char g_info[kPageInfoSize];
}

void build_page_info(char *out, size_t size) {
    TextBuffer t(out, size);
    t.appendf("%s: %d/%d\n%s: %.0f%%\n", GetLangText("@Page"), g_book.current + 1, page_count(),
              GetLangText("@Zoom"), g_view.scale * 100);
    if (g_view.auto_detect_panels) t.append(g_view.auto_scale_panels ? " <[ ]>  " : " [ ]  ");
    if (g_view.crop_margins) t.append(" >||<");
    if (g_devcaps.has_touchscreen && !g_settings.touch_nav) t.append(" <-X->");
}

void show_page_info() {
    build_page_info(g_info, sizeof g_info);
    Message(ICON_INFORMATION, GetLangText("@Program_name"), g_info, 3000);
}
