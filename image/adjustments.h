// Brightness, contrast and gamma folded into one 256-entry level map, applied in place to
// every decoded page.
#pragma once

#include <cstdint>

#include "platform/inkview.h"

struct AdjustmentTable {
    bool enabled = false;
    uint8_t levels[256] = {};
};

// Recomputes the table; true when any of the 256 levels changed (the caller then reloads
// its cached pages).
bool build_adjustment_table(AdjustmentTable &table, int brightness, int contrast, double gamma);
void ModifyImage(const AdjustmentTable &table, ibitmap *bm);
