// The short page-information text: page, zoom and the markers of the active modes, in a
// 64-byte text cut to fit.
#include "platform/devcaps.h"
#include "platform/inkview.h"
#include "ui/dialogs.h"
#include "ui/text_buffer.h"

// Both builders append to the caller's buffer through a TextBuffer, but differ in what may be
// missing: the page information has its page and zoom lines in every case and adds markers for
// active modes, while the book information can be empty. Index 4 of 20 pages at scale 1.5 shows as
// 5/20 and 150%.
void build_page_info(char *out, size_t size, const PageInfoFacts &facts) {
    TextBuffer t(out, size);
    t.appendf("%s: %d/%d\n%s: %.0f%%\n", GetLangText("@Page"), facts.current + 1,
              facts.page_count, GetLangText("@Zoom"), facts.scale * 100);
    if (facts.auto_panels) t.append(facts.scale_panels ? " <[ ]>  " : " [ ]  ");
    if (facts.crop_margins) t.append(" >||<");
    if (g_devcaps.has_touchscreen && facts.touch_nav_off) t.append(" <-X->");
}

namespace {

void append_pages(TextBuffer &t, const char *key, const std::vector<int> &pages) {
    if (pages.empty()) return;
    t.appendf("%s:", GetLangText(key));
    // Pages 1 and 3 give " 1, 3": only the later numbers take a comma.
    for (size_t i = 0; i < pages.size(); ++i) t.appendf(i ? ", %d" : " %d", pages[i]);
    t.append("\n");
}

} // namespace

void build_book_info(char *out, size_t size, const BookInfoFacts &facts) {
    TextBuffer t(out, size);
    if (!facts.title.empty()) t.appendf("%s\n", facts.title.c_str());
    if (!facts.series.empty() || !facts.number.empty()) {
        t.append(facts.series.c_str());
        // Without a series, the number starts the line at "#", with no space before it.
        if (!facts.number.empty())
            t.appendf("%s#%s", facts.series.empty() ? "" : " ", facts.number.c_str());
        t.append("\n");
    }
    append_pages(t, "@Front_cover", facts.front_cover_pages);
    append_pages(t, "@Deleted_pages", facts.deleted_pages);
}
