// Steps that may turn the page: the direction keys, Next/Prev and the page turns themselves.
#pragma once

#include "view/page_view.h"

void step_page(Direction direction);
void forward_action();
void backward_action();
void next_page();
void previous_page();
// Doubles the step divisor (a short press of Back), never beyond 2^30.
void halve_next_step();
