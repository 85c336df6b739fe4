// The reading position told to the platform's book-state library.
#pragma once

void save_book_state();
