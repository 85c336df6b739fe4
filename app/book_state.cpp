// The reading position told to the platform's book-state library. The library is loaded and
// unloaded on every call: no handle or function address survives between calls.
#include "app/book_state.h"

#include <ctime>
#include <dlfcn.h>

#include "settings/current_settings.h"
#include "controller/app_state.h"
#include "platform/log.h"
#include "book/book.h"
#include "platform/bookstate.h"

void save_book_state() {
    // A book that did not open keeps the state saved for it.
    if (page_count() <= 0 || g_book.current < 0) return;
    void *lib = dlopen(BOOKSTATE_LIBRARY, RTLD_LAZY);
    if (!lib) return;
    auto load = reinterpret_cast<bsLoad_fn>(dlsym(lib, "bsLoad"));
    auto close = reinterpret_cast<bsClose_fn>(dlsym(lib, "bsClose"));
    auto save = reinterpret_cast<bsSave_fn>(dlsym(lib, "bsSave"));
    auto set_page = reinterpret_cast<bsSetCPage_fn>(dlsym(lib, "bsSetCPage"));
    auto set_pages = reinterpret_cast<bsSetNPage_fn>(dlsym(lib, "bsSetNPage"));
    auto set_time = reinterpret_cast<bsSetOpenTime_fn>(dlsym(lib, "bsSetOpenTime"));
    if (!load || !close || !save || !set_page || !set_pages || !set_time) {
        dlclose(lib);
        return;
    }
    void *handle = load(g_app.infile.c_str());
    if (!handle) {
        dlclose(lib);
        return;
    }
    int current = g_book.current + 1;
    int pages = page_count();
    log_printf("book state: C=%d N=%d", current, pages);
    set_page(handle, current);
    set_pages(handle, pages);
    set_time(handle, static_cast<int>(std::time(nullptr)));
    if (save(handle) == 0) log_printf("Saving book state failed");
    close(handle);
    dlclose(lib);
}
