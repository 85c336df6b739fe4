// Telling a run from its transcript.
#include "desktop/inkview/run_account.h"

#include <cstdio>
#include <cstdlib>

#include "desktop/inkview/texts.h"

namespace lmqdesk {

namespace {

// More than this many things are summed up as a number.
constexpr size_t kMostTold = 12;

// Searching backwards from position 0 can match only at the start, so the rest of the line is not
// scanned.
bool starts_with(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

// The quoted strings of a line, in order.
std::vector<std::string> quoted_words(const std::string &line) {
    std::vector<std::string> out;
    size_t at = 0;
    // read_quoted() moves at past the closing quote, so the next search starts behind the string
    // just read. An unclosed quote ends the list, keeping the strings found before it.
    while ((at = line.find('"', at)) != std::string::npos) {
        std::string s;
        if (!read_quoted(line, at, &s)) break;
        out.push_back(std::move(s));
    }
    return out;
}

std::string in_quotes(const std::string &text) {
    std::string shown = shown_text(text);
    // The account is printed as a single line, so line breaks inside a message become spaces.
    for (char &c : shown)
        if (c == '\n') c = ' ';
    return "\"" + shown + "\"";
}

// A thing the viewer did; the windows among them wait for their answer.
struct Told {
    std::string text;
    // Must be spelled exactly as the kind passed to answer(), because the two are compared as
    // text.
    std::string window; // the kind of window opened ("" for other things)
    bool answered = false;
};

void answer(std::vector<Told> &told, const std::string &kind, const std::string &how) {
    // Goes from the newest entry back, so an answer belongs to the window of that kind opened last
    // and not yet answered. With two dialogs waiting, the first answer goes to the second dialog
    // and the next to the first. With none waiting, nothing changes.
    for (size_t i = told.size(); i-- > 0;)
        if (told[i].window == kind && !told[i].answered) {
            told[i].answered = true;
            told[i].text += " (" + how + ")";
            return;
        }
}

// Puts commas between the parts and "and" before the last. With 14 things, the first 12 are
// written out and the thirteenth part is "2 things more".
std::string joined(const std::vector<Told> &told) {
    std::vector<std::string> parts;
    for (size_t i = 0; i < told.size() && i < kMostTold; ++i) parts.push_back(told[i].text);
    if (told.size() > kMostTold) parts.push_back(std::to_string(told.size() - kMostTold) + " things more");
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

} // namespace

// Both at and *out change only when the closing quote is found; on failure the caller's position
// is still at the opening quote.
bool read_quoted(const std::string &s, size_t &at, std::string *out) {
    if (at >= s.size() || s[at] != '"') return false;
    std::string text;
    for (size_t i = at + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            at = i + 1;
            *out = std::move(text);
            return true;
        }
        // A backslash that is the very last character has nothing to escape and is kept as it
        // stands; the loop then ends without a closing quote and the result is false.
        if (c != '\\' || i + 1 >= s.size()) {
            text += c;
            continue;
        }
        char e = s[++i];
        switch (e) {
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        default:
            // An octal escape is taken as exactly three characters, so the transcript must write
            // all three digits: \303 becomes the byte 195. The first digit is already at i, hence
            // the step of only two more. Other escaped characters, such as a quote or backslash,
            // stand for themselves.
            if (e >= '0' && e <= '7' && i + 2 < s.size()) {
                text += static_cast<char>(std::strtol(s.substr(i, 3).c_str(), nullptr, 8));
                i += 2;
            } else {
                text += e;
            }
        }
    }
    return false;
}

// Goes through the transcript once, turning lines into entries of told in the order they happened.
// Lines starting with "auto" add no entry but complete an earlier one through answer(), so a
// window's line must come before its answer. Lines that match no prefix, or lack the quoted
// strings needed, are passed over.
std::string run_account(const std::vector<std::string> &transcript, int screenshots) {
    std::vector<Told> told;
    bool ended = false;
    std::string last_page; // what the status bar's counter last said, when it named a page
    for (const std::string &line : transcript) {
        const std::vector<std::string> q = quoted_words(line);
        int page = 0, pages = 0;
        if (starts_with(line, "DrawPanel ") && !q.empty() &&
            std::sscanf(q[0].c_str(), "%d/%d", &page, &pages) == 2 && page > 0 && pages > 0) {
            // Overwritten by each later counter, so only the final page is told. A status text
            // like "12/340" counts; a text of another form leaves the earlier page in place.
            last_page = "page " + std::to_string(page) + " of " + std::to_string(pages);
        } else if (starts_with(line, "BookReady ") && !q.empty()) {
            told.push_back({"opened " + q[0], ""});
        } else if (starts_with(line, "OpenBook ") && !q.empty()) {
            told.push_back({"handed over to " + q[0], ""});
        } else if (starts_with(line, "Message ") && q.size() >= 2) {
            told.push_back({"said " + in_quotes(q[1]), ""});
        } else if (starts_with(line, "Dialog ") && q.size() >= 2) {
            told.push_back({"asked " + in_quotes(q[1]), "dialog"});
        } else if (starts_with(line, "OpenKeyboard ") && !q.empty()) {
            told.push_back({"asked for text in a keyboard titled " + in_quotes(q[0]), "keyboard"});
        } else if (starts_with(line, "OpenContents ")) {
            // 13 is the length of "OpenContents " with its space; the row count follows directly.
            long rows = std::strtol(line.c_str() + 13, nullptr, 10);
            told.push_back({"showed a list of " + std::to_string(rows) + (rows == 1 ? " row" : " rows"),
                            "contents list"});
        } else if (starts_with(line, "OpenMenu ")) {
            told.push_back({"opened a menu", "menu"});
        } else if (starts_with(line, "OpenPageSelector")) {
            told.push_back({"asked for a page number", "page selector"});
        } else if (starts_with(line, "OpenConfigEditor ") && !q.empty()) {
            told.push_back({"opened the settings " + in_quotes(q[0]), "configuration editor"});
        } else if (starts_with(line, "CloseApp")) {
            ended = true;
        } else if (starts_with(line, "auto contents ") && !q.empty()) {
            answer(told, "contents list", "the demo picked " + in_quotes(q[0]));
        } else if (starts_with(line, "auto dialog ") && !q.empty()) {
            answer(told, "dialog", "the demo pressed " + in_quotes(q[0]));
        } else if (starts_with(line, "auto menu cancel")) {
            answer(told, "menu", "the demo closed it");
        } else if (starts_with(line, "auto config close")) {
            answer(told, "configuration editor", "the demo closed it");
        } else if (starts_with(line, "auto cancel ")) {
            // After the 12 characters of "auto cancel " the rest of the line is the window kind
            // itself, for example keyboard, and is matched against Told::window.
            answer(told, line.substr(12), "the demo cancelled it");
        }
    }
    // Added after the loop so that it comes last in the sentence, whenever the page was drawn.
    if (!last_page.empty()) told.push_back({"last showed " + last_page, ""});
    std::string s = "The viewer ";
    if (told.empty()) s += ended ? "ended without showing a book or asking anything" : "showed its pages and asked nothing";
    else s += joined(told) + (ended ? ", then ended by itself" : "");
    s += "; " + (screenshots == 0 ? std::string("no screenshot was") :
                 std::to_string(screenshots) + (screenshots == 1 ? " screenshot was" : " screenshots were")) +
         " taken.";
    return s;
}

} // namespace lmqdesk
