// ComicInfo.xml: the metadata file that comic-book makers put in a book. The viewer reads the
// reading direction of a manga, the title, series and number for the page information, and
// which pages the file marks as the front cover or as deleted (reported, never acted on: the
// page list keeps its natural order). The file itself is never a page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace book {

// A larger ComicInfo.xml is not read at all: real ones are a few kilobytes.
inline constexpr size_t kMaxComicInfoBytes = 256 * 1024;
// What a text field keeps at most; longer texts are cut.
inline constexpr size_t kMaxComicInfoText = 256;

struct ComicInfo {
    std::string title;
    std::string series;
    std::string number;
    bool right_to_left = false; // <Manga>YesAndRightToLeft</Manga>
    // Page numbers (0-based, as the file gives them) by the type the file gives them.
    std::vector<int> front_cover_pages;
    std::vector<int> deleted_pages;
};

enum class ComicInfoStatus {
    ok,
    damaged, // not well-formed XML, or not a ComicInfo document
    refused, // over kMaxComicInfoBytes, or carrying a document type declaration
};

struct ComicInfoResult {
    ComicInfoStatus status = ComicInfoStatus::damaged;
    ComicInfo info;
    std::string reason; // for the diagnostic log when status is not ok
};

// Parses the bytes of a ComicInfo.xml. A document type declaration is refused outright, so no
// entity of any kind, internal or external, is ever expanded.
ComicInfoResult parse_comic_info(std::span<const uint8_t> bytes);

// True for the entry or file name of the metadata file at the top of a book ("ComicInfo.xml",
// in any case); a ComicInfo.xml inside a sub-folder is an ordinary file.
bool is_comic_info_name(const std::string &name);

} // namespace book
