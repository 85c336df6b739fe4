// Entry point: records the path to open and hands control to the platform's event loop.
#include "app/event_handler.h"
#include "app/app_state.h"
#include "book/book.h"
#include "platform/inkview.h"
#include "ui/config_editor.h"
#include "ui/menus.h"

int main(int argc, char **argv) {
    g_app.infile = argc == 2 ? argv[1] : "";
    // The fixed submenus and the editor tables take their texts now, before any translation
    // of the viewer's own is registered.
    create_fixed_menus();
    create_config_tables();
    book_init();
    InkViewMain(handle_event);
    return 0;
}
