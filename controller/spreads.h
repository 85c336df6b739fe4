// Split spreads: a page wider than it is high, on a portrait screen, is shown as its two halves
// one after the other in the reading direction (the right half first when reading right to
// left). Each half is a page of its own to the view, so that fitting, steps, margins and
// panels work on it exactly as on a whole page.
#pragma once

#include "image/ibitmap.h"

// What the view is to show for a page of the book: the page itself, or the half of it that
// is due. A page new to the view starts at its first half, or at its second when it was
// reached going backwards (enter_backwards).
SharedPage spread_part(const SharedPage &page);
// Reaching the next page going backwards: its last half is shown first.
void enter_spread_backwards();
// Moves to the other half of the spread shown, in the reading direction (forward: from the
// first half to the second); false when there is no such half to go to (a page turn is due).
bool spread_forward();
bool spread_backward();
// 'a' or 'b' for the half shown, '\0' when a whole page is.
char spread_half_letter();
