/*
 * Fills one shared table of function pointers by looking each name up in the platform library; a
 * name that is absent leaves null there.
 */
#include "platform/optional_functions.h"

#include <dlfcn.h>

OptionalFunctions g_optional;

void look_up_optional_functions() {
    // The platform library is already loaded; this only finds it again by name.
    void *lib = dlopen(INKVIEW_LIBRARY, RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) lib = dlopen(INKVIEW_LIBRARY, RTLD_LAZY);
    if (!lib) return;
    // lib is not closed, so the addresses stored here stay valid.
    g_optional.get_touch_info = reinterpret_cast<GetTouchInfo_fn>(dlsym(lib, "GetTouchInfo"));
    g_optional.get_touch_info_i = reinterpret_cast<GetTouchInfoI_fn>(dlsym(lib, "GetTouchInfoI"));
    g_optional.open_front_light_config =
        reinterpret_cast<OpenFrontLightConfig_fn>(dlsym(lib, "OpenFrontLightConfig"));
    g_optional.open_contents = reinterpret_cast<OpenContents_fn>(dlsym(lib, "OpenContents"));
}
