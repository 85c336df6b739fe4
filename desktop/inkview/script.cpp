// Parsing script lines.
#include "desktop/inkview/script.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>

#include "platform/inkview.h"

namespace lmqdesk {

namespace {

// Runs of blanks and tabs count as one separator, so no word is ever empty: " tap  3 4" gives
// "tap", "3", "4".
std::vector<std::string> split_words(const std::string &s) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

bool parse_number(const std::string &w, long long lo, long long hi, long long *out) {
    if (w.empty()) return false;
    // strtoll reports overflow through errno and never clears it, so a value left by an earlier
    // call would reject a good number.
    errno = 0;
    char *end = nullptr;
    long long v = std::strtoll(w.c_str(), &end, 10);
    // A word without digits leaves end at its start and "12x" leaves it at the 'x', so both fail
    // the *end test. On failure *out is not touched.
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// The constant false lets a caller set the reason and leave in one statement; why may be null.
bool fail(std::string *why, const std::string &text) {
    if (why) *why = text;
    return false;
}

} // namespace

int key_code(const std::string &name) {
    static const struct {
        const char *name;
        int code;
    } kKeys[] = {{"OK", KEY_OK},       {"Up", KEY_UP},     {"Down", KEY_DOWN}, {"Left", KEY_LEFT},
                 {"Right", KEY_RIGHT}, {"Minus", KEY_MINUS}, {"Plus", KEY_PLUS}, {"Menu", KEY_MENU},
                 {"Prev", KEY_PREV},   {"Next", KEY_NEXT}, {"Back", KEY_BACK}};
    for (const auto &k : kKeys)
        if (strcasecmp(k.name, name.c_str()) == 0) return k.code;
    return 0;
}

bool is_script_comment(const std::string &line) {
    // '\r' counts as a blank here, so the empty lines of a file with CRLF line ends are passed
    // over too.
    size_t i = line.find_first_not_of(" \t\r");
    return i == std::string::npos || line[i] == '#';
}

// *out is assigned only once the whole line has parsed; on failure it keeps its old value.
bool parse_script_line(const std::string &raw, ScriptCommand *out, std::string *why) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return fail(why, "empty line");
    line = line.substr(start);
    // The line now starts with a character that is neither blank nor tab, so w[0] exists.
    std::vector<std::string> w = split_words(line);
    const std::string &cmd = w[0];
    // The rest of the line after the command word and one blank, kept exactly.
    std::string rest = line.size() > cmd.size() ? line.substr(cmd.size() + 1) : std::string();
    ScriptCommand c;

    // Demands exactly count numbers after the command word and appends them to c.num in line
    // order: "tap 10" has two words instead of three and fails with "tap takes 2 numbers".
    auto numbers = [&](size_t count, long long lo, long long hi) {
        if (w.size() != count + 1)
            return fail(why, cmd + " takes " + std::to_string(count) + " number" +
                                 (count == 1 ? "" : "s"));
        for (size_t i = 1; i <= count; ++i) {
            long long v;
            if (!parse_number(w[i], lo, hi, &v)) return fail(why, "bad number \"" + w[i] + "\"");
            c.num.push_back(v);
        }
        return true;
    };

    if (cmd == "press" || cmd == "hold") {
        c.op = cmd == "press" ? ScriptOp::press : ScriptOp::hold;
        if (w.size() != 2) return fail(why, cmd + " takes one key");
        c.key = key_code(w[1]);
        if (!c.key) return fail(why, "unknown key \"" + w[1] + "\"");
    } else if (cmd == "tap") {
        c.op = ScriptOp::tap;
        if (!numbers(2, INT_MIN, INT_MAX)) return false;
    } else if (cmd == "drag") {
        c.op = ScriptOp::drag;
        if (!numbers(4, INT_MIN, INT_MAX)) return false;
    } else if (cmd == "touch2") {
        c.op = ScriptOp::touch2;
        if (!numbers(8, INT_MIN, INT_MAX)) return false;
    } else if (cmd == "rotate") {
        c.op = ScriptOp::rotate;
        if (!numbers(1, INT_MIN, INT_MAX)) return false;
    } else if (cmd == "event") {
        c.op = ScriptOp::event;
        if (!numbers(3, INT_MIN, INT_MAX)) return false;
    } else if (cmd == "menu") {
        if (w.size() == 2 && w[1] == "cancel") {
            c.op = ScriptOp::menu_cancel;
        } else {
            c.op = ScriptOp::menu;
            if (!numbers(1, INT_MIN, INT_MAX)) return false;
        }
    } else if (cmd == "dialog") {
        c.op = ScriptOp::dialog;
        if (!numbers(1, 1, 2)) return false;
    } else if (cmd == "text") {
        c.op = ScriptOp::text;
        // Taken from rest rather than from the words, so doubled and trailing blanks survive; a
        // bare "text" gives an empty text.
        c.text = rest;
    } else if (cmd == "cancel") {
        c.op = ScriptOp::cancel;
        if (w.size() != 1) return fail(why, "cancel takes nothing");
    } else if (cmd == "contents") {
        c.op = ScriptOp::contents;
        // These bounds reject nothing; a number too large for long long is still refused through
        // errno in parse_number.
        if (!numbers(1, LLONG_MIN, LLONG_MAX)) return false;
    } else if (cmd == "page") {
        c.op = ScriptOp::page;
        if (!numbers(1, INT_MIN, INT_MAX)) return false;
    } else if (cmd == "config") {
        // Only the exact two-word line closes: "config close 5" is parsed below as the key "close"
        // with the value "5".
        if (w.size() == 2 && w[1] == "close") {
            c.op = ScriptOp::config_close;
        } else {
            c.op = ScriptOp::config;
            if (w.size() < 2) return fail(why, "config takes a key and a value");
            c.word = w[1];
            // Apart from blanks, rest starts with the key, so the first match is the key itself.
            // One separator after it is skipped and what follows is kept: "config a  b" gives the
            // value " b".
            size_t at = rest.find(w[1]) + w[1].size();
            c.text = at < rest.size() ? rest.substr(at + 1) : std::string();
            if (w.size() < 3 && c.text.empty()) return fail(why, "config takes a key and a value");
        }
    } else if (cmd == "shot") {
        c.op = ScriptOp::shot;
        c.text = rest;
        if (c.text.empty()) return fail(why, "shot takes a file name");
    } else if (cmd == "autoanswer") {
        c.op = ScriptOp::autoanswer;
        if (w.size() != 1) return fail(why, "autoanswer takes nothing");
    } else if (cmd == "pace") {
        c.op = ScriptOp::pace;
        if (!numbers(1, 0, 3600000)) return false;
    } else if (cmd == "quit") {
        c.op = ScriptOp::quit;
        if (w.size() != 1) return fail(why, "quit takes nothing");
    } else {
        return fail(why, "unknown command \"" + cmd + "\"");
    }
    *out = std::move(c);
    return true;
}

} // namespace lmqdesk
