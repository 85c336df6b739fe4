// Stepping over a page in fractions of the screen, turning pages at its end, and the reading
// direction.
#pragma once

void step_page(int direction);
void move(int direction);
void forward_action();
void backward_action();
void next_page();
void previous_page();
// True when the direction changed; the caller then redraws.
bool set_reading_direction(int code);
// Doubles the step divisor (a short press of Back), never beyond 2^30.
void halve_next_step();
