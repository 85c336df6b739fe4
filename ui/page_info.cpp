// The short page-information text: page, zoom and the markers of the active modes, in a
// 64-byte text cut to fit.
#include "platform/devcaps.h"
#include "platform/inkview.h"
#include "ui/dialogs.h"
#include "ui/text_buffer.h"

void build_page_info(char *out, size_t size, const PageInfoFacts &facts) {
    TextBuffer t(out, size);
    t.appendf("%s: %d/%d\n%s: %.0f%%\n", GetLangText("@Page"), facts.current + 1,
              facts.page_count, GetLangText("@Zoom"), facts.scale * 100);
    if (facts.auto_panels) t.append(facts.scale_panels ? " <[ ]>  " : " [ ]  ");
    if (facts.crop_margins) t.append(" >||<");
    if (g_devcaps.has_touchscreen && facts.touch_nav_off) t.append(" <-X->");
}
