// ComicInfo.xml through expat. Only the handful of elements the viewer uses are looked at; the
// rest of the document is parsed for well-formedness and ignored.
#include "book/comic_info.h"

#include <algorithm>
#include <cstring>
#include <expat.h>
#include <limits>
#include <strings.h>

#include "archive/archive_handler.h"

namespace book {
namespace {

enum class Field { none, title, series, number, manga };

// Lives on the stack of parse_comic_info for one parse; each expat callback gets it back through
// the user data pointer.
struct ParseState {
    XML_Parser parser = nullptr;
    ComicInfo info;
    int depth = 0;      // element depth: 1 is the root
    bool root_seen = false;
    bool root_ok = false;
    bool refused = false;
    Field field = Field::none;
    std::string text;   // the text of the field being read
};

// XML_FALSE makes the stop final, so XML_Parse returns an error status. The reason therefore has
// to be kept in the state's flags, as the status alone looks like a syntax error.
void stop(ParseState &state) { XML_StopParser(state.parser, XML_FALSE); }

Field field_for(const char *name) {
    if (std::strcmp(name, "Title") == 0) return Field::title;
    if (std::strcmp(name, "Series") == 0) return Field::series;
    if (std::strcmp(name, "Number") == 0) return Field::number;
    if (std::strcmp(name, "Manga") == 0) return Field::manga;
    return Field::none;
}

// A non-negative decimal page number, or -1.
int page_number(const char *text) {
    // The text is null when the element has no Image attribute.
    if (!text || !*text) return -1;
    long long value = 0;
    for (const char *p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
        // Testing after every digit keeps the next multiplication far from overflowing: 2147483647
        // passes, 2147483648 gives -1.
        if (value > std::numeric_limits<int>::max()) return -1;
    }
    return static_cast<int>(value);
}

// <Page Image="3" Type="FrontCover"/> inside <Pages>: the type may list several words.
void read_page(ComicInfo &info, const XML_Char **attributes) {
    const char *image = nullptr;
    const char *type = nullptr;
    // Expat passes names and values alternately in one array that ends with a null pointer, hence
    // the step of two.
    for (const XML_Char **a = attributes; a[0] && a[1]; a += 2) {
        if (std::strcmp(a[0], "Image") == 0) image = a[1];
        else if (std::strcmp(a[0], "Type") == 0) type = a[1];
    }
    const int page = page_number(image);
    if (page < 0 || !type) return;
    // The two tests are independent, so a type of "FrontCover Deleted" puts the page in both
    // lists.
    if (std::strstr(type, "FrontCover")) info.front_cover_pages.push_back(page);
    if (std::strstr(type, "Deleted")) info.deleted_pages.push_back(page);
}

void XMLCALL on_start(void *data, const XML_Char *name, const XML_Char **attributes) {
    auto &state = *static_cast<ParseState *>(data);
    ++state.depth;
    if (state.depth == 1) {
        state.root_seen = true;
        state.root_ok = std::strcmp(name, "ComicInfo") == 0;
        if (!state.root_ok) stop(state);
        return;
    }
    // Fields are direct children of the root. Text is cleared here and assigned in on_end, so when
    // an element occurs twice the later one wins.
    if (state.depth == 2) {
        state.field = field_for(name);
        state.text.clear();
        return;
    }
    if (state.depth == 3 && std::strcmp(name, "Page") == 0) read_page(state.info, attributes);
}

// Surrounding white space is not part of a value ("<Number> 12 </Number>").
std::string trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The depth still counts the closing element here, so it is lowered last. A nested element ends at
// depth 3 and leaves the field open: "<Title>a<b>x</b>c</Title>" gives "ac", because on_text skips
// the inner text.
void XMLCALL on_end(void *data, const XML_Char *) {
    auto &state = *static_cast<ParseState *>(data);
    if (state.depth == 2 && state.field != Field::none) {
        std::string value = trimmed(state.text);
        switch (state.field) {
        case Field::title: state.info.title = std::move(value); break;
        case Field::series: state.info.series = std::move(value); break;
        case Field::number: state.info.number = std::move(value); break;
        // Only this exact value sets the flag; a plain "Yes" leaves it false.
        case Field::manga: state.info.right_to_left = value == "YesAndRightToLeft"; break;
        case Field::none: break;
        }
        state.field = Field::none;
    }
    --state.depth;
}

void XMLCALL on_text(void *data, const XML_Char *text, int length) {
    auto &state = *static_cast<ParseState *>(data);
    if (state.depth != 2 || state.field == Field::none || length <= 0) return;
    // Expat may deliver one text in several pieces, so the limit applies to the sum: with 250
    // bytes held and 20 arriving, 6 are appended. White space around the value counts too, since
    // trimming waits for on_end. The inner min keeps the unsigned subtraction from wrapping.
    const size_t room = kMaxComicInfoText - std::min(state.text.size(), kMaxComicInfoText);
    state.text.append(text, std::min(static_cast<size_t>(length), room));
}

// Any document type declaration ends the parse: ComicInfo files have none, and refusing it
// leaves no way to declare an entity, internal (the "billion laughs") or external.
void XMLCALL on_doctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int) {
    auto &state = *static_cast<ParseState *>(data);
    state.refused = true;
    stop(state);
}

} // namespace

// The result starts as damaged, so the failures below that set only a reason are answered as
// damaged.
ComicInfoResult parse_comic_info(std::span<const uint8_t> bytes) {
    ComicInfoResult result;
    if (bytes.size() > kMaxComicInfoBytes) {
        result.status = ComicInfoStatus::refused;
        result.reason = "larger than " + std::to_string(kMaxComicInfoBytes) + " bytes";
        return result;
    }
    ParseState state;
    state.parser = XML_ParserCreate(nullptr);
    if (!state.parser) {
        result.reason = "cannot create the XML parser";
        return result;
    }
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, on_start, on_end);
    XML_SetCharacterDataHandler(state.parser, on_text);
    XML_SetStartDoctypeDeclHandler(state.parser, on_doctype);
    // The whole document goes in as one final piece, so an unfinished one is an error. The size
    // check above also makes the cast to int fit.
    const auto status = XML_Parse(state.parser, reinterpret_cast<const char *>(bytes.data()),
                                  static_cast<int>(bytes.size()), XML_TRUE);
    const XML_LChar *error = XML_ErrorString(XML_GetErrorCode(state.parser));
    // The error code has to be read while the parser still exists, so the text is copied before
    // the parser is freed.
    const std::string error_text = error ? error : "unknown error";
    XML_ParserFree(state.parser);

    // Tested before the status, because stopping at the declaration makes XML_Parse report an
    // error as well.
    if (state.refused) {
        result.status = ComicInfoStatus::refused;
        result.reason = "has a document type declaration";
    } else if (status != XML_STATUS_OK) {
        result.reason = state.root_seen && !state.root_ok ? "the root element is not ComicInfo"
                                                           : "not well-formed: " + error_text;
    } else if (!state.root_ok) {
        result.reason = "the root element is not ComicInfo";
    } else {
        result.status = ComicInfoStatus::ok;
        // The fields are handed over only on success; a document that fails halfway yields an
        // empty info.
        result.info = std::move(state.info);
    }
    return result;
}

// The leading :: selects the global function of the same name; without it this one would call
// itself endlessly.
bool is_comic_info_name(const std::string &name) { return ::is_comic_info_name(name); }

} // namespace book
