// The open book's ComicInfo.xml as the controller uses it: read once per opening, logged, its
// reading direction offered to a book without saved settings, its texts for the page
// information.
#pragma once

#include <optional>

#include "book/comic_info.h"

// Reads the book's ComicInfo.xml, if it has one, right after the book is filled. A file that
// is malformed, too large or declares a document type is ignored with a log line.
void read_book_metadata();
// The metadata of the open book; none when it has no (usable) ComicInfo.xml.
const std::optional<book::ComicInfo> &book_metadata();
// A book opened for the first time (no saved settings): a manga reads right to left; after a
// manga, a book that is none goes back to the direction in effect before it.
void apply_metadata_direction();
// A book whose saved settings set its direction: what a manga replaced before it is forgotten.
void forget_metadata_direction();
