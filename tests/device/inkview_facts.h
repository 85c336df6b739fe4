// Every value, field offset and size of the platform header that the viewer relies on, as a
// list of FACT(label, expression in our platform/inkview.h, expression in the kit's inkview.h).
// Compiled once against each header for the 32-bit ARM layout (header_check.sh): the two
// sides must give the same numbers. Facts whose kit spelling differs by firmware line come
// in the FIRMWARE5 and FIRMWARE6 lists.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Turns each list into table rows by the X-macro pattern: a list takes the name of a macro and
// applies it to each entry, so the includer decides what a row becomes. For our side, LMQ_OUR_SIDE
// in header_check.cpp keeps the label and the second argument and drops the third, so names that
// exist just in the kit's header never reach the compiler there. The common list and one firmware
// list are expanded back to back into an InkviewFact array closed by a null label. compare() then
// walks two such arrays in step, so both sides must take their rows from these lists in the same
// order.
#define LMQ_OFFSET(type, field) static_cast<long long>(offsetof(type, field))
// A size shows what offsets can't: a field added at the end, or padding there, leaves each listed
// offset as it was but changes the distance between array elements. The cast brings the unsigned
// size_t to the signed type of InkviewFact::value, as LMQ_OFFSET does for its result.
#define LMQ_SIZE(type) static_cast<long long>(sizeof(type))

