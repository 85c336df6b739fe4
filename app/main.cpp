// Entry point: sets up the allocator for page buffers, records the path to open and hands
// control to the platform's event loop.
#include "app/event_handler.h"
#include "book/book.h"
#include "controller/app_state.h"
#include "image/ibitmap.h"
#include "platform/inkview.h"
#include "ui/config_editor.h"
#include "ui/menus.h"

int main(int argc, char **argv) {
    // Before anything large is allocated: a freed page's memory goes back to the system, so
    // at most the three cached pages are resident.
    return_page_memory_when_freed();
    g_app.infile = argc == 2 ? argv[1] : "";
    // The fixed submenus and the editor tables take their texts now, before any translation
    // of the viewer's own is registered.
    create_fixed_menus();
    create_config_tables();
    book_init();
    InkViewMain(handle_event);
    return 0;
}
