// The one entry point through which pages are decoded: from bytes in memory, or from a picture
// file read whole into memory first.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "image/adjustments.h"
#include "image/ibitmap.h"

// refused: the picture is over a size or memory limit (or its memory could not be had);
// damaged: the content is not a readable picture of the kind its first bytes say.
enum class DecodeStatus { ok, damaged, refused };

// bitmap is set exactly when status is ok. reason is a short text for the diagnostic log.
struct DecodeResult {
    BitmapPtr bitmap;
    DecodeStatus status = DecodeStatus::damaged;
    std::string reason;
};

// The small blank page (10 x 10, 8 bits, white) shown for content that is no picture; null
// only when its memory cannot be had.
BitmapPtr new_blank_page();

// Detects the content by its first bytes, decodes it with the matching loader and applies the
// adjustment table. Content that is no known picture (fewer than 8 bytes included) becomes a
// 10 x 10 blank page with status ok.
DecodeResult decode_picture(const AdjustmentTable &table, std::span<const uint8_t> bytes);

// Reads a picture file whole and decodes it with decode_picture. A file larger than
// kMaxImageBytes is refused without being read; a file that cannot be opened or is not a
// regular file reads as no content (the blank page). Never blocks on a FIFO or device file.
DecodeResult load_picture_file(const AdjustmentTable &table, const std::string &path);
