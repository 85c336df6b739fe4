// What the keys do: a short press and a long press of every key the reader has.
#include "controller/key_actions.h"

#include "controller/app_state.h"
#include "controller/menu_commands.h"
#include "controller/page_dialogs.h"
#include "controller/page_steps.h"
#include "controller/show_page.h"
#include "platform/inkview.h"
#include "platform/log.h"
#include "ui/menus.h"
#include "view/page_view.h"
#include "view/stepping.h"

namespace {

// Left and Right step along the row; at its end they move to the neighbouring row.
void horizontal_key(bool left) {
    // The step along the row is tried first, and a row change is considered only when can_step
    // refuses it.
    const Direction direction = left ? kDirLeft : kDirRight;
    if (can_step(direction)) {
        step_page(direction);
        return;
    }
    Direction v;
    // The key that points along the reading direction goes on to the row below, the other one back
    // to the row above. Reading right to left, Left at the end of a row means down and Right means
    // up.
    if (left) v = g_view.reading_direction == kDirLeft ? kDirDown : kDirUp;
    else v = g_view.reading_direction == kDirRight ? kDirDown : kDirUp;
    if (!can_step(v)) return;
    // The new row is entered at the edge opposite to the key: Left starts at the right edge, so
    // more presses of Left run along that row. This is done before the vertical step and skipped
    // when there is no horizontal room.
    if (can_step(kDirHorizontal)) align(left ? kEdgeRight : kEdgeLeft);
    step_page(v);
}

// Redraws only if set_reading_direction returns true.
void reading_direction_hold(int code) {
    if (set_reading_direction(code)) redraw();
}

} // namespace

void key_click(int key) {
    switch (key) {
    case KEY_OK:
        log_printf("Key OK click");
        // The menu position is offset from the screen's centre: a 600 by 800 screen gives 200,
        // 280.
        open_main_menu(main_menu(), ScreenWidth() / 2 - 100, ScreenHeight() / 2 - 120);
        break;
    case KEY_UP:
        log_printf("Key Up click");
        step_page(kDirUp);
        break;
    case KEY_DOWN:
        log_printf("Key Down click");
        step_page(kDirDown);
        break;
    case KEY_LEFT:
        log_printf("Key Left click");
        horizontal_key(true);
        break;
    case KEY_RIGHT:
        log_printf("Key Right click");
        horizontal_key(false);
        break;
    // Minus and Prev act alike on a click but not on a hold, where Prev may set the reading
    // direction and Minus is just logged.
    case KEY_MINUS:
    case KEY_PREV:
        log_printf("Key Prev (Minus) click");
        backward_action();
        break;
    case KEY_PLUS:
    case KEY_NEXT:
        log_printf("Key Next (Plus) click");
        forward_action();
        break;
    case KEY_MENU:
        log_printf("Key Menu click");
        SetPanelType(1);
        open_contents();
        break;
    case KEY_BACK:
        log_printf("Key Back click");
        // Back first leaves panel mode; only outside it does the press go to halve_next_step.
        // Ending the application takes a long press, handled in key_hold.
        if (g_view.panel_mode) {
            g_view.panel_mode = false;
            redraw();
        } else {
            halve_next_step();
        }
        break;
    default:
        break;
    }
}

void key_hold(int key) {
    switch (key) {
    case KEY_OK:
        log_printf("Key OK hold");
        OpenDictionaryView(nullptr, nullptr);
        break;
    case KEY_UP:
        log_printf("Key Up hold");
        // At the zoom limit nothing is redrawn, which spares the screen a needless refresh.
        if (can_zoom_in()) {
            zoom_in();
            redraw();
        }
        break;
    case KEY_DOWN:
        log_printf("Key Down hold");
        if (can_zoom_out()) {
            zoom_out();
            redraw();
        }
        break;
    case KEY_LEFT:
        log_printf("Key Left hold");
        reading_direction_hold(kDirLeft);
        break;
    case KEY_RIGHT:
        log_printf("Key Right hold");
        reading_direction_hold(kDirRight);
        break;
    case KEY_PREV:
        log_printf("Key Prev hold");
        // Without direction buttons, Prev and Next stand in for a hold of Left and Right; on other
        // devices their hold is just logged.
        if (g_app.keys_step) reading_direction_hold(kDirLeft);
        break;
    case KEY_NEXT:
        log_printf("Key Next hold");
        if (g_app.keys_step) reading_direction_hold(kDirRight);
        break;
    case KEY_MINUS:
        log_printf("Key Minus hold");
        break;
    case KEY_PLUS:
        log_printf("Key Plus hold");
        break;
    case KEY_MENU:
        log_printf("Key Menu hold");
        break;
    case KEY_BACK:
        CloseApp();
        break;
    default:
        break;
    }
}