// Entries have no separator, so FACT must supply its own trailing comma; each line but the last
// needs its backslash. Where spellings differ, our name comes second and the kit's third, as in
// KEY_OK and IV_KEY_OK, or iconfigedit9 and iconfigedit. Our shorter iconfigedit must end where
// the kit's icon_theme begins: eight 4-byte words give 32 on both sides. PANELICON_LOAD passes
// through intptr_t because a static_cast can't turn a pointer into an integer. Our touch records
// are plain numbers, held against iv_mtinfo; the stride is its sizeof, the step between array
// elements.
#define LMQ_INKVIEW_FACTS_COMMON(FACT)                                                          \
    FACT("EVT_INIT", EVT_INIT, EVT_INIT)                                                        \
    FACT("EVT_EXIT", EVT_EXIT, EVT_EXIT)                                                        \
    FACT("EVT_SHOW", EVT_SHOW, EVT_SHOW)                                                        \
    FACT("EVT_KEYPRESS", EVT_KEYPRESS, EVT_KEYPRESS)                                            \
    FACT("EVT_KEYRELEASE", EVT_KEYRELEASE, EVT_KEYRELEASE)                                      \
    FACT("EVT_KEYREPEAT", EVT_KEYREPEAT, EVT_KEYREPEAT)                                         \
    FACT("EVT_POINTERUP", EVT_POINTERUP, EVT_POINTERUP)                                         \
    FACT("EVT_POINTERDOWN", EVT_POINTERDOWN, EVT_POINTERDOWN)                                   \
    FACT("EVT_POINTERMOVE", EVT_POINTERMOVE, EVT_POINTERMOVE)                                   \
    FACT("EVT_ORIENTATION", EVT_ORIENTATION, EVT_ORIENTATION)                                   \
    FACT("EVT_POINTERLONG", EVT_POINTERLONG, EVT_POINTERLONG)                                   \
    FACT("EVT_POINTERHOLD", EVT_POINTERHOLD, EVT_POINTERHOLD)                                   \
    FACT("EVT_MTSYNC", EVT_MTSYNC, EVT_MTSYNC)                                                  \
    FACT("EVT_REPAINT", EVT_REPAINT, EVT_REPAINT)                                               \
    FACT("EVT_POINTERDRAG", EVT_POINTERDRAG, EVT_POINTERDRAG)                                   \
    FACT("EVT_POINTERCANCEL", EVT_POINTERCANCEL, EVT_POINTERCANCEL)                             \
    FACT("EVT_SNAPSHOT", EVT_SNAPSHOT, EVT_SNAPSHOT)                                            \
    FACT("EVT_FOREGROUND", EVT_FOREGROUND, EVT_FOREGROUND)                                      \
    FACT("EVT_BACKGROUND", EVT_BACKGROUND, EVT_BACKGROUND)                                      \
    FACT("EVT_CONFIGCHANGED", EVT_CONFIGCHANGED, EVT_CONFIGCHANGED)                             \
    FACT("KEY_OK", KEY_OK, IV_KEY_OK)                                                           \
    FACT("KEY_UP", KEY_UP, IV_KEY_UP)                                                           \
    FACT("KEY_DOWN", KEY_DOWN, IV_KEY_DOWN)                                                     \
    FACT("KEY_LEFT", KEY_LEFT, IV_KEY_LEFT)                                                     \
    FACT("KEY_RIGHT", KEY_RIGHT, IV_KEY_RIGHT)                                                  \
    FACT("KEY_MINUS", KEY_MINUS, IV_KEY_MINUS)                                                  \
    FACT("KEY_PLUS", KEY_PLUS, IV_KEY_PLUS)                                                     \
    FACT("KEY_MENU", KEY_MENU, IV_KEY_MENU)                                                     \
    FACT("KEY_PREV", KEY_PREV, IV_KEY_PREV)                                                     \
    FACT("KEY_NEXT", KEY_NEXT, IV_KEY_NEXT)                                                     \
    FACT("KEY_BACK", KEY_BACK, IV_KEY_BACK)                                                     \
    FACT("ICON_INFORMATION", ICON_INFORMATION, ICON_INFORMATION)                                \
    FACT("ICON_QUESTION", ICON_QUESTION, ICON_QUESTION)                                         \
    FACT("ICON_WARNING", ICON_WARNING, ICON_WARNING)                                            \
    FACT("ICON_ERROR", ICON_ERROR, ICON_ERROR)                                                  \
    FACT("ITEM_HEADER", ITEM_HEADER, ITEM_HEADER)                                               \
    FACT("ITEM_ACTIVE", ITEM_ACTIVE, ITEM_ACTIVE)                                               \
    FACT("ITEM_SUBMENU", ITEM_SUBMENU, ITEM_SUBMENU)                                            \
    FACT("CFG_TEXT", CFG_TEXT, CFG_TEXT)                                                        \
    FACT("CFG_INDEX", CFG_INDEX, CFG_INDEX)                                                     \
    FACT("CFG_INFO", CFG_INFO, CFG_INFO)                                                        \
    FACT("CFG_NUMBER", CFG_NUMBER, CFG_NUMBER)                                                  \
    FACT("PANELICON_LOAD", reinterpret_cast<intptr_t>(PANELICON_LOAD),                          \
         reinterpret_cast<intptr_t>(PANELICON_LOAD))                                            \
    FACT("sizeof ibitmap", LMQ_SIZE(ibitmap), LMQ_SIZE(ibitmap))                                \
    FACT("ibitmap.width", LMQ_OFFSET(ibitmap, width), LMQ_OFFSET(ibitmap, width))               \
    FACT("ibitmap.height", LMQ_OFFSET(ibitmap, height), LMQ_OFFSET(ibitmap, height))            \
    FACT("ibitmap.depth", LMQ_OFFSET(ibitmap, depth), LMQ_OFFSET(ibitmap, depth))               \
    FACT("ibitmap.scanline", LMQ_OFFSET(ibitmap, scanline), LMQ_OFFSET(ibitmap, scanline))      \
    FACT("ibitmap.data", LMQ_OFFSET(ibitmap, data), LMQ_OFFSET(ibitmap, data))                  \
    FACT("sizeof imenu", LMQ_SIZE(imenu), LMQ_SIZE(imenu))                                      \
    FACT("imenu.type", LMQ_OFFSET(imenu, type), LMQ_OFFSET(imenu, type))                        \
    FACT("imenu.index", LMQ_OFFSET(imenu, index), LMQ_OFFSET(imenu, index))                     \
    FACT("imenu.text", LMQ_OFFSET(imenu, text), LMQ_OFFSET(imenu, text))                        \
    FACT("imenu.submenu", LMQ_OFFSET(imenu, submenu), LMQ_OFFSET(imenu, submenu))               \
    FACT("sizeof tocentry", LMQ_SIZE(tocentry), LMQ_SIZE(tocentry))                             \
    FACT("tocentry.level", LMQ_OFFSET(tocentry, level), LMQ_OFFSET(tocentry, level))            \
    FACT("tocentry.page", LMQ_OFFSET(tocentry, page), LMQ_OFFSET(tocentry, page))               \
    FACT("tocentry.position", LMQ_OFFSET(tocentry, position), LMQ_OFFSET(tocentry, position))   \
    FACT("tocentry.text", LMQ_OFFSET(tocentry, text), LMQ_OFFSET(tocentry, text))               \
    FACT("sizeof iconfigedit9", LMQ_SIZE(iconfigedit9), LMQ_SIZE(iconfigedit))                  \
    FACT("iconfigedit.type", LMQ_OFFSET(iconfigedit9, type), LMQ_OFFSET(iconfigedit, type))     \
    FACT("iconfigedit.icon", LMQ_OFFSET(iconfigedit9, icon), LMQ_OFFSET(iconfigedit, icon))     \
    FACT("iconfigedit.text", LMQ_OFFSET(iconfigedit9, text), LMQ_OFFSET(iconfigedit, text))     \
    FACT("iconfigedit.hint", LMQ_OFFSET(iconfigedit9, hint), LMQ_OFFSET(iconfigedit, hint))     \
    FACT("iconfigedit.name", LMQ_OFFSET(iconfigedit9, name), LMQ_OFFSET(iconfigedit, name))     \
    FACT("iconfigedit.deflt", LMQ_OFFSET(iconfigedit9, deflt), LMQ_OFFSET(iconfigedit, deflt))  \
    FACT("iconfigedit.variants", LMQ_OFFSET(iconfigedit9, variant),                             \
         LMQ_OFFSET(iconfigedit, variants))                                                     \
    FACT("iconfigedit.submenu", LMQ_OFFSET(iconfigedit9, submenu),                              \
         LMQ_OFFSET(iconfigedit, submenu))                                                      \
    FACT("iconfigedit.ninth word", LMQ_OFFSET(iconfigedit9, reserved),                          \
         LMQ_OFFSET(iconfigedit, icon_theme))                                                   \
    FACT("8-word item = the 9-word one without its last word", LMQ_SIZE(iconfigedit),           \
         LMQ_OFFSET(iconfigedit, icon_theme))                                                   \
    FACT("sizeof icanvas", LMQ_SIZE(icanvas), LMQ_SIZE(icanvas))                                \
    FACT("icanvas.width", LMQ_OFFSET(icanvas, width), LMQ_OFFSET(icanvas, width))               \
    FACT("icanvas.height", LMQ_OFFSET(icanvas, height), LMQ_OFFSET(icanvas, height))            \
    FACT("icanvas.scanline", LMQ_OFFSET(icanvas, scanline), LMQ_OFFSET(icanvas, scanline))      \
    FACT("icanvas.depth", LMQ_OFFSET(icanvas, depth), LMQ_OFFSET(icanvas, depth))               \
    FACT("icanvas.clipx1", LMQ_OFFSET(icanvas, clipx1), LMQ_OFFSET(icanvas, clipx1))            \
    FACT("icanvas.clipx2", LMQ_OFFSET(icanvas, clipx2), LMQ_OFFSET(icanvas, clipx2))            \
    FACT("icanvas.clipy1", LMQ_OFFSET(icanvas, clipy1), LMQ_OFFSET(icanvas, clipy1))            \
    FACT("icanvas.clipy2", LMQ_OFFSET(icanvas, clipy2), LMQ_OFFSET(icanvas, clipy2))            \
    FACT("icanvas.addr", LMQ_OFFSET(icanvas, addr), LMQ_OFFSET(icanvas, addr))                  \
    FACT("sizeof iv_wlist", LMQ_SIZE(iv_wlist), LMQ_SIZE(iv_wlist))                             \
    FACT("iv_wlist.word", LMQ_OFFSET(iv_wlist, word), LMQ_OFFSET(iv_wlist, word))               \
    FACT("iv_wlist.x1", LMQ_OFFSET(iv_wlist, x1), LMQ_OFFSET(iv_wlist, x1))                     \
    FACT("iv_wlist.y1", LMQ_OFFSET(iv_wlist, y1), LMQ_OFFSET(iv_wlist, y1))                     \
    FACT("iv_wlist.x2", LMQ_OFFSET(iv_wlist, x2), LMQ_OFFSET(iv_wlist, x2))                     \
    FACT("iv_wlist.y2", LMQ_OFFSET(iv_wlist, y2), LMQ_OFFSET(iv_wlist, y2))                     \
    FACT("touch record x", TOUCH_RECORD_X, LMQ_OFFSET(iv_mtinfo, x))                            \
    FACT("touch record y", TOUCH_RECORD_Y, LMQ_OFFSET(iv_mtinfo, y))                            \
    FACT("touch record stride", TOUCH_RECORD_STRIDE, LMQ_SIZE(iv_mtinfo))

