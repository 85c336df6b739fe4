/*
 * Defines the controller's shared state and computes the height left for pages.
 */
#include "controller/app_state.h"

#include "settings/current_settings.h"
#include "platform/inkview.h"

AppState g_app;

int usable_height() {
    return ScreenHeight() - (g_settings.status_bar_shown ? PanelHeight() : 0);
}
