// The keys: a short press (released with count 0) and a long press (repeated with count 1).
#pragma once

void key_click(int key);
void key_hold(int key);