// Holds the touch events apart from the common list because our header has a second set of names
// for them on the other firmware line. Here our plain names meet the kit's plain names. The list
// is written directly after the common one with no comma between them, which works because the row
// macro has already ended the "touch record stride" row with one. The null row follows the
// EVT_TOUCHMOVE row in the same way.
#define LMQ_INKVIEW_FACTS_FIRMWARE5(FACT)                                                       \
    FACT("EVT_TOUCHUP", EVT_TOUCHUP, EVT_TOUCHUP)                                               \
    FACT("EVT_TOUCHDOWN", EVT_TOUCHDOWN, EVT_TOUCHDOWN)                                         \
    FACT("EVT_TOUCHMOVE", EVT_TOUCHMOVE, EVT_TOUCHMOVE)

// Our header keeps both sets of touch numbers side by side, so this line's set carries the _V6
// suffix, while the kit uses the plain name for its own value. The label stays plain too, so a
// difference is printed under the kit's name. The three _EXT key events are listed here alone, so
// a passing firmware 5 comparison says nothing about them. A new fact for one line belongs in that
// line's list; in the common list it would have to compile against both kits.
#define LMQ_INKVIEW_FACTS_FIRMWARE6(FACT)                                                       \
    FACT("EVT_TOUCHUP", EVT_TOUCHUP_V6, EVT_TOUCHUP)                                            \
    FACT("EVT_TOUCHDOWN", EVT_TOUCHDOWN_V6, EVT_TOUCHDOWN)                                      \
    FACT("EVT_TOUCHMOVE", EVT_TOUCHMOVE_V6, EVT_TOUCHMOVE)                                      \
    FACT("EVT_KEYPRESS_EXT", EVT_KEYPRESS_EXT, EVT_KEYPRESS_EXT)                                \
    FACT("EVT_KEYRELEASE_EXT", EVT_KEYRELEASE_EXT, EVT_KEYRELEASE_EXT)                          \
    FACT("EVT_KEYREPEAT_EXT", EVT_KEYREPEAT_EXT, EVT_KEYREPEAT_EXT)

// One row of a table. The row macro fills it by position, as {label, value}, so swapping the
// members would break each expansion. The kit's tables are declared in header_check.cpp as extern
// arrays without a bound, so their length can't be taken with sizeof and the end has to be marked
// in the data. Both sides must be built with this same definition, since compare() steps through
// the two arrays with one pointer type.
struct InkviewFact {
    // Null marks the end of the table and must come at the same index on both sides. With two
    // facts in ours and three in the kit's, the loop stops at index 2, finds the kit's label still
    // set and counts one difference in length. Labels are matched by their text, not by address,
    // and the first mismatch ends the comparison, because later rows would no longer line up. The
    // strings are literals, so nothing owns or frees them.
    const char *label;
    // Wide enough to carry event numbers, sizes, offsets and a 32-bit pointer value alike, and
    // printed with %lld. Zero is an ordinary value here, such as the offset of a first field, so
    // the end of a table is told by the label and never by this number.
    long long value;
};
