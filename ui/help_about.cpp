// The help text (one line per key and gesture the device has) and the about text. Both are
// assembled into fixed buffers with bounded appends, so a long translation shortens the text
// instead of overrunning it.
#include <cstddef>

#include "platform/devcaps.h"
#include "platform/inkview.h"
#include "ui/dialogs.h"
#include "ui/text_buffer.h"

namespace {

// Each builder makes one TextBuffer over the caller's buffer and appends from top to bottom, so a
// text that is too long loses its end: after the first cut, the remaining appends do nothing.
// Labels are looked up with GetLangText at the moment of the call, and nothing is kept between
// calls. The help builder picks its lines from the device facts in caps and from keys_step, while
// the about text has no such conditions.
inline constexpr const char *kVersion = "v1.3.1";

// The line break comes first, so a line can follow a heading or another line directly and the last
// one leaves no empty line behind it.
void line(TextBuffer &t, const char *key, const char *action) {
    t.append("\n");
    t.append(GetLangText(key));
    t.append(": ");
    t.append(GetLangText(action));
}

// For actions made of two translated parts: the result is the key's text, a colon, then the texts
// of a and b with a space between them.
void line(TextBuffer &t, const char *key, const char *a, const char *b) {
    line(t, key, a);
    t.append(" ");
    t.append(GetLangText(b));
}

} // namespace

void build_help_text(char *out, size_t size, const DevCaps &caps, bool keys_step,
                     bool has_touch_info) {
    TextBuffer t(out, size);
    t.append("===== ");
    t.append(GetLangText("@Button_help_title"));
    t.append(" =====");
    if (caps.has_dpad_buttons) {
        line(t, "@Key_ok", "@KA_mmnu");
        line(t, "@Key_ok_h", "@KA_dict");
    }
    if (caps.has_menu_button) line(t, "@Key_menu", "@Contents");
    line(t, "@Key_next", keys_step ? "@Help_next" : "@KA_pgdn");
    if (caps.has_volume_buttons) line(t, "@Key_plus", "@KA_pgdn");
    line(t, "@Key_prev", keys_step ? "@Help_prev" : "@KA_pgup");
    if (caps.has_volume_buttons) line(t, "@Key_minus", "@KA_pgup");
    if (caps.has_back_button) line(t, "@Key_back", "@Help_back");
    if (caps.has_dpad_buttons) {
        line(t, "@Key_left", "@Help_left");
        line(t, "@Key_left_h", "@Read", "@RightToLeft");
        line(t, "@Key_right", "@Help_right");
        line(t, "@Key_right_h", "@Read", "@LeftToRight");
        line(t, "@Key_up", "@Help_up");
        line(t, "@Key_down", "@Help_down");
    }
    // The same flag that changed the short-press texts of next and prev above also adds their
    // long-press lines.
    if (keys_step) {
        line(t, "@Key_next_h", "@Read", "@LeftToRight");
        line(t, "@Key_prev_h", "@Read", "@RightToLeft");
    }
    if (caps.has_mag_buttons) line(t, "@Key_zoomin", "@KA_zmin");
    if (caps.has_dpad_buttons) line(t, "@Key_up_h", "@KA_zmin");
    if (caps.has_mag_buttons) line(t, "@Key_zoomout", "@KA_zout");
    if (caps.has_dpad_buttons) line(t, "@Key_down_h", "@KA_zout");
    // The whole section, heading included, depends on both conditions, so no heading appears
    // without gestures under it.
    if (caps.has_touchscreen && has_touch_info) {
        t.append("\n===== ");
        t.append(GetLangText("@Gesture_help_title"));
        t.append(" =====");
        line(t, "@Two-finger_tap", "@Help_unzoom");
        line(t, "@Two-finger_pinch", "@Zoom");
        line(t, "@Two-finger_swipe", "@Help_swipe");
    }
    t.append("\n\n");
    t.append(GetLangText("@Translation_by"));
}

void build_about_text(char *out, size_t size) {
    TextBuffer t(out, size);
    t.append(GetLangText("@Program_name"));
    t.append(" ");
    t.append(kVersion);
    t.append("\n");
    t.append("is a program for viewing images collected within directories\n");
    t.append("or within archives such as CBR(RAR), CBZ(ZIP) and TAR files.\n");
    t.append("\n");
    t.append("Also reads CB7(7z), CBT(TAR), .tar.gz and .tar.bz2 books,\n");
    t.append("crops white margins and follows comic panels.\n");
    t.append("Written by the lumaquire developers.\n");
    t.append("Built on libpng, libjpeg, libtiff, libzip, zlib,\n");
    t.append("the UnRAR library and lib7zip with p7zip.");
}
