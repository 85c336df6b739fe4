// The headless front end's script language: parsing one line into a command. Only syntax is
// checked here (command names, key names, numbers); whether a line can be carried out in the
// current state is the runner's concern.
#pragma once

#include <string>
#include <vector>

namespace lmqdesk {

enum class ScriptOp {
    press,
    hold,
    tap,
    drag,
    touch2,
    rotate,
    event,
    menu,
    menu_cancel,
    dialog,
    text,
    cancel,
    contents,
    page,
    config,
    config_close,
    shot,
    autoanswer,
    pace,
    quit
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::quit;
    int key = 0;                // press, hold: the key code
    std::vector<long long> num; // numbers in line order
    std::string word;           // config: the key
    std::string text;           // text: the text; config: the value; shot: the file
};

// Blank lines and lines starting with '#' (after blanks) are not commands.
bool is_script_comment(const std::string &line);
// False, with the reason, for a line that is not a command.
bool parse_script_line(const std::string &line, ScriptCommand *out, std::string *why);
// KEY names: OK Up Down Left Right Minus Plus Menu Prev Next Back (any letter case); 0 unknown.
int key_code(const std::string &name);

} // namespace lmqdesk
