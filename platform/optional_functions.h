// Platform functions that only some firmware offers, looked up by name in the platform
// library at start-up. A missing one is null and its feature is off.
#pragma once

#include "platform/inkview.h"

struct OptionalFunctions {
    GetTouchInfo_fn get_touch_info = nullptr;
    GetTouchInfoI_fn get_touch_info_i = nullptr;
    OpenFrontLightConfig_fn open_front_light_config = nullptr;
    OpenContents_fn open_contents = nullptr;
};

extern OptionalFunctions g_optional;

// Start-up step 2.
void look_up_optional_functions();
