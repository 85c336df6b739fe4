// Moving the page by one step in a direction (a fraction of the screen area, or to the next
// panel in panel mode), and the reading direction. Changes the view record only.
#pragma once

#include "view/page_view.h"

void move(Direction direction);
// True when the direction changed; the caller then redraws.
bool set_reading_direction(int code);
